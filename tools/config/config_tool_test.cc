// Runs the built vantrell-config and the door in scratch board directories and
// compares what they leave behind byte for byte.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board_text.h"
#include "display_expectations.h"
#include "example_board.h"
#include "test_support.h"

namespace {

// The program runs with `directory` as its working directory, so names such as BOARD.txt in `args`
// and the default vantrell.cfg are looked up there.
ProgramRun run_config(const std::string& directory, const std::vector<std::string>& args) {
  return run_program(VANTRELL_CONFIG_BINARY, args, directory);
}

// Without arguments the door uses its defaults: the door file, vantrell.cfg and the display
// directories of the board it is started in.
ProgramRun run_door(const std::string& directory) {
  return run_program(VANTRELL_BINARY, {}, directory);
}

// Every entry under `directory`: its bytes (or "<dir>") and permission bits.
std::map<std::string, std::string> snapshot(const std::string& directory) {
  // Keyed by relative path and sorted, so two snapshots compare with one == and list names in a
  // fixed order. Times are not kept: a file rewritten with the same bytes and mode looks
  // unchanged.
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string path = std::filesystem::relative(entry.path(), directory).string();
    struct stat st;
    ::lstat(entry.path().c_str(), &st);
    // The mode is printed in decimal, so 0640 appears as "416:" before the bytes. lstat gives the
    // mode of a link itself, not that of its target. A file that cannot be read is entered as "?".
    entries[path] = std::to_string(st.st_mode & 07777) + ":" +
                    (entry.is_directory() ? "<dir>" : read_file(entry.path()).value_or("?"));
  }
  return entries;
}

// `number` counts from 1, as the messages do; at() throws when the file has no such line. The
// lines come from the shipped example, not from the board's present file, so a second call for the
// same board drops the change made by the first.
void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// One length byte, then the text: "Regular Member" has 14 characters and starts with 0x0E. The
// size is cut to one byte, so a text longer than 255 bytes would get a wrong length.
std::string field(const std::string& text) { return static_cast<char>(text.size()) + text; }

// The records carry no line end of their own; set_config adds it through join_lines. Level 10
// stops after the enforced uploads "0", because the downloads are not read then, while levels 20
// and 30 need the sixth field.
const std::string kLevel10 = field("10") + field("New caller") + field("5") + field("30") + field("0");
const std::string kLevel20 = field("20") + field("Regular Member") + field("25") + field("60") +
                             field("1") + field("3");
const std::string kLevel30 = field("30") + field("Trusted Member") + field("100") +
                             field("120") + field("1") + field("5");

void set_config(const TempDir& board, const std::vector<std::string>& lines) {
  write_file(board / "vantrell.cfg", join_lines(lines));
}

// The text form of a board whose level 20 has the example's values, with a
// description outside ASCII.
const char kBoardText[] =
    "# The Lantern Room\n"
    "owner: Mara Quill\n"
    "board: The Lantern Room\n"
    "colour prefix: DISPLAY\\\n"
    "\n"
    "level: 10\n"
    "  description: New caller\n"
    "  download limit: 5\n"
    "  time limit: 30\n"
    "  ratio: none\n"
    "\n"
    "level: 20\n"
    "  description: Membre r\xC3\xA9gulier \xE2\x96\x91\n"  // é, ░
    "  download limit: 25\n"
    "  time limit: 60\n"
    "  ratio: 1 to 3\n";

// Runs the whole chain on one board: text to configuration, configuration to display files, then
// configuration back to text and to a second configuration that must equal the first.
TEST(ConfigTool, BuiltConfigurationDrivesTheDoor) {
  TempDir board(false);
  install_example(board);
  write_file(board / "BOARD.txt", kBoardText);
  const ProgramRun build = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(0, build.Status) << build.Err;
  EXPECT_EQ("", build.Err);

  EXPECT_EQ(0, run_door(board.path()).Status);
  CallerSummary expected = typical_caller();
  // The board text is UTF-8, but the display files carry code page 437, where é is the single byte
  // 0x82 and ░ is 0xB0. The expected description is therefore two and not five bytes long for
  // these characters.
  expected.LevelDescription = "Membre r\x82gulier \xB0";
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(expected))),
            visible(read_file(board / "display/20SEC.CLR").value_or("missing")));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(expected))),
            visible(read_file(board / "display/SEC.BBS").value_or("missing")));

  // show gives back the text form's content, and building that again gives
  // the same file.
  const ProgramRun show = run_config(board.path(), {"show"});
  EXPECT_EQ(0, show.Status) << show.Err;
  // Parsed contents are compared, not the texts, since show may write other comments and spacing
  // than the text that was built.
  EXPECT_TRUE(same_texts(parse_board_text(kBoardText, "BOARD.txt"),
                         parse_board_text(show.Out, "shown")))
      << show.Out;
  write_file(board / "SHOWN.txt", show.Out);
  // The second build goes to a name of its own, so that both configurations are there to be
  // compared.
  EXPECT_EQ(0, run_config(board.path(), {"build", "SHOWN.txt", "-o", "again.cfg"}).Status);
  // The two fallback strings differ on purpose: if both files were missing, the check would still
  // fail.
  EXPECT_EQ(visible(read_file(board / "vantrell.cfg").value_or("")),
            visible(read_file(board / "again.cfg").value_or("missing")));
}

// Covers both outcomes for a configuration that is already there: a refused build must leave its
// bytes and mode alone, and a good one must replace the bytes but keep the mode.
TEST(ConfigTool, FailedBuildLeavesTheOldConfiguration) {
  TempDir board(false);
  write_file(board / "vantrell.cfg", "old configuration\r\n");
  ::chmod((board / "vantrell.cfg").c_str(), 0640);
  std::string text = kBoardText;
  text.replace(text.find("New caller"), 10, "Twenty-six bytes exactly..");
  write_file(board / "BOARD.txt", text);
  // Taken after the text is written, so the comparison below shows what the build alone has done.
  const auto before = snapshot(board.path());
  const ProgramRun refused = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, refused.Status);
  EXPECT_EQ(0u, refused.Err.find("vantrell-config: BOARD.txt:7: make the description of level "
                                 "\"10\" one character longer or shorter (27 or 25 bytes; it has 26)"))
      << refused.Err;
  // Comparing the whole directory also catches a half-written or temporary file left beside the
  // configuration.
  EXPECT_EQ(before, snapshot(board.path()));

  // A build that succeeds replaces the file and keeps its permissions.
  write_file(board / "BOARD.txt", kBoardText);
  EXPECT_EQ(0, run_config(board.path(), {"build", "BOARD.txt"}).Status);
  struct stat st;
  ASSERT_EQ(0, ::stat((board / "vantrell.cfg").c_str(), &st));
  // The mode was set to 0640 before the first build; a file newly made under the default mask
  // would usually have another one, so this shows that the mode is carried over.
  EXPECT_EQ(0640u, st.st_mode & 07777u);
  // The names come out of a sorted map, in which "BOARD.txt" stands before "vantrell.cfg". A
  // temporary file that outlived the build would appear as a third name.
  EXPECT_EQ((std::vector<std::string>{"BOARD.txt", "vantrell.cfg"}), [&] {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : snapshot(board.path())) names.push_back(name);
    return names;
  }());
}

// A read-only configuration stays as it is until the sysop makes it writable.
TEST(ConfigTool, ReadOnlyConfigurationIsKept) {
  TempDir board(false);
  write_file(board / "vantrell.cfg", "old configuration\r\n");
  ::chmod((board / "vantrell.cfg").c_str(), 0444);
  write_file(board / "BOARD.txt", kBoardText);
  const auto before = snapshot(board.path());
  // The directory itself stays writable, so a rename over the read-only file would be allowed by
  // the system. The refusal has to come from the program looking at the file's own mode.
  const ProgramRun refused = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, refused.Status);
  // The whole of standard error is compared: no count of errors follows, as it does for faults in
  // the text.
  EXPECT_EQ("vantrell-config: vantrell.cfg is read-only, so it was not replaced; make it writable "
            "first (chmod u+w, or on Windows attrib -r) to replace it\n",
            refused.Err);
  EXPECT_EQ(before, snapshot(board.path()));

  ::chmod((board / "vantrell.cfg").c_str(), 0644);
  EXPECT_EQ(0, run_config(board.path(), {"build", "BOARD.txt"}).Status);
  // Checks just that the old bytes are gone; what a build writes is covered by the tests that
  // compare bytes.
  EXPECT_NE("old configuration\r\n", read_file(board / "vantrell.cfg").value_or(""));
}

// A failed write names the file the sysop asked for, never the new file
// made beside it.
TEST(ConfigTool, FailedWriteNamesTheTarget) {
  TempDir board(false);
  write_file(board / "BOARD.txt", kBoardText);
  // The last argument, 64, is what sets this run apart from run_config. The built file is larger
  // than that: its header lines take 12 + 18 + 10 = 40 bytes and the level 20 record with its line
  // end 33 more.
  const ProgramRun run =
      run_program(VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt"}, board.path(), 64);
  EXPECT_EQ(1, run.Status);
  // "File too large" is the system's text for EFBIG. The message must start with vantrell.cfg,
  // although the bytes are first written under another name.
  EXPECT_EQ("vantrell-config: vantrell.cfg: write failed: File too large\n", run.Err);
  // After the failure the text must be the sole entry: neither a partial configuration nor the new
  // file may remain.
  EXPECT_EQ(std::vector<std::string>{"BOARD.txt"}, [&] {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : snapshot(board.path())) names.push_back(name);
    return names;
  }());
}

// Causes before their knock-ons: a block's missing keys come after the errors
// of its lines, and a block with an error still has its other texts judged.
TEST(ConfigTool, CausesComeBeforeTheirKnockOns) {
  TempDir board(false);
  write_file(board / "BOARD.txt",
             "owner: Mara Quill\n"         // 1
             "board: The Lantern Room\n"   // 2
             "colour prefix: DISPLAY\\\n" // 3
             "\n"                          // 4
             "level: 20\n"                 // 5
             "description:\n"              // 6
             "download limit: 25\n"        // 7
             "time limit: 60\n"            // 8
             "ratio: 0 to 3\n"             // 9
             "\n"                          // 10
             "level: 10\n"                 // 11
             "description: New\n"          // 12
             "download limit 5\n"          // 13
             "time limit: 30\n");          // 14
  const ProgramRun run = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(
      "vantrell-config: BOARD.txt:6: give the description of level \"20\" at least one character: "
      "an empty text would have a length byte of 0, a NUL, which the door's reader drops\n"
      "vantrell-config: BOARD.txt:9: enforced uploads of 0 mean no enforced ratio (the door shows "
      "N/A and never reads the downloads); write \"ratio: none\"\n"
      "vantrell-config: BOARD.txt:13: expected \"download limit: VALUE\"; the colon is missing\n"
      "vantrell-config: BOARD.txt:14: level 10 (line 11) has no \"download limit:\" and no "
      "\"ratio:\" lines\n"
      "vantrell-config: 4 errors in BOARD.txt; vantrell.cfg was not written\n",
      run.Err);
}

// The record a caller of a level without one gets; --strict fails when it is
// not the lowest level's.
TEST(ConfigTool, CheckNamesTheRecordOfUnknownLevels) {
  TempDir board(false);
  install_example(board);
  set_config(board, {"Mara", "Lantern", "DISPLAY\\", kLevel30, kLevel20, kLevel10});
  const ProgramRun lowest_last = run_config(board.path(), {"check", "--strict"});
  EXPECT_EQ(0, lowest_last.Status) << lowest_last.Err;
  // The leading line feed makes sure that the text starts a line of its own in the output.
  EXPECT_NE(std::string::npos,
            lowest_last.Out.find("\nunknown level: a caller whose level has no record gets the "
                                 "last one, key \"10\" (vantrell.cfg line 6)\n"))
      << lowest_last.Out;

  // Now level 30 is last, so an unknown level would get its record. That is a warning and not a
  // failure: the status stays 0 here and becomes 1 with --strict below.
  set_config(board, {"Mara", "Lantern", "DISPLAY\\", kLevel10, kLevel20, kLevel30});
  const ProgramRun ascending = run_config(board.path(), {"check"});
  EXPECT_EQ(0, ascending.Status);
  EXPECT_EQ("vantrell-config: warning: put the lowest level's block last in the board text, or "
            "give every level the host uses a block of its own: a caller whose level has no record "
            "gets the record of level \"30\" (vantrell.cfg line 6), the last one, not that of the "
            "lowest level, \"10\" (line 4)\n"
            "vantrell-config: 1 warning\n",
            ascending.Err);
  EXPECT_EQ(1, run_config(board.path(), {"check", "--strict"}).Status);

  // An empty line after the caller's record: the door fails for the others.
  set_config(board, {"Mara", "Lantern", "DISPLAY\\", kLevel20, "", kLevel10});
  const ProgramRun cut = run_config(board.path(), {"check"});
  EXPECT_EQ(0, cut.Status);
  EXPECT_NE(std::string::npos,
            cut.Out.find("\nunknown level: a caller whose level has no record gets the failure "
                         "report\n"))
      << cut.Out;
  EXPECT_EQ("vantrell-config: warning: mend vantrell.cfg so that the door can read its last "
            "record: a caller whose level has no record gets the failure report (vantrell.cfg line "
            "5: an empty level record)\n"
            "vantrell-config: 1 warning\n",
            cut.Err);

  // Keys that are no whole numbers have no lowest one.
  set_config(board, {"Mara", "Lantern", "DISPLAY\\", kLevel20,
                     field("SYSOP") + field("Sysop") + field("0") + field("0") + field("0")});
  EXPECT_EQ(0, run_config(board.path(), {"check", "--strict"}).Status);
}

// check says what the door does: the same exit status, the cause of a
// failure, and nothing written.
TEST(ConfigTool, CheckAgreesWithTheDoor) {
  struct Case {
    const char* why;
    // A plain function pointer is enough because the setups capture nothing; they get the board as
    // their argument and change the example installed in it.
    void (*setup)(const TempDir&);
    // Expected of check and of the door alike.
    int status;
    // Must occur in check's standard output, which is where it puts its findings and the cause of
    // a failure.
    std::string says;
  };
  const Case cases[] = {
      {"the example board", [](const TempDir&) {}, 0,
       "colour file:   \"DISPLAY\\20sec.clr\" (vantrell.cfg line 3, SFDOORS.DAT line 11, "
       "\"sec.clr\") goes to ./display/20SEC.CLR (a new file)"},
      {"input names in other letter cases",
       [](const TempDir& b) {
         // Both input files get names that differ from the usual ones in letter case alone, so the
         // board works only if the programs look them up without regard to case.
         std::filesystem::rename(b / "SFDOORS.DAT", b / "Sfdoors.Dat");
         std::filesystem::rename(b / "vantrell.cfg", b / "VANTRELL.CFG");
       },
       0, "level record:  line 5, key \"20\" matched"},
      {"a level without a record", [](const TempDir& b) { set_door_line(b, 11, "99"); }, 0,
       "level record:  no record has the key \"99\", so the last one (key \"10\", vantrell.cfg line "
       "6) is used\n"
       "unknown level: a caller whose level has no record gets the last one, key \"10\" "
       "(vantrell.cfg line 6)"},
      {"an existing file replaced under its own name",
       [](const TempDir& b) { write_file(b / "display/20sec.clr", "old\r\n"); }, 0,
       "goes to ./display/20sec.clr (replacing the file there)"},
      {"no door file", [](const TempDir& b) { std::filesystem::remove(b / "SFDOORS.DAT"); }, 1,
       "cause:         SFDOORS.DAT is not in the board directory"},
      {"a door file of 33 lines",
       [](const TempDir& b) {
         std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
         // Cuts off the 34th line, the last one the door reads, so the file is one line short.
         lines.resize(33);
         write_file(b / "SFDOORS.DAT", join_lines(lines));
       },
       1, "cause:         SFDOORS.DAT ends after line 33; the door reads 34 lines"},
      {"no configuration", [](const TempDir& b) { std::filesystem::remove(b / "vantrell.cfg"); }, 1,
       "cause:         VANTRELL.CFG is not in the board directory"},
      {"a configuration of two lines", [](const TempDir& b) { set_config(b, {"Mara", "Lantern"}); },
       1, "cause:         vantrell.cfg ends after line 2; the door reads 3 lines before the level records"},
      {"the header alone", [](const TempDir& b) { set_config(b, {"Mara", "Lantern", "DISPLAY\\"}); },
       1, "cause:         vantrell.cfg: no level records after the three header lines"},
      {"an empty record before the match",
       [](const TempDir& b) { set_config(b, {"Mara", "Lantern", "DISPLAY\\", kLevel10, "", kLevel20}); },
       1, "cause:         vantrell.cfg line 5: an empty level record"},
      {"a short record",
       [](const TempDir& b) {
         // The level 20 record stops after its fourth field, the time limit. It still matches the
         // caller's level by its key, and the door then finds nothing where field 5 should start.
         set_config(b, {"Mara", "Lantern", "DISPLAY\\", kLevel10,
                        field("20") + field("Regular Member") + field("25") + field("60")});
       },
       1, "cause:         vantrell.cfg line 5 field 5 (the enforced uploads): the level record has no "
       "bytes left"},
      {"uploads out of range", [](const TempDir& b) { set_door_line(b, 12, "40000"); }, 1,
       "cause:         SFDOORS.DAT line 12 (uploads) \"40000\": outside -32768..32767"},
      {"downloads out of range", [](const TempDir& b) { set_door_line(b, 13, "-32769"); }, 1,
       "cause:         SFDOORS.DAT line 13 (downloads) \"-32769\": outside"},
      {"a refused colour file name", [](const TempDir& b) { set_door_line(b, 11, "ABCDEF"); }, 1,
       "cause:         colour file \"DISPLAY\\ABCDEFsec.clr\" (vantrell.cfg line 3 \"DISPLAY\\\", "
       "SFDOORS.DAT line 11 \"ABCDEF\", \"sec.clr\"): display file name"},
      {"the colour file's directory missing",
       [](const TempDir& b) {
         // The records are all good and the caller's level 20 is among them, so the missing
         // directory is the first thing that can fail.
         set_config(b, {"Mara", "Lantern", "NOWHERE\\", kLevel10, kLevel20, kLevel30});
       },
       1, "display file directory \"NOWHERE\" not found in "},
      {"lines of vantrell.cfg ended by LF alone",
       [](const TempDir& b) { write_file(b / "vantrell.cfg", "Mara\nLantern\nDISPLAY\\\n"); }, 1,
       "vantrell.cfg ends its lines with a line feed alone"},
      {"lines of SFDOORS.DAT ended by LF alone",
       [](const TempDir& b) {
         std::string lf = example_file("SFDOORS.DAT");
         // Erases the CR of the first remaining CR LF pair and leaves the line feed, until no pair
         // is found.
         for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
         write_file(b / "SFDOORS.DAT", lf);
       },
       1, "run the door with --native"},
      {"both display directories missing",
       [](const TempDir& b) {
         // With both directories gone, the plain file's must be named as the cause, which fixes
         // the order in which the two display files are looked at.
         std::filesystem::remove_all(b / "display");
         set_door_line(b, 9, "TEXT\\");
       },
       1, "cause:         plain file \"TEXT\\sec.bbs\" (SFDOORS.DAT line 9 \"TEXT\\\", \"sec.bbs\"): "
          "display file directory \"TEXT\" not found in "},
      {"the level names a subdirectory",
       [](const TempDir& b) {
         // The directory display/SUB really exists, so the refusal comes from the separator in the
         // level and not from a path that cannot be found.
         std::filesystem::create_directory(b / "display/SUB");
         set_door_line(b, 11, "SUB\\20");
       },
       1, "security level \"SUB\\20\" holds a directory separator"},
      {"the plain file's directory missing", [](const TempDir& b) { set_door_line(b, 9, "NOWHERE\\"); },
       1, "cause:         plain file \"NOWHERE\\sec.bbs\" (SFDOORS.DAT line 9 \"NOWHERE\\\", "
          "\"sec.bbs\"): display file directory \"NOWHERE\" not found"},
      {"a directory where the colour file goes",
       [](const TempDir& b) { std::filesystem::create_directory(b / "display/20SEC.CLR"); }, 1,
       "./display/20SEC.CLR is not a regular file (a directory, device, FIFO or socket)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.setup(board);
    // Taken after the setup, so that a difference can come from check alone.
    const auto before = snapshot(board.path());
    // check has to run before the door. The door writes the display files and its log, after which
    // check would find files to replace where the cases expect new ones, and the snapshot would no
    // longer match.
    const ProgramRun check = run_config(board.path(), {"check"});
    EXPECT_EQ(before, snapshot(board.path())) << "check wrote something";
    EXPECT_EQ(c.status, check.Status) << check.Out << check.Err;
    EXPECT_NE(std::string::npos, check.Out.find(c.says)) << check.Out;
    const ProgramRun door = run_program(VANTRELL_BINARY, {"--log", "door.log"}, board.path());
    EXPECT_EQ(c.status, door.Status) << "the door disagrees";
    // A run that succeeds has no cause to compare, so the log is looked at for failing cases
    // alone.
    if (c.status == 0) continue;
    // The log names the cause that check names, in the same words.
    std::string cause = read_file(board / "door.log").value_or("");
    const std::size_t failed = cause.find(" failed: ");
    ASSERT_NE(std::string::npos, failed) << cause;
    // " failed: " has 9 characters, so the cause starts at failed + 9 and runs up to "; door file
    // ". When that is not in the log, the length becomes huge and substr takes the rest of the
    // text, including the line feed that the next line removes.
    cause = cause.substr(failed + 9, cause.find("; door file ") - failed - 9);
    if (cause.back() == '\n') cause.pop_back();
    // check may say more than the log does, such as a hint before the cause, so the log's words
    // are searched for within check's output.
    EXPECT_NE(std::string::npos, check.Out.find(cause)) << check.Out << "\nthe log: " << cause;
  }
}

TEST(ConfigTool, CheckTakesTheBoardDirectory) {
  TempDir board(false);
  install_example(board);
  // Started in the root directory, so the board can be found only through the argument.
  const ProgramRun check = run_config("/", {"check", board.path()});
  EXPECT_EQ(0, check.Status) << check.Out << check.Err;
  // A directory that cannot be entered is status 2, apart from the 1 of a board that is there but
  // would fail.
  EXPECT_EQ(2, run_config("/", {"check", board / "missing"}).Status);
}

// The shipped example is a board to copy: nothing in it is warned about.
TEST(ConfigTool, TheExampleBoardPassesAStrictCheck) {
  TempDir board(false);
  install_example(board);
  const ProgramRun check = run_config(board.path(), {"check", "--strict"});
  EXPECT_EQ(0, check.Status) << check.Out << check.Err;
  // Status 0 with --strict already excludes warnings; the empty standard error also excludes other
  // messages.
  EXPECT_EQ("", check.Err);
}

// Before the first caller there is no door file: check says so and checks the
// rest, every missing directory named at once with the command that makes it.
TEST(ConfigTool, CheckRunsBeforeTheFirstCaller) {
  TempDir board(false);
  install_example(board);
  std::filesystem::remove(board / "SFDOORS.DAT");
  // The messages give the directory with its links resolved. Where the temporary directory is
  // reached through a link, the path of the TempDir itself would not match.
  const std::string here = std::filesystem::canonical(board.path()).string();
  const ProgramRun ready = run_config(board.path(), {"check"});
  // Without a door file the door cannot run, so the status is 1 even though the rest of the board
  // passes.
  EXPECT_EQ(1, ready.Status);
  EXPECT_EQ(0u, ready.Out.find("door file:     none yet, so the caller's level, uploads and "
                               "downloads and the plain file's place (SFDOORS.DAT line 9) are "
                               "not checked; the rest is\n"))
      << ready.Out;
  // The list mixes plain literals with a text built from `here`. The std::string around the
  // literals gives the elements one type, without which the type of the braced list could not be
  // deduced.
  for (const std::string& line :
       {std::string("colour file:   \"DISPLAY\\\", the level and \"sec.clr\" go to ./display\n"),
        "cause:         SFDOORS.DAT is not in the board directory " + here +
            " (looked for in any letter case)\n",
        std::string("ready:         everything else is")})
    EXPECT_NE(std::string::npos, ready.Out.find(line)) << ready.Out;

  std::filesystem::remove_all(board / "display");
  const ProgramRun missing = run_config(board.path(), {"check", "--plain-prefix", "TEXT\\SUB\\"});
  EXPECT_EQ(1, missing.Status);
  // The message names "TEXT", the first part of the path that is not found, while the command it
  // offers makes the whole path, TEXT/SUB. Both missing directories must appear in the same run.
  for (const std::string& line :
       {"display file directory \"DISPLAY\" not found in " + here + "; make it with mkdir -p " +
            here + "/DISPLAY\n",
        "display file directory \"TEXT\" not found in " + here + "; make it with mkdir -p " + here +
            "/TEXT/SUB\n"})
    EXPECT_NE(std::string::npos, missing.Out.find(line)) << missing.Out;
  // "ready:" says that everything except the door file is in order, so it may not be printed next
  // to a missing directory.
  EXPECT_EQ(std::string::npos, missing.Out.find("ready:")) << missing.Out;

  // Made as told, the board passes but for the door file.
  std::filesystem::create_directories(board / "DISPLAY");
  // Made in the spelling the prefixes use; the same check must now report the board as ready.
  std::filesystem::create_directories(board / "TEXT/SUB");
  EXPECT_NE(std::string::npos, run_config(board.path(), {"check", "--plain-prefix", "TEXT\\SUB\\"})
                                   .Out.find("ready:"));
  // DOOR.SYS gives the plain file's place without the file.
  EXPECT_NE(std::string::npos, run_config(board.path(), {"check", "--door-sys"})
                                   .Out.find("plain file:    \"SEC.BBS\" (the directory of DOOR.SYS"));
}

// A prefix that is most likely meant otherwise, and a log the door cannot
// write, are warned about; the door's verdict stays as it is.
TEST(ConfigTool, CheckWarnsOnPrefixesAndTheLog) {
  struct Case {
    const char* why;
    std::vector<std::string> options;
    std::string warning;  // empty: none
  };
  // The file's name is the prefix with "sec.bbs" put straight after it, so "out" gives OUTSEC.BBS
  // beside the directory and not a file inside it. With --native the prefix keeps its letter case
  // and the name is outSEC.BBS. "old" is built the same way, but no directory of that name exists,
  // so there is nothing to confuse it with.
  const Case cases[] = {
      {"a directory without its separator", {"--plain-prefix", "out"},
       "end the plain prefix (--plain-prefix) \"out\" with \\ to put the file in the directory "
       "./out: as it stands the file is ./OUTSEC.BBS, beside that directory"},
      {"the same as a native name", {"--native", "--plain-prefix", "out"},
       "with / to put the file in the directory ./out: as it stands the file is ./outSEC.BBS"},
      {"a prefix that names no directory", {"--plain-prefix", "old"}, ""},
      {"a hidden name", {"--native", "--plain-prefix", "."},
       "change the plain prefix (--plain-prefix) \".\" so that the file's name does not start with "
       "a dot: it makes the file ./.SEC.BBS"},
      {"a log in a missing directory", {"--log", "/nonexistent-vantrell/v.log"},
       "give --log a file the door can write: it cannot write /nonexistent-vantrell/v.log (the "
       "directory /nonexistent-vantrell does not exist), and goes on without a log"},
      {"a log that is a directory", {"--log", "out"}, "give --log a file the door can write: it "
       "cannot write out (it is a directory)"},
      {"a log it can write", {"--log", "node.log"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    // The cases count on this directory: the prefix "out" is doubtful because it exists, and a log
    // named "out" cannot be written because it is one.
    std::filesystem::create_directory(board / "out");
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramRun check = run_config(board.path(), args);
    // Holds for each case, with or without a warning, because --strict is not given.
    EXPECT_EQ(0, check.Status) << check.Err;
    if (c.warning.empty()) {
      // An empty `warning` excludes messages on the two subjects tested here, not warnings in
      // general.
      EXPECT_EQ(std::string::npos, check.Err.find("prefix")) << check.Err;
      EXPECT_EQ(std::string::npos, check.Err.find("--log")) << check.Err;
    } else {
      EXPECT_NE(std::string::npos, check.Err.find(c.warning)) << check.Err;
    }
  }
  // The log is named on a board that fails before the display files too.
  TempDir board(false);
  install_example(board);
  // Without its configuration the board fails early, before the display files are worked out. The
  // warning about the log must not depend on how far the check gets.
  std::filesystem::remove(board / "vantrell.cfg");
  const ProgramRun failing = run_config(board.path(), {"check", "--log", "/nonexistent-vantrell/v.log"});
  EXPECT_EQ(1, failing.Status);
  EXPECT_NE(std::string::npos, failing.Err.find("give --log a file the door can write: it cannot "
                                                "write /nonexistent-vantrell/v.log"))
      << failing.Err;
}

// Where the door would write no log line, check's log line says why, once, in
// the system's words; a directory whose modes allow a new file but whose file
// system refuses one (/proc, even to root) is no place for a log. The file
// check makes to learn that is gone afterwards.
TEST(ConfigTool, CheckSaysWhyTheLogCannotBeWritten) {
  TempDir board(false);
  install_example(board);
  // The log exists with mode 0444 in a directory of mode 0755: another user can enter the
  // directory but can neither append to the file nor make a new one.
  write_file(board / "vantrell.log", "an earlier line\n");
  ::chmod((board / "vantrell.log").c_str(), 0444);
  ::chmod(board.path().c_str(), 0755);
  const ProgramRun locked = run_forked(board.path(), [] {
    // Root writes any file: check as another user. The program is opened
    // first, since that user may not reach the build tree (a clone in a
    // directory of mode 0700).
    const int program = ::open(VANTRELL_CONFIG_BINARY, O_RDONLY);
    if (program < 0) return 127;
    // The group is changed first, because after setuid the process would no longer have the right
    // to change it. Status 125 marks a failure of this step and 127 a program that could not be
    // opened or started, so neither looks like a status of check.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 125;
    // fexecve takes pointers to non-const characters, hence the casts, and the list must end with
    // a null pointer. The first entry is the name the program sees itself called by.
    char* const argv[] = {const_cast<char*>("vantrell-config"), const_cast<char*>("check"),
                          const_cast<char*>("--log"), const_cast<char*>("vantrell.log"), nullptr};
    ::fexecve(program, argv, environ);
    // Reached only when fexecve has failed, since on success it does not return.
    return 127;
  });
  EXPECT_NE(std::string::npos,
            locked.Out.find("log:           vantrell.log cannot be written: Permission denied\n"))
      << locked.Out;
  EXPECT_NE(std::string::npos, locked.Err.find("give --log a file the door can write: it cannot "
                                               "write vantrell.log (Permission denied)"))
      << locked.Err;

  // /proc is there on Linux but not on every system the tests may run on; elsewhere this part is
  // skipped.
  if (std::filesystem::is_directory("/proc/self")) {
    const ProgramRun proc = run_config(board.path(), {"check", "--log", "/proc/vantrell.log"});
    EXPECT_NE(std::string::npos,
              proc.Out.find("log:           /proc/vantrell.log cannot be written: the directory "
                            "/proc does not let the door create it\n"))
        << proc.Out;
  }

  const auto before = snapshot(board.path());
  const ProgramRun fine = run_config(board.path(), {"check", "--log", "new.log"});
  EXPECT_NE(std::string::npos, fine.Out.find("log:           new.log (a line appended each run)"))
      << fine.Out;
  // check has to find out whether new.log could be created, so the snapshot must show that no such
  // file remains and that the read-only vantrell.log was left alone.
  EXPECT_EQ(before, snapshot(board.path()));
}

// Runs vantrell-config with the file `input` of `directory` as its standard input.
ProgramRun run_config_reading(const std::string& directory, const std::vector<std::string>& args,
                              const std::string& input) {
  // The code in the lambda runs in the child, so the parent's own standard input is not touched. A
  // relative `input` would be opened in `directory`; the callers pass full paths.
  return run_forked(directory, [&] {
    const int fd = ::open(input.c_str(), O_RDONLY);
    // Status 125 tells a missing input or a failed redirection from 127, where the program itself
    // could not be started.
    if (fd < 0 || ::dup2(fd, 0) < 0) return 125;
    std::vector<std::string> argv = {VANTRELL_CONFIG_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers are collected after the last string has been added. Growing the vector earlier
    // would move the strings and leave the pointers to short ones dangling.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    return 127;
  });
}

// Each line of standard error starts with the program's name.
void expect_named_lines(const std::string& err) {
  std::size_t start = 0;
  // Steps from line feed to line feed. Text after the last line feed is not looked at, so this
  // does not test that the output ends with one.
  for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = err.substr(start, end - start);
    // rfind with position 0 can match only at the start of the line. The two forms let through are
    // the first line of the usage text and its indented continuation lines.
    if (line.rfind("Usage:", 0) == 0 || line.rfind("       vantrell-config", 0) == 0) continue;
    EXPECT_EQ(0u, line.find("vantrell-config: ")) << line;
  }
}

// The example's readable text is the example's configuration, byte for byte,
// from a file or through the standard input and output.
TEST(ConfigTool, ExampleBoardTextBuildsTheExampleConfiguration) {
  TempDir board(false);
  write_file(board / "BOARD.txt", example_file("BOARD.txt"));
  const ProgramRun built = run_config(board.path(), {"build", "BOARD.txt", "-o", "built.cfg"});
  EXPECT_EQ(0, built.Status) << built.Err;
  EXPECT_EQ("", built.Err);
  EXPECT_EQ(visible(example_file("vantrell.cfg")),
            visible(read_file(board / "built.cfg").value_or("missing")));

  // "-" stands for standard input as the text and, after -o, for standard output as the target.
  // The configuration holds length bytes, so the output must pass through without any change of
  // line ends.
  const ProgramRun piped = run_config_reading(board.path(), {"build", "-", "-o", "-"},
                                              board / "BOARD.txt");
  EXPECT_EQ(0, piped.Status) << piped.Err;
  EXPECT_EQ(visible(example_file("vantrell.cfg")), visible(piped.Out));
  // "-" must not be taken for a file name, and with -o given the default vantrell.cfg must not be
  // written either.
  EXPECT_FALSE(std::filesystem::exists(board / "-"));
  EXPECT_FALSE(std::filesystem::exists(board / "vantrell.cfg"));

  write_file(board / "vantrell.cfg", example_file("vantrell.cfg"));
  // show reads the configuration from standard input here, and names it "stdin" in the first line
  // of its text, as there is no file name to give.
  const ProgramRun shown = run_config_reading(board.path(), {"show", "-"}, board / "vantrell.cfg");
  EXPECT_EQ(0, shown.Status) << shown.Err;
  EXPECT_TRUE(same_texts(parse_board_text(example_file("BOARD.txt"), "BOARD.txt"),
                         parse_board_text(shown.Out, "shown")))
      << shown.Out;
  EXPECT_EQ(0u, shown.Out.find("# stdin as the door reads it"));
}

// Every error of a text, in the order of its lines, then their count; nothing
// written. A block with an error still has the faults of its other texts told,
// so that fixing them all needs one pass.
TEST(ConfigTool, BuildReportsEveryError) {
  TempDir board(false);
  write_file(board / "vantrell.cfg", "old configuration\r\n");
  write_file(board / "BOARD.txt",
             "owner: Mara Quill\n"                       // 1
             "board: The Lantern Room\n"                 // 2
             "colour prefix: DISPLAY\\\n"               // 3
             "level: 10\n"                               // 4
             "description: Twenty-six bytes exactly..\n" // 5
             "download limit: 5\n"                       // 6
             "sysop: me\n"                               // 7
             "time limit: Thirteen bytes\n"              // 8: 14 bytes, fine
             "ratio: none\n"                             // 9
             "level: 20\n"                               // 10
             "description: 13 characters\n"              // 11
             "download limit: 25\n"                      // 12
             "time limit: 60\n"                          // 13
             "ratio: 1\n");                              // 14
  const ProgramRun run = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(
      "vantrell-config: BOARD.txt:5: make the description of level \"10\" one character longer or "
      "shorter (27 or 25 bytes; it has 26): a length byte of 26 is a Ctrl-Z, where the door's "
      "reader ends the file\n"
      "vantrell-config: BOARD.txt:7: unknown key \"sysop\"; the keys are owner, board, colour "
      "prefix, level, description, download limit, time limit, ratio\n"
      "vantrell-config: BOARD.txt:11: make the description of level \"20\" one character longer "
      "or shorter (14 or 12 bytes; it has 13): a length byte of 13 is a CR, which ends the line "
      "for the door's reader unless a line feed comes right before it\n"
      "vantrell-config: BOARD.txt:14: the ratio has no downloads side; write \"ratio: UPLOADS to "
      "DOWNLOADS\" or \"ratio: none\"\n"
      "vantrell-config: 4 errors in BOARD.txt; vantrell.cfg was not written\n",
      run.Err);
  EXPECT_EQ("old configuration\r\n", read_file(board / "vantrell.cfg").value_or(""));

  // With the ratio mended, no error is new; and a text with more errors than
  // are shown says so.
  std::string text = read_file(board / "BOARD.txt").value();
  text.replace(text.find("ratio: 1\n"), 9, "ratio: 1 to 3\n");
  write_file(board / "BOARD.txt", text);
  const ProgramRun mended = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_NE(std::string::npos, mended.Err.find("vantrell-config: 3 errors in BOARD.txt;"))
      << mended.Err;
  std::string many = "owner: O\nboard: B\ncolour prefix: P\n";
  for (int i = 0; i < 25; ++i) many += "bad line\n";
  write_file(board / "MANY.txt", many);
  const ProgramRun crowded = run_config(board.path(), {"build", "MANY.txt"});
  EXPECT_EQ(1, crowded.Status);
  EXPECT_NE(std::string::npos, crowded.Err.find("MANY.txt:23: expected"));
  EXPECT_EQ(std::string::npos, crowded.Err.find("MANY.txt:24: expected"));
  // The count covers the errors that are not shown as well. That the text has no level block is
  // not added as a 26th error.
  EXPECT_NE(std::string::npos, crowded.Err.find("vantrell-config: 25 errors in MANY.txt (the first "
                                                "20 shown); vantrell.cfg was not written\n"))
      << crowded.Err;
}

// Files that are no board text, configuration or door file as the door needs
// it: the message says what they are.
TEST(ConfigTool, MessagesNameTheCause) {
  struct Case {
    const char* why;
    // When this is empty, no file is written and the case works on the example as installed or on
    // a name that does not exist.
    std::string file;   // written into the board directory
    std::string bytes;
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Drops each CR of the example door file, so that its lines end in a line feed alone.
  const std::string lf_door = [] {
    std::string bytes = example_file("SFDOORS.DAT");
    std::string out;
    for (char c : bytes)
      if (c != '\r') out += c;
    return out;
  }();
  // The byte strings with NULs are built with an explicit length, because a plain literal would
  // end at the first NUL. A UTF-32 little-endian mark, FF FE 00 00, starts with the UTF-16 mark FF
  // FE, so the longer one has to be recognised first. "Ren\xE9" and "e" are separate literals
  // since e is a hexadecimal digit and would be read as part of the escape.
  const Case cases[] = {
      {"UTF-16 little-endian", "BOARD.txt", std::string("\xFF\xFEo\0w\0n\0", 8), {"build", "BOARD.txt"}, 1,
       "vantrell-config: BOARD.txt: the file is UTF-16 text (little-endian; it starts with the byte "
       "order mark FF FE, as Windows Notepad writes what it calls \"Unicode\"); save it as UTF-8"},
      {"UTF-16 big-endian", "BOARD.txt", std::string("\xFE\xFF\0o\0w", 6), {"build", "BOARD.txt"}, 1,
       "BOARD.txt: the file is UTF-16 text (big-endian; it starts with the byte order mark FE FF)"},
      {"UTF-32", "BOARD.txt", std::string("\xFF\xFE\0\0o\0\0\0", 8), {"build", "BOARD.txt"}, 1,
       "BOARD.txt: the file is UTF-32 text (little-endian"},
      {"NULs without a mark", "BOARD.txt", std::string("o\0w\0n\0", 6), {"build", "BOARD.txt"}, 1,
       "BOARD.txt: the file holds 3 NUL bytes, which no UTF-8 text has: it may be UTF-16 without a "
       "byte order mark"},
      {"saved as Notepad's \"ANSI\"", "BOARD.txt", "owner: Ren\xE9" "e\n", {"build", "BOARD.txt"}, 1,
       "vantrell-config: BOARD.txt: the file is not UTF-8 text (the byte E9 on line 1 is no part "
       "of a UTF-8 character): it may be saved in what Windows Notepad calls \"ANSI\"; save it as "
       "UTF-8 (in Notepad: Save As, Encoding UTF-8)"},
      {"an empty text", "BOARD.txt", "", {"build", "BOARD.txt"}, 1,
       "vantrell-config: BOARD.txt: the file is empty; a board text starts with \"owner:\""},
      {"comments alone", "BOARD.txt", "# nothing yet\n\n", {"build", "BOARD.txt"}, 1,
       "BOARD.txt: the file holds only blank lines and comments"},
      {"a text that is not there", "", "", {"build", "NOWHERE.txt"}, 1,
       "vantrell-config: NOWHERE.txt: cannot open: No such file or directory\n"},
      {"-o into a missing directory", "BOARD.txt", example_file("BOARD.txt"),
       {"build", "BOARD.txt", "-o", "doors/vantrell/vantrell.cfg"}, 1,
       "vantrell-config: doors/vantrell/vantrell.cfg: the directory doors/vantrell does not exist; "
       "create it first (mkdir -p doors/vantrell) and build again\n"},
      {"build given the configuration", "", "", {"build", "vantrell.cfg"}, 1,
       "vantrell-config: vantrell.cfg is the door's configuration, not a board text; "
       "vantrell-config show vantrell.cfg prints its board text (show vantrell.cfg > BOARD.txt "
       "keeps it to edit and build)\n"},
      {"build given a configuration of another name", "old.cfg", example_file("vantrell.cfg"),
       {"build", "old.cfg", "-o", "new.cfg"}, 1,
       "vantrell-config: old.cfg is the door's configuration, not a board text; vantrell-config "
       "show old.cfg prints"},
      {"build given the door file", "", "", {"build", "SFDOORS.DAT"}, 1,
       "vantrell-config: SFDOORS.DAT is the host's door file, not a board text"},
      {"show: an LF-only configuration", "lf.cfg", "Mara\nLantern\nDISPLAY\\\n", {"show", "lf.cfg"}, 1,
       "vantrell-config: warning: save lf.cfg with CR LF line ends (vtrsetup opens it and saves it "
       "so, or build this text): its lines end in a line feed alone, which the door takes for no "
       "line end, so it fails for every caller; this text is the file read with CR LF\n"},
      {"show: an empty configuration", "empty.cfg", "", {"show", "empty.cfg"}, 1,
       "vantrell-config: write the board into empty.cfg (vtrsetup, or vantrell-config build): it "
       "is empty, and the door reads three header lines"},
      {"check: an LF-only door file", "SFDOORS.DAT", lf_door, {"check"}, 1,
       "cause:         SFDOORS.DAT: its lines end in LF alone, as a host running on this system "
       "writes them; without --native a LF is no line end, so the file ends after line 1; run the "
       "door with --native, which reads such a file (lines 1 to 13)\n"},
      {"check: an LF-only configuration", "vantrell.cfg", "Mara\nLantern\nDISPLAY\\\n", {"check"}, 1,
       "cause:         save vantrell.cfg with CR LF line ends (vtrsetup vantrell.cfg opens it and F2 "
       "saves it so): vantrell.cfg ends its lines with a line feed alone, as programs on this "
       "system write text, so the door reads it as 1 line; it needs 3 lines ended by CR LF. Write "
       "it with vantrell-config build\n"},
      {"check: an empty door file", "SFDOORS.DAT", "", {"check"}, 1,
       "cause:         SFDOORS.DAT is empty; the door reads 34 lines\n"},
      {"check: a directory that is not there", "", "", {"check", "no-such-board"}, 2,
       "vantrell-config: no-such-board: cannot enter the directory: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    // Written over the installed example, so a case can replace SFDOORS.DAT or vantrell.cfg with a
    // bad one and keep the rest of the board.
    if (!c.file.empty()) write_file(board / c.file, c.bytes);
    const auto before = snapshot(board.path());
    const ProgramRun run = run_config(board.path(), c.args);
    EXPECT_EQ(c.status, run.Status) << run.Out << run.Err;
    // check prints its cause to standard output, while the other messages go to standard error, so
    // both are searched.
    EXPECT_NE(std::string::npos, (run.Out + run.Err).find(c.says)) << run.Out << run.Err;
    EXPECT_EQ(std::string::npos, run.Err.find("Usage:")) << "usage text without a usage error";
    expect_named_lines(run.Err);
    EXPECT_EQ(before, snapshot(board.path()));
  }
}

// A colour prefix that makes no colour file name for any caller: build
// refuses it with the fix, and check gives the same fix first.
TEST(ConfigTool, AColourPrefixWithoutItsSeparatorIsAFaultWithItsFix) {
  TempDir board(false);
  install_example(board);
  std::string text = example_file("BOARD.txt");
  // "colour prefix: DISPLAY\" is 15 + 7 + 1 = 23 characters, so the backslash goes too and the new
  // prefix has none.
  text.replace(text.find("colour prefix: DISPLAY\\"), 23, "colour prefix: TEXT");
  write_file(board / "BOARD.txt", text);
  const auto before = snapshot(board.path());
  const ProgramRun build = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, build.Status);
  EXPECT_EQ(0u, build.Err.find("vantrell-config: BOARD.txt:10: end the colour prefix with \\ "
                               "(\"TEXT\\\") so that the colour files go in the directory \"TEXT\": "
                               "as it stands every caller gets the failure report"))
      << build.Err;
  EXPECT_NE(std::string::npos, build.Err.find("1 error in BOARD.txt; vantrell.cfg was not written"))
      << build.Err;
  EXPECT_EQ(before, snapshot(board.path()));

  // check: the hint for every prefix without its separator that names a
  // directory, or that the door refuses while one with it would do.
  std::filesystem::create_directory(board / "TX");
  struct Case {
    std::string prefix;
    int status;
    std::string says;  // in the output or the warnings
  };
  // "TEXT20sec" has nine characters before the dot, one more than a DOS file name holds, and is
  // refused. "TX20sec" has seven and makes a usable name, so check passes with status 0 and warns,
  // because the directory TX exists and is probably what was meant.
  const Case cases[] = {
      {"TEXT", 1,
       "cause:         end the colour prefix (--colour-prefix) with \\ (\"TEXT\\\") to put the "
       "file in the directory \"TEXT\": as it stands colour file \"TEXT20sec.clr\""},
      {"TX", 0,
       "warning: end the colour prefix (--colour-prefix) \"TX\" with \\ to put the file in the "
       "directory ./TX: as it stands the file is ./TX20SEC.CLR, beside that directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const ProgramRun check = run_config(board.path(), {"check", "--colour-prefix", c.prefix});
    EXPECT_EQ(c.status, check.Status) << check.Out << check.Err;
    // The failure is reported on standard output and the warning on standard error.
    EXPECT_NE(std::string::npos, (check.Out + check.Err).find(c.says)) << check.Out << check.Err;
  }
}

// A configuration whose lines end in LF alone (an editor's or a copy's) is
// shown as the same board; built again, it is the file with CR LF.
TEST(ConfigTool, ShowReadsAConfigurationOfLineFeedsAlone) {
  // Two forms of one configuration, the first with CR LF and the second with line feeds alone.
  const auto [cr_lf, lf] = line_feed_length_config();
  TempDir board(false);
  write_file(board / "crlf.cfg", cr_lf);
  write_file(board / "vantrell.cfg", lf);
  const ProgramRun shown = run_config(board.path(), {"show"});
  // The text is printed and can be used, but the status is 1 because the door cannot read the file
  // as it stands.
  EXPECT_EQ(1, shown.Status);
  EXPECT_NE(std::string::npos, shown.Err.find("warning: save vantrell.cfg with CR LF line ends"))
      << shown.Err;
  const ProgramRun reference = run_config(board.path(), {"show", "crlf.cfg"});
  ASSERT_EQ(0, reference.Status) << reference.Err;
  // Leaves out the comment lines, since they name the file and how it was read and so differ
  // between the two runs. What remains is the board itself.
  auto board_lines = [](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("#", 0) != 0) kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(board_lines(reference.Out), board_lines(shown.Out));
  write_file(board / "BOARD.txt", shown.Out);
  ASSERT_EQ(0, run_config(board.path(), {"build", "BOARD.txt", "-o", "new.cfg"}).Status);
  // The text is built with its comment lines in place and must give the CR LF form byte for byte,
  // so no length byte was mistaken for a line end on the way.
  EXPECT_EQ(visible(cr_lf), visible(read_file(board / "new.cfg").value_or("")));
}

// A text that makes a line pass 80 columns: which text, which line, by how
// many columns. Widths from the layout: values of lines 7 to 18 start in
// column 50; line 5 is " Registered To: " OWNER " for use on " BOARD ".".
TEST(ConfigTool, WarnsWhereALineWouldPassEightyColumns) {
  const std::string header = "owner: Mara Quill\nboard: The Lantern Room\ncolour prefix: DISPLAY\\\n";
  auto level = [](const std::string& key, const std::string& description, const std::string& ratio) {
    return "level: " + key + "\ndescription: " + description +
           "\ndownload limit: 25\ntime limit: 60\nratio: " + ratio + "\n";
  };
  struct Case {
    const char* why;
    std::string text;
    std::vector<std::string> warnings;  // without "vantrell-config: warning: "
  };
  const std::string wraps = ", where the line wraps and breaks up the display";
  const Case cases[] = {
      {"a description of 31 characters ends in column 80", header + level("20", std::string(31, 'd'), "none"), {}},
      {"one more passes it by one",
       header + level("20", std::string(32, 'd'), "none"),
       {"BOARD.txt:5: shorten the description of level \"20\" (32 characters) to at most 31 "
        "characters: it makes line 8 of both display files 81 columns wide, 1 more than the "
        "caller's 80-column screen" + wraps}},
      {"a description of 59 characters",
       header + level("20", std::string(59, 'd'), "1 to 3"),
       {"BOARD.txt:5: shorten the description of level \"20\" (59 characters) to at most 31 "
        "characters: it makes line 8 of both display files 108 columns wide, 28 more than the "
        "caller's 80-column screen" + wraps}},
      {"a registration line of 130 columns",
       "owner: " + std::string(40, 'o') + "\nboard: " + std::string(61, 'b') +
           "\ncolour prefix: DISPLAY\\\n" + level("20", "Regular", "none") + level("30", "Trusted", "none"),
       {"BOARD.txt:1: shorten the owner (40 characters) and the board name (61 characters) to at "
        "most 51 characters together: they make line 5 of both display files 130 columns wide, 50 "
        "more than the caller's 80-column screen" + wraps}},
      {"an enforced ratio",
       header + level("20", "Regular", "1 to " + std::string(30, '9')),
       {"BOARD.txt:8: shorten the ratio of level \"20\" (47 characters) to at most 31 characters: it "
        "makes line 18 of both display files 96 columns wide, 16 more than the caller's 80-column "
        "screen" + wraps}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    write_file(board / "BOARD.txt", c.text);
    const ProgramRun run = run_config(board.path(), {"build", "BOARD.txt"});
    EXPECT_EQ(0, run.Status) << run.Err;
    std::string expected;
    // The expected output is put together in full, with the closing count in the singular or
    // plural, and compared as a whole. A case without warnings therefore demands an empty standard
    // error.
    for (const std::string& warning : c.warnings) expected += "vantrell-config: warning: " + warning + "\n";
    if (!c.warnings.empty())
      expected += "vantrell-config: " + std::to_string(c.warnings.size()) +
                  (c.warnings.size() == 1 ? " warning\n" : " warnings\n");
    EXPECT_EQ(expected, run.Err);
    // A warning alone does not keep the configuration from being written.
    EXPECT_TRUE(std::filesystem::exists(board / "vantrell.cfg"));
  }
}

// --strict: any warning is exit status 1, and build writes nothing.
TEST(ConfigTool, StrictTurnsWarningsIntoFailure) {
  TempDir board(false);
  install_example(board);
  // The added blocks give level 20 a second time and level 40 a description of 40 characters,
  // which would end in column 89. These are the two warnings counted below.
  const std::string text = example_file("BOARD.txt") +
                           "\nlevel: 20\ndescription: again\ndownload limit: 1\ntime limit: 1\n"
                           "ratio: none\n\nlevel: 40\ndescription: " + std::string(40, 'x') +
                           "\ndownload limit: 1\ntime limit: 1\nratio: none\n";
  write_file(board / "BOARD.txt", text);
  const auto before = snapshot(board.path());
  const ProgramRun strict = run_config(board.path(), {"build", "--strict", "BOARD.txt"});
  EXPECT_EQ(1, strict.Status);
  EXPECT_NE(std::string::npos, strict.Err.find("\nvantrell-config: 2 warnings; --strict: "
                                               "vantrell.cfg was not written\n"))
      << strict.Err;
  // The example's own vantrell.cfg is in the snapshot, so it must still hold its old bytes after
  // the refused build.
  EXPECT_EQ(before, snapshot(board.path()));
  expect_named_lines(strict.Err);

  // The same text without --strict: the same count, but status 0 and no word about a file that was
  // not written.
  const ProgramRun lenient = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(0, lenient.Status);
  EXPECT_NE(std::string::npos, lenient.Err.find("\nvantrell-config: 2 warnings\n")) << lenient.Err;

  // check warns about this caller's lines; --strict makes that status 1.
  set_config(board, {"Mara", std::string(70, 'B'), "DISPLAY\\", kLevel20});
  const ProgramRun check = run_config(board.path(), {"check"});
  EXPECT_EQ(0, check.Status);
  EXPECT_NE(std::string::npos,
            check.Err.find("vantrell-config: warning: shorten the owner (4 characters, vantrell.cfg "
                           "line 1) and the board name (70 characters, vantrell.cfg line 2) to at "
                           "most 51 characters together: they make line 5 of both display files "
                           "103 columns wide, 23 more"))
      << check.Err;
  EXPECT_EQ(1, run_config(board.path(), {"check", "--strict"}).Status);
}

// check names the codes the files would carry, just before the verdict.
TEST(ConfigTool, CheckSaysWhichDisplayCodes) {
  const std::string classic =
      "display codes: classic (0x10 0x05 0x02 0x03, 0x19, 0x11, 0x06, 0x0F, 0x13, 0x0A, 0x17, "
      "0x0B, 0x18, 0x10)";
  const std::string pcboard =
      "display codes: pcboard (@CLS@ @SECURITY@ @MINLEFT@ @CITY@ @LASTDATEON@ @UPFILES@ "
      "@DLFILES@ @PAUSE@); nothing for the first call; kilobytes uploaded and downloaded: "
      "SFDOORS.DAT line 29 \"37\" and line 30 \"9\" as read";
  const std::string values =
      "display codes: values (the door writes SFDOORS.DAT level line 11 \"20\", minutes left "
      "line 7 \"N\", home town line 32 \"2048\", files uploaded line 12 \"4\", KB uploaded line "
      "29 \"37\", files downloaded line 13 \"10\", KB downloaded line 30 \"9\"; nothing for the "
      "first call, last call or the pause; the colour file's first line clears the screen, the "
      "plain file's is empty)";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;
  };
  // The default must be the same as classic, and the name may follow --codes as the next argument
  // or after an equals sign. Names are compared with their letter case, so "PCBoard" is refused. A
  // missing name and a repeated option are refused too, even when the same set is named twice.
  const Case cases[] = {
      {{"check"}, 0, classic},
      {{"check", "--codes", "classic"}, 0, classic},
      {{"check", ".", "--codes=synchronet"}, 0,
       "display codes: synchronet (@CLS@ @SEC@ @MINLEFT@ @FROM@ @FIRSTDATEON@ @LASTDATEON@ @UPS@ "
       "@UPK@ @DOWNS@ @DOWNK@ @PAUSE@)"},
      {{"check", ".", "--codes", "pcboard"}, 0, pcboard},
      // --native reads no further than line 13 but for the lines a code set writes.
      {{"check", "--native", "--codes", "pcboard"}, 0, pcboard},
      {{"check", "--codes", "wwiv"}, 0,
       "display codes: wwiv (|[2J |@S |@% |@C |@f |@L |@U |@K |@D |@k |@!)"},
      {{"check", "--codes", "mystic"}, 0,
       "display codes: mystic (|CL |SL |TL |UC |FO |LO |FU |FK |DL |DK |PA)"},
      {{"check", "--codes", "values"}, 0, values},
      // Under --native lines 14 to 32 are read for the values.
      {{"check", "--native", "--codes=values"}, 0, values},
      {{"check", "--codes", "PCBoard"}, 2, ""},
      {{"check", "--codes"}, 2, ""},
      {{"check", "--codes", "classic", "--codes", "classic"}, 2, ""},
  };
  // The cases have no description of their own, so the joined arguments serve as one.
  for (const Case& c : cases) {
    std::string why;
    for (const std::string& arg : c.args) why += arg + " ";
    SCOPED_TRACE(why);
    TempDir board(false);
    install_example(board);
    const ProgramRun check = run_config(board.path(), c.args);
    EXPECT_EQ(c.status, check.Status) << check.Out << check.Err;
    // A usage error must end the run before the board is reported on, so standard output is empty
    // and the usage text goes to standard error.
    if (c.status == 2) {
      EXPECT_EQ("", check.Out);
      EXPECT_NE(std::string::npos, check.Err.find("Usage:")) << check.Err;
      continue;
    }
    // The line feeds around the expected text demand the complete line, followed directly by the
    // one with the verdict.
    EXPECT_NE(std::string::npos, check.Out.find("\n" + c.line + "\nverdict: ")) << check.Out;
  }
}

TEST(ConfigTool, HelpVersionAndUsage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Both texts must stand at the very start of their output. An empty one is found at position 0
    // of any text, so it checks nothing about that output.
    std::string out_starts;
    std::string err_starts;
  };
  // A request for help wins over the rest of the command: "build BOARD.txt -h" succeeds although
  // the directory holds no such file. Control characters in a refused argument are printed as \x
  // and two digits, so a line feed cannot break the message and an escape sequence cannot reach
  // the terminal.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vantrell-config build", ""},
      {{"--version"}, 0, "vantrell-config (vantrell) 1.", ""},
      {{}, 2, "", "vantrell-config: a command is needed\nUsage:"},
      {{"frobnicate"}, 2, "", "vantrell-config: unknown command \"frobnicate\""},
      {{"build"}, 2, "", "vantrell-config: build needs the text form to read"},
      {{"show", "a", "b"}, 2, "", "vantrell-config: show takes at most one file"},
      {{"build", "--help"}, 0, "Usage: vantrell-config build", ""},
      {{"build", "BOARD.txt", "-h"}, 0, "Usage: vantrell-config build", ""},
      {{"show", "--help"}, 0, "Usage: vantrell-config build", ""},
      {{"check", "--help"}, 0, "Usage: vantrell-config build", ""},
      {{"build", "--bogus"}, 2, "", "vantrell-config: unexpected argument \"--bogus\"\nUsage:"},
      {{"build", "--bo\ngus\x1b[2J"}, 2, "",
       "vantrell-config: unexpected argument \"--bo\\x0Agus\\x1B[2J\"\nUsage:"},
      {{"check", ".", "--codes", "x\r\ny"}, 2, "",
       "vantrell-config: --codes \"x\\x0D\\x0Ay\": not one of"},
  };
  // One empty directory serves the whole list, since the expected answers depend on the arguments
  // and not on files.
  TempDir dir(false);
  for (const Case& c : cases) {
    // The run without arguments has no first element to name it by, so it gets a fixed
    // description.
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
    const ProgramRun run = run_config(dir.path(), c.args);
    EXPECT_EQ(c.status, run.Status);
    EXPECT_EQ(0u, run.Out.find(c.out_starts)) << run.Out;
    EXPECT_EQ(0u, run.Err.find(c.err_starts)) << run.Err;
  }
}

}  // namespace
