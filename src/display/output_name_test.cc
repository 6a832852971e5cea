/*
 * Checks how a display name as the host writes it becomes a directory and a file name on this
 * system. The tests of the eight-plus-three rules pass apply_name_rules an invented working
 * directory, since it touches no file. The mapping tests build a real tree in a TempDir and expect
 * results such as "./bbs", so the working directory must be that TempDir while they run. Several
 * trees hold names that differ only in case, which needs a file system that tells them apart.
 */
#include "display/output_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_lookup.h"
#include "base/door_failure.h"
#include "test_support.h"

namespace {

// A valid relative name of exactly `length` characters: "A\A\...\A" or, for
// an even length, "A\A\...\AB". Every component is already in DOS form.
std::string name_of_length(std::size_t length) {
  // The loop stops with one or two characters still to add, so no component is empty. Length 5
  // gives "A\A\" and then "A"; length 4 gives "A\" and then "AB". The length must be at least 1.
  std::string name;
  while (name.size() + 2 < length) name += "A\\";
  name += name.size() + 1 == length ? "A" : "AB";
  return name;
}

// The name must be refused, with a message naming it and the rule (`rule`).
void expect_refused(const ByteText& name, const std::string& current_directory,
                    const std::string& rule) {
  // An exception of another type is not caught here and fails the test through the framework.
  try {
    const DosName accepted = apply_name_rules(name, current_directory);
    ADD_FAILURE() << "accepted with " << accepted.Components.size() << " components";
  } catch (const DoorFailure& failure) {
    const std::string message = failure.what();
    // The fragment ties the refusal to its reason: a name refused by a different rule than the one
    // meant fails here.
    EXPECT_NE(std::string::npos, message.find(rule)) << message;
    // The message quotes the name through escape_control_bytes, so this search suits names without
    // control bytes.
    EXPECT_NE(std::string::npos, message.find(name)) << message;
  }
}

void expect_target(const PosixTarget& target, const std::string& directory,
                   const std::string& file_name) {
  // Both checks are non-fatal, so a wrong directory does not hide a wrong file name.
  EXPECT_EQ(directory, target.Directory);
  EXPECT_EQ(file_name, target.FileName);
}

TEST(ApplyNameRules, ChangesNamesTheWayTheHostDoes) {
  struct Case {
    const char* why;
    ByteText name;
    bool absolute;
    std::vector<std::string> components;
  };
  // The cut names come from fit_component. "LONGDIRECTORYNAME" has no dot, so it splits after
  // eight characters into "LONGDIRE" and "CTORYNAME", and the second part is cut to "CTO".
  // "12345SEC" is exactly eight and stays whole, while "123456SEC" is nine and becomes
  // "123456SE.C".
  const Case cases[] = {
      {"capitals, drive dropped", "C:\\BBS\\text\\20sec.clr", true, {"BBS", "TEXT", "20SEC.CLR"}},
      {"lower-case drive, forward slashes", "c:/bbs/text/20sec.clr", true,
       {"BBS", "TEXT", "20SEC.CLR"}},
      {"both separators, absolute without a drive", "\\bbs/Text\\sec.bbs", true,
       {"BBS", "TEXT", "SEC.BBS"}},
      {"drive without a separator is relative", "C:20sec.clr", false, {"20SEC.CLR"}},
      {"relative", "text\\20sec.clr", false, {"TEXT", "20SEC.CLR"}},
      {"five-character level fills the eight", "Z:\\BBS\\12345sec.clr", true,
       {"BBS", "12345SEC.CLR"}},
      {"dot put before the ninth character", "123456sec", false, {"123456SE.C"}},
      {"dot put in, then the extension cut, in a directory", "longdirectoryname\\x.clr", false,
       {"LONGDIRE.CTO", "X.CLR"}},
      {"extension cut to three", "sec.html", false, {"SEC.HTM"}},
      {"dot with nothing after it dropped", "abcdefgh.", false, {"ABCDEFGH"}},
      {"\".\" components left out", ".\\text\\.\\20sec.clr", false, {"TEXT", "20SEC.CLR"}},
      {"bytes from 0x80 kept, not case-changed", "\\\x84\x8e\xff\\\x82sec.clr", true,
       {"\x84\x8e\xff", "\x82SEC.CLR"}},
      {"punctuation DOS allows", "C:\\!#$%&'()\\{}^_`~ .-@", true, {"!#$%&'()", "{}^_`~ .-@"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The working directory counts only towards the length limit, which none of these names comes
    // near.
    const DosName result = apply_name_rules(c.name, "/bbs");
    EXPECT_EQ(c.absolute, result.Absolute);
    EXPECT_EQ(c.components, result.Components);
  }
}

TEST(ApplyNameRules, RefusesExactlyTheForbiddenBytes) {
  // Written out here instead of shared with the code under test, so that a change to either list
  // shows up. The colon is included because it stands where no drive letter can precede it.
  const std::string forbidden = "\"+,:;<=>[]|*?";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // A separator would split the component and a dot would be its second one, so these bytes are
    // covered by the tables of whole names.
    if (c == '\\' || c == '/' || c == '.') continue;  // these shape the name
    SCOPED_TRACE(visible(std::string(1, c)));
    // The byte goes after "2", well past the drive colon, and the base name stays at five
    // characters. Nothing but the byte itself can then cause a refusal.
    const ByteText name = std::string("C:\\BBS\\2") + c + "sec.clr";
    // The ranges are tested on the int, because a char from 0x80 up may be negative.
    const bool refused = byte < 0x20 || byte == 0x7F || forbidden.find(c) != std::string::npos;
    if (refused) {
      EXPECT_THROW(apply_name_rules(name, "/"), DoorFailure);
    } else {
      EXPECT_NO_THROW(apply_name_rules(name, "/"));
    }
  }
}

TEST(ApplyNameRules, RefusesMisshapenNames) {
  struct Case {
    const char* why;
    ByteText name;
    const char* rule;
  };
  // check_characters runs over the whole name before it is split, so a stray colon is reported
  // whatever else is wrong. The parent directory ".." falls under the dot rule: its first dot
  // leaves an empty base and an extension that holds another dot. An empty last component means no
  // file name, an empty one further forward means two separators in a row.
  const Case cases[] = {
      {"colon after a directory", "C:\\BBS:\\20sec.clr", "colon"},
      {"colon after a digit", "1:20sec.clr", "colon"},
      {"colon after two letters", "CC:20sec.clr", "colon"},
      {"two dots", "C:\\BBS\\20.sec.clr", "more than one dot"},
      {"parent directory", "C:\\BBS\\..\\20sec.clr", "more than one dot"},
      {"six-character level after a prefix ending in a separator", "C:\\BBS\\123456sec.clr",
       "eight characters before its dot"},
      {"first dot after the eighth character in a directory", "C:\\longdirname.x\\sec.clr",
       "eight characters before its dot"},
      {"empty name", "", "file name"},
      {"drive alone", "C:", "file name"},
      {"root alone", "C:\\", "file name"},
      {"ends in a separator", "C:\\BBS\\TEXT\\", "file name"},
      {"ends in \".\"", "C:\\BBS\\.", "directory"},
      {"two separators in a row", "C:\\BBS\\\\20sec.clr", "empty component"},
      {"starts with two separators", "\\\\BBS\\20sec.clr", "empty component"},
      {"two different separators in a row", "BBS/\\20sec.clr", "empty component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expect_refused(c.name, "/", c.rule);
  }
}

TEST(ApplyNameRules, LimitsTheFullDosPathTo129Characters) {
  // Long enough that the first case would pass 129 if an absolute name counted the working
  // directory.
  const std::string long_directory = "/" + std::string(100, 'd');
  struct Case {
    const char* why;
    ByteText name;
    std::string current_directory;
    bool accepted;
  };
  // The cases stand in pairs on either side of the limit. An absolute name adds "C:\", so 3 + 126
  // is 129. In /home/bbs the directory counts as "C:\home\bbs", 11 characters, plus a backslash
  // and 117 for the name, again 129. The last two show that the changed name is counted:
  // "20SEC.CLR" after the cut gives 3 + 116 + 1 + 9 = 129, and "123456789" grows to "12345678.9",
  // giving 130.
  const Case cases[] = {
      {"absolute, 129 (the working directory does not count)",
       "C:\\" + name_of_length(126), long_directory, true},
      {"absolute, 130", "C:\\" + name_of_length(127), "/", false},
      {"absolute without a drive counts \"C:\" too, 129", "\\" + name_of_length(126), "/", true},
      {"absolute without a drive, 130", "\\" + name_of_length(127), "/", false},
      {"relative in /, no second backslash, 129", name_of_length(126), "/", true},
      {"relative in /, 130", name_of_length(127), "/", false},
      {"relative with a drive in /home/bbs, 129", "C:" + name_of_length(117), "/home/bbs", true},
      {"relative in /home/bbs, 130", name_of_length(118), "/home/bbs", false},
      {"counted after the extension is cut, 129",
       "C:\\" + name_of_length(116) + "\\20sec.clrxxxxxxxx", "/", true},
      {"counted after the dot is put in, 130", "C:\\" + name_of_length(116) + "\\123456789", "/",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.accepted) {
      EXPECT_NO_THROW(apply_name_rules(c.name, c.current_directory));
    } else {
      expect_refused(c.name, c.current_directory, "more than 129");
    }
  }
}

TEST(MapToPosix, FindsDirectoriesWhateverTheirCase) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "bbs/Text");
  // The unmapped drive letter is dropped and no separator follows it, so the search starts at "."
  // and not at the root.
  expect_target(resolve_output_name("C:BBS\\TEXT\\20sec.clr"), "./bbs/Text", "20SEC.CLR");
  expect_target(resolve_output_name("20sec.clr"), ".", "20SEC.CLR");

  // Built by hand, because apply_name_rules would cut any long component of the temporary path and
  // the directory would not be found. The capitals make the search match each part without regard
  // to case.
  DosName absolute{true, {}};
  for (const std::filesystem::path& part : std::filesystem::path(tmp.path()).relative_path())
    absolute.Components.push_back(ascii_upper(part.string()));
  absolute.Components.insert(absolute.Components.end(), {"BBS", "TEXT", "20SEC.CLR"});
  expect_target(map_to_posix(absolute), tmp.path() + "/bbs/Text", "20SEC.CLR");
}

TEST(MapToPosix, PrefersTheLowerCaseDirectory) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "TEXT");
  std::filesystem::create_directories(tmp / "text");
  // The name is in capitals by the time of the search, so it equals "TEXT" exactly, and the
  // lower-case twin must still win.
  expect_target(resolve_output_name("Text\\20sec.clr"), "./text", "20SEC.CLR");
}

TEST(MapToPosix, KeepsTheSpellingOfAnExistingFile) {
  TempDir tmp;
  write_file(tmp / "bbs/20sec.clr", "old");
  write_file(tmp / "bbs/Sec.Bbs", "old");
  // Taking the existing spelling makes the run replace that file instead of putting a second one
  // beside it in capitals.
  expect_target(resolve_output_name("bbs\\20SEC.CLR"), "./bbs", "20sec.clr");
  expect_target(resolve_output_name("bbs\\sec.bbs"), "./bbs", "Sec.Bbs");
  expect_target(resolve_output_name("bbs\\30sec.clr"), "./bbs", "30SEC.CLR");
}

TEST(MapToPosix, NeedsEveryDirectoryToExistAsADirectory) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "bbs");
  write_file(tmp / "door", "a file, not a directory");
  write_file(tmp / "text", "a file, not a directory");
  std::filesystem::create_directories(tmp / "TEXT");

  // The three refusals differ in where the search stops: at the first directory, below one that
  // exists, and at an entry that is a file.
  EXPECT_THROW(resolve_output_name("nothere\\20sec.clr"), DoorFailure);
  EXPECT_THROW(resolve_output_name("bbs\\nothere\\20sec.clr"), DoorFailure);
  EXPECT_THROW(resolve_output_name("door\\20sec.clr"), DoorFailure);
  // The lower-case spelling is a file, so the directory in capitals is taken.
  expect_target(resolve_output_name("text\\20sec.clr"), "./TEXT", "20SEC.CLR");
}

TEST(ResolveOutputName, CountsTheWorkingDirectoryInTheLength) {
  TempDir tmp;
  // "C:\" + the directory without its leading "/" + "\" + the name.
  const std::size_t prefix = 3 + (tmp.path().size() - 1) + 1;
  // Keeps the unsigned subtractions below from wrapping when the temporary path is long, and
  // leaves at least ten characters for the name. With a path of 20 characters the prefix is 23 and
  // the longest name 106.
  ASSERT_LT(prefix, 120u);
  const std::string longest = name_of_length(129 - prefix);
  std::string posix_path = longest;
  for (char& c : posix_path)
    if (c == '\\') c = '/';
  // Writing the file also makes the directories above it. Without them the name of the longest
  // length would be refused for a missing directory.
  write_file(tmp / posix_path, "");

  EXPECT_NO_THROW(resolve_output_name(longest));
  // One character more. The length is checked before any directory is searched, so the limit is
  // what throws.
  EXPECT_THROW(resolve_output_name(name_of_length(130 - prefix)), DoorFailure);
}

TEST(IsNativeName, OnlyUnderTheNativeRuleAndWithoutDosMarks) {
  struct Case {
    ByteText name;
    bool native;
  };
  // These answers are for a system whose own paths have no drive letters; where they do,
  // is_native_name accepts every name under kNative. A backslash anywhere makes a DOS name, even
  // behind a leading "/".
  const Case cases[] = {
      {"/opt/synchronet/node1/SEC.BBS", true},
      {"display/SEC.BBS", true},
      {"SEC.BBS", true},
      {"ab:c/SEC.BBS", true},  // a colon after the second byte is no drive
      {"C:\\SFBBS\\SEC.BBS", false},
      {"C:/sbbs/node1/SEC.BBS", false},
      {"c:SEC.BBS", false},
      {"display\\SEC.BBS", false},
      {"/opt/x\\y/SEC.BBS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.native, is_native_name(c.name, NameRule::kNative));
    EXPECT_FALSE(is_native_name(c.name, NameRule::kDos));
  }
}

// A board tree in the current directory, for the native and --drive tables.
void make_board_tree(const TempDir& tmp) {
  // Each group below serves a particular preference in the lookup, so a new entry that matches an
  // old one in another case can change what the tests find.
  std::filesystem::create_directories(tmp / "opt/synchronet/node1");
  std::filesystem::create_directories(tmp / "opt/synchronet/text/vantrell");
  // Twins for the directory choice: a native name takes the exact spelling, a DOS name the
  // lower-case one.
  std::filesystem::create_directories(tmp / "Text");
  std::filesystem::create_directories(tmp / "text");
  std::filesystem::create_directories(tmp / "local");
  write_file(tmp / "data/20sec.clr", "old");
  write_file(tmp / "twins/20sec.clr", "old");
  write_file(tmp / "twins/20SEC.CLR", "old");
  // The exact name is a file and its case twin a directory, so a search for a directory has to
  // pass over the exact match.
  write_file(tmp / "plain/node1", "a file, not a directory");
  std::filesystem::create_directories(tmp / "plain/Node1");
  // Here the exact names are a directory and a dangling link, each with a regular file as its case
  // twin, which must be chosen instead.
  std::filesystem::create_directories(tmp / "special/SEC.BBS");
  write_file(tmp / "special/sec.bbs", "old");
  std::filesystem::create_symlink("nowhere", tmp / "special/20SEC.CLR");
  write_file(tmp / "special/20sec.clr", "old");
  // A directory without a regular twin, so the exact name remains the target and is left for the
  // open to refuse.
  std::filesystem::create_directories(tmp / "lonely/SEC.BBS");
}

TEST(MapNativeName, UsesPathsOfThisSystemAsWritten) {
  TempDir tmp;
  make_board_tree(tmp);
  const std::string root = tmp.path();
  // Grows by 40 characters a turn from 14 to 174, past the 129 that a DOS name may have even
  // before the file name is added.
  std::string deep = "opt/synchronet";
  while (deep.size() < 140) deep += "/a-directory-name-much-longer-than-eight";
  std::filesystem::create_directories(tmp / deep);
  struct Case {
    const char* why;
    ByteText name;
    std::string directory, file;
  };
  // Paths are joined and not simplified: "." is skipped, but ".." stays in the result, because
  // through a symbolic link "opt/.." need not be the directory that holds "opt". A directory is
  // tried under its exact name first and searched for in any case after that.
  const Case cases[] = {
      {"absolute, long names kept", root + "/opt/synchronet/node1/SEC.BBS",
       root + "/opt/synchronet/node1", "SEC.BBS"},
      {"a run of \"/\" is one", root + "//opt///synchronet//node1/SEC.BBS",
       root + "/opt/synchronet/node1", "SEC.BBS"},
      {"relative prefix", "opt/synchronet/text/vantrell/20SEC.CLR",
       "./opt/synchronet/text/vantrell", "20SEC.CLR"},
      {"\".\" and \"..\" as on this system", "./opt/../opt/./synchronet/node1/SEC.BBS",
       "./opt/../opt/synchronet/node1", "SEC.BBS"},
      {"a directory found in any case when none has the exact name",
       "OPT/Synchronet/NODE1/SEC.BBS", "./opt/synchronet/node1", "SEC.BBS"},
      {"the exact directory before its case twin", "Text/SEC.BBS", "./Text", "SEC.BBS"},
      {"an exact name that is a file is no directory", "plain/node1/SEC.BBS", "./plain/Node1",
       "SEC.BBS"},
      {"the exact file before its case twin", "twins/20SEC.CLR", "./twins", "20SEC.CLR"},
      {"an existing file in another case keeps its name", "data/20SEC.CLR", "./data",
       "20sec.clr"},
      {"a new file exactly as named", "data/Vtr-NEWSEC.CLR", "./data", "Vtr-NEWSEC.CLR"},
      {"no eight-plus-three changes", "data/a.long.name;with+marks=SEC.BBS", "./data",
       "a.long.name;with+marks=SEC.BBS"},
      {"no 129-character limit", deep + "/SEC.BBS", "./" + deep, "SEC.BBS"},
      {"a bare file name", "SEC.BBS", ".", "SEC.BBS"},
      // The open then refuses what is no regular file.
      {"an exact name that is a directory gives way to a regular case twin",
       "special/SEC.BBS", "./special", "sec.bbs"},
      {"an exact name that is a dangling link gives way to a regular case twin",
       "special/20SEC.CLR", "./special", "20sec.clr"},
      {"an exact directory with no regular twin is the target", "lonely/SEC.BBS", "./lonely",
       "SEC.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Called directly and then through resolve_output_name. None of these names has a backslash or
    // a drive letter, so under kNative both ways must agree.
    expect_target(map_native_name(c.name), c.directory, c.file);
    NameMapping native;
    native.Names = NameRule::kNative;
    expect_target(resolve_output_name(c.name, native), c.directory, c.file);
  }
}

TEST(MapNativeName, RefusesOnlyWhatNoFileCanBe) {
  TempDir tmp;
  make_board_tree(tmp);
  // The last name needs its explicit length of 13. Built from the literal alone it would end at
  // the NUL and become "data/SEC", an acceptable new file.
  const ByteText cases[] = {
      "", "/", "opt/synchronet/node1/", "opt/synchronet/node1//", "nothere/SEC.BBS",
      "opt/nothere/SEC.BBS", "data/20sec.clr/SEC.BBS", ByteText("data/SEC\0.BBS", 13),
  };
  for (const ByteText& name : cases) {
    SCOPED_TRACE(visible(name));
    EXPECT_THROW(map_native_name(name), DoorFailure);
  }
}

TEST(ResolveOutputName, DriveMappingsStartDosNamesAtTheirDirectory) {
  TempDir tmp;
  make_board_tree(tmp);
  // The mapped directory's own long names are used as given.
  const std::string drive_c = tmp / "Icy Board installation directory";
  // "LONGDIRNAME" becomes "LONGDIRN.AME" under the rules, and this entry is then found without
  // regard to case.
  std::filesystem::create_directories(drive_c + "/sfbbs/longdirn.ame");
  write_file(drive_c + "/sfbbs/Sec.Bbs", "old");
  NameMapping mapped;
  mapped.Drives['C' - 'A'] = drive_c;
  // Copied after drive C is set, so both mappings share the drive and differ in the name rule
  // alone.
  NameMapping mapped_native = mapped;
  mapped_native.Names = NameRule::kNative;
  const NameMapping unmapped;
  struct Case {
    const char* why;
    ByteText name;
    const NameMapping* mapping;
    std::string directory, file;
  };
  // A mapped letter gives map_to_posix its root, which takes the place of both "/" and ".", so
  // "C:20sec.clr" lands in the mapped directory itself. For D the map entry is empty, the letter
  // is dropped and the search starts at ".".
  const Case cases[] = {
      {"mapped, the rest found in any case", "C:\\SFBBS\\20sec.clr", &mapped,
       drive_c + "/sfbbs", "20SEC.CLR"},
      {"a lower-case drive letter", "c:\\sfbbs\\20sec.clr", &mapped, drive_c + "/sfbbs",
       "20SEC.CLR"},
      {"an existing file keeps its name", "C:\\SFBBS\\SEC.BBS", &mapped, drive_c + "/sfbbs",
       "Sec.Bbs"},
      {"drive without a separator starts at the directory too", "C:20sec.clr", &mapped,
       drive_c, "20SEC.CLR"},
      {"eight-plus-three rules on the rest", "C:\\SFBBS\\LONGDIRNAME\\20sec.clr", &mapped,
       drive_c + "/sfbbs/longdirn.ame", "20SEC.CLR"},
      {"under --native a DOS name is still one", "C:\\SFBBS\\SEC.BBS", &mapped_native,
       drive_c + "/sfbbs", "Sec.Bbs"},
      {"another drive letter is dropped", "D:LOCAL\\SEC.BBS", &mapped, "./local", "SEC.BBS"},
      {"no mapping: dropped, as without options", "C:LOCAL\\SEC.BBS", &unmapped, "./local",
       "SEC.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expect_target(resolve_output_name(c.name, *c.mapping), c.directory, c.file);
  }
  // Without a mapping "C:\SFBBS" is /SFBBS, which is not there.
  EXPECT_THROW(resolve_output_name("C:\\SFBBS\\SEC.BBS", unmapped), DoorFailure);
  // A mapping does not relax the rules: "TOOLONGNAME" has eleven characters before its dot and is
  // refused before any search.
  EXPECT_THROW(resolve_output_name("C:\\SFBBS\\TOOLONGNAME.X\\SEC.BBS", mapped), DoorFailure);
}

TEST(ApplyNameRules, MappedDriveCountsItsDosFormOnly) {
  DriveMap drives;
  // Longer than the whole limit by itself, so if the mapped directory were counted, even the names
  // expected to pass would be refused.
  drives['C' - 'A'] = "/" + std::string(200, 'd');
  // Only the D case depends on this directory: its DOS form has 123 characters, and with the
  // backslash and 20 for the name the total is 144. If C counted it as well, the relative name of
  // 126 would fail.
  const std::string deep_directory = "/" + std::string(120, 'w');
  struct Case {
    const char* why;
    ByteText name;
    bool accepted;
  };
  // "C:\" and the name: 3 + 126 = 129.
  const Case cases[] = {
      {"absolute, 129", "C:\\" + name_of_length(126), true},
      {"absolute, 130", "C:\\" + name_of_length(127), false},
      {"relative on the mapped drive, 129", "C:" + name_of_length(126), true},
      {"relative on the mapped drive, 130", "C:" + name_of_length(127), false},
      {"an unmapped drive counts the working directory", "D:" + name_of_length(20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.accepted) {
      EXPECT_NO_THROW(apply_name_rules(c.name, deep_directory, drives));
    } else {
      expect_refused(c.name, deep_directory, "more than 129");
    }
  }
}

// Without --native the same names are DOS names, as before the options: the
// eight-plus-three rules turn "synchronet" into "SYNCHRON.ET".
TEST(ResolveOutputName, DefaultMappingKeepsEveryNameADosName) {
  TempDir tmp;
  make_board_tree(tmp);
  EXPECT_THROW(resolve_output_name("opt/synchronet/node1/SEC.BBS"), DoorFailure);
  EXPECT_THROW(resolve_output_name("opt/synchronet/node1/SEC.BBS", NameMapping{}), DoorFailure);
  // With the directory present under its cut name, the name refused above resolves, which shows
  // that the missing directory was the reason.
  std::filesystem::create_directories(tmp / "opt/synchron.et/node1");
  expect_target(resolve_output_name("opt/synchronet/node1/sec.bbs"), "./opt/synchron.et/node1",
                "SEC.BBS");
  // The same name under kNative goes to "./Text"; as a DOS name it loses its case first, and the
  // lower-case twin wins.
  expect_target(resolve_output_name("Text/SEC.BBS"), "./text", "SEC.BBS");
  expect_target(resolve_output_name("data/20SEC.CLR"), "./data", "20sec.clr");
}

}  // namespace
