/*
 * Checks the command-line parser and the choice of the plain file's place by running them on small
 * argument lists. The tests that walk a table of cases put the row's arguments or its description
 * into a SCOPED_TRACE, so a failure names the row it came from. Where a --drive value has to pass,
 * a temporary directory is made first, because the parser looks at the file system for it. Each
 * parse starts from fresh defaults, so no case affects the next.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Brackets keep an empty argument visible in a trace: -l with an empty value shows as [-l] [].
std::string joined(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& a : arguments) out += "[" + a + "] ";
  return out;
}

TEST(ParseCommandLine, NoArgumentsIsTheDoorAsItWas) {
  const CommandLine line = parse_command_line({});
  EXPECT_EQ("", line.UsageError);
  EXPECT_FALSE(line.Help || line.Version);
  const RunOptions& o = line.Options;
  EXPECT_EQ("", o.DoorFile);
  EXPECT_EQ(LineRule::kDos, o.DoorLines);
  EXPECT_EQ(NameRule::kDos, o.Names);
  EXPECT_EQ(CountRange::k16Bits, o.Counts);
  EXPECT_EQ(DisplayCodes::kClassic, o.Codes);
  EXPECT_EQ("", o.LogFile);
  EXPECT_EQ(ConsoleCharset::kByTerminal, o.ConsoleText);
  for (const std::string& drive : o.Drives) EXPECT_EQ("", drive);
}

TEST(ParseCommandLine, ReadsEachOptionAndItsValue) {
  TempDir tmp;
  // Both --drive values below must name existing directories. The relative srv/bbs does so only
  // when the test runs with tmp as its current directory.
  std::filesystem::create_directories(tmp / "srv/bbs");
  const std::string srv = tmp / "srv";
  // The options come in both forms, value attached with "=" and value as the next argument. The
  // second --native sets the same three fields again and is no fault.
  const CommandLine line = parse_command_line(
      {"--native", "--door-file", "-odd name", "--drive=c=" + srv, "--drive", "Z=srv/bbs",
       "--codes=pcboard", "--native", "--console", "utf8", "--log", "-node.log"});
  EXPECT_EQ("", line.UsageError);
  const RunOptions& o = line.Options;
  EXPECT_EQ("-odd name", o.DoorFile);  // a value may start with "-"
  EXPECT_EQ("-node.log", o.LogFile);
  EXPECT_EQ(LineRule::kNative, o.DoorLines);
  EXPECT_EQ(NameRule::kNative, o.Names);
  EXPECT_EQ(CountRange::k32Bits, o.Counts);
  EXPECT_EQ(DisplayCodes::kPcboard, o.Codes);
  EXPECT_EQ(ConsoleCharset::kUtf8, o.ConsoleText);
  // The lower-case c given above lands in the slot of C, and only the first "=" of --drive=c=...
  // ends the option's name.
  EXPECT_EQ(srv, o.Drives['C' - 'A']);
  EXPECT_EQ("srv/bbs", o.Drives['Z' - 'A']);  // used as given
  EXPECT_EQ("", o.Drives['D' - 'A']);

  EXPECT_EQ(DisplayCodes::kSynchronet, parse_command_line({"--codes", "synchronet"}).Options.Codes);
  EXPECT_EQ(DisplayCodes::kClassic, parse_command_line({"--codes", "classic"}).Options.Codes);
  EXPECT_EQ(ConsoleCharset::kCp437, parse_command_line({"--console=cp437"}).Options.ConsoleText);
  // The argument after --door-file is its value even when it looks like an option.
  const CommandLine door_file_help = parse_command_line({"--door-file", "--help"});
  EXPECT_FALSE(door_file_help.Help);
  EXPECT_EQ("--help", door_file_help.Options.DoorFile);
}

TEST(ParseCommandLine, UsageErrorsSayWhich) {
  TempDir tmp;
  write_file(tmp / "a-file", "");
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // Rows that look alike fail at different steps. --door-file has no argument after it, while
  // --door-file= has a value that is empty. For --drive, C:... and CD=... fail because the second
  // byte is not "=", 1=... because the first is no letter, and C= because nothing follows it. In
  // -nf the n is accepted as a flag and f finds no value, so the fault names -f alone. A fault on
  // a repeated option uses the spelling of the second one: -l a --log=b blames --log.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-N"}, "unknown option \"-N\""},
      {{"-native"}, "unknown option \"-a\" in \"-native\""},
      {{"--"}, "unknown option \"--\""},
      {{"node1"}, "unexpected argument \"node1\""},
      {{"--door-file"}, "--door-file needs a value"},
      {{"--door-file="}, "--door-file needs a non-empty value"},
      {{"--codes"}, "--codes needs a value"},
      {{"--log"}, "--log needs a value"},
      {{"--log="}, "--log needs a non-empty value"},
      {{"--log", "a", "--log=b"}, "--log given twice"},
      {{"--drive"}, "--drive needs a value"},
      {{"--native=yes"}, "--native takes no value"},
      {{"--door-file", "a", "--door-file", "b"}, "--door-file given twice"},
      {{"--codes", "classic", "--codes=classic"}, "--codes given twice"},
      {{"--codes", "wildcat"}, "--codes \"wildcat\": not one of classic, synchronet, pcboard, wwiv, mystic and values"},
      {{"--codes", "Synchronet"}, "not one of"},
      {{"--console"}, "--console needs a value"},
      {{"--console="}, "--console needs a non-empty value"},
      {{"--console", "cp437", "--console=utf8"}, "--console given twice"},
      {{"--console", "cp437", "--console", "cp437"}, "--console given twice"},
      {{"--console", "utf-8"}, "--console \"utf-8\": not one of cp437 and utf8"},
      {{"--console=CP437"}, "--console \"CP437\": not one of"},
      {{"--console", "--native"}, "--console \"--native\": not one of"},
      {{"--drive", "C:" + tmp.path()}, "not a drive letter, \"=\" and a directory"},
      {{"--drive", "CD=" + tmp.path()}, "not a drive letter"},
      {{"--drive", "1=" + tmp.path()}, "not a drive letter"},
      {{"--drive", "C="}, "not a drive letter"},
      {{"--drive", "C=" + tmp.path(), "--drive", "c=" + tmp.path()}, "--drive C: given twice"},
      {{"--drive", "C=" + (tmp / "missing")}, "not an existing directory"},
      {{"--drive", "C=" + (tmp / "a-file")}, "not an existing directory"},
      {{"--door-sys=yes"}, "--door-sys takes no value"},
      {{"--plain-prefix"}, "--plain-prefix needs a value"},
      {{"--plain-prefix="}, "--plain-prefix needs a non-empty value"},
      {{"--plain-prefix", "a/", "--plain-prefix=b/"}, "--plain-prefix given twice"},
      {{"--colour-prefix"}, "--colour-prefix needs a value"},
      {{"--colour-prefix="}, "--colour-prefix needs a non-empty value"},
      {{"--colour-prefix=a/", "--colour-prefix", "a/"}, "--colour-prefix given twice"},
      {{"--codes", "Values"}, "not one of"},
      // The short forms by the same rules, named as given.
      {{"-f"}, "-f needs a value"},
      {{"-nf"}, "-f needs a value"},
      {{"-l", ""}, "-l needs a non-empty value"},
      {{"-l", "a", "-lb"}, "-l given twice"},
      {{"--log", "a", "-l", "b"}, "-l given twice"},
      {{"-l", "a", "--log=b"}, "--log given twice"},
      {{"-f", "a", "--door-file", "b"}, "--door-file given twice"},
      {{"-c", "classic", "-cvalues"}, "-c given twice"},
      {{"-c", "wildcat"}, "-c \"wildcat\": not one of classic"},
      {{"-t", "utf-8"}, "-t \"utf-8\": not one of cp437 and utf8"},
      {{"-t", "cp437", "--console", "utf8"}, "--console given twice"},
      {{"-d", "C:" + tmp.path()}, "-d \"C:" + tmp.path() + "\": not a drive letter"},
      {{"-dC=" + tmp.path(), "--drive", "c=" + tmp.path()}, "--drive C: given twice"},
      {{"-d", "C=" + (tmp / "missing")}, "-d C=" + (tmp / "missing") + ": not an existing"},
      {{"-p", "a/", "--plain-prefix", "b/"}, "--plain-prefix given twice"},
      {{"-C", "a/", "-C", "b/"}, "-C given twice"},
      {{"-C"}, "-C needs a value"},
      {{"-s", "--door-sys=yes"}, "--door-sys takes no value"},
      // The first fault is the one told.
      {{"--bogus", "--door-file"}, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_NE(std::string::npos, line.UsageError.find(c.says)) << line.UsageError;
    EXPECT_EQ(std::string::npos, line.UsageError.find('\n'));
    EXPECT_FALSE(line.Help || line.Version);
  }
}

// Each short option is its long one: the value as the next argument or
// attached, flags alone or grouped.
TEST(ParseCommandLine, ShortOptionsAreTheLongOnes) {
  TempDir tmp;
  struct Case {
    std::vector<std::string> shorts;
    std::vector<std::string> longs;
  };
  // In -nsf the two flags come first and f takes the next argument; in -fns the f comes first, so
  // ns is the file's path and neither flag is set. An "=" after a short letter belongs to the
  // value, so -f=x has to match the long form with =x as a separate argument, not --door-file=x.
  const Case cases[] = {
      {{"-n"}, {"--native"}},
      {{"-f", "node1"}, {"--door-file", "node1"}},
      {{"-fnode1"}, {"--door-file=node1"}},
      {{"-f", "-n"}, {"--door-file", "-n"}},  // a value may start with "-"
      {{"-f", "=x"}, {"--door-file", "=x"}},
      {{"-f=x"}, {"--door-file", "=x"}},      // getopt keeps the "="
      {{"-d", "c=" + tmp.path()}, {"--drive", "c=" + tmp.path()}},
      {{"-dz=" + tmp.path()}, {"--drive=z=" + tmp.path()}},
      {{"-c", "values"}, {"--codes", "values"}},
      {{"-cpcboard"}, {"--codes=pcboard"}},
      {{"-t", "cp437"}, {"--console", "cp437"}},
      {{"-tutf8"}, {"--console=utf8"}},
      {{"-s"}, {"--door-sys"}},
      {{"-p", "node1/"}, {"--plain-prefix", "node1/"}},
      {{"-C", "%n"}, {"--colour-prefix", "%n"}},
      {{"-C%n"}, {"--colour-prefix=%n"}},
      {{"-l", "vantrell.log"}, {"--log", "vantrell.log"}},
      {{"-lvantrell.log"}, {"--log=vantrell.log"}},
      {{"-ns"}, {"--native", "--door-sys"}},
      {{"-sn"}, {"--door-sys", "--native"}},
      {{"-nsf", "node1"}, {"--native", "--door-sys", "--door-file", "node1"}},
      {{"-nfnode1"}, {"--native", "--door-file", "node1"}},
      {{"-fns"}, {"--door-file", "ns"}},  // the rest of the argument is the value
      {{"-n", "-s", "-C", "a/", "-c", "values", "-l", "x.log", "-t", "cp437", "-f", "n1"},
       {"--native", "--door-sys", "--colour-prefix", "a/", "--codes", "values", "--log", "x.log",
        "--console", "cp437", "--door-file", "n1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.shorts));
    const CommandLine s = parse_command_line(c.shorts);
    const CommandLine l = parse_command_line(c.longs);
    // The long form is the yardstick, so a fault in it ends the test; comparing two failed parses
    // would prove nothing.
    ASSERT_EQ("", l.UsageError);
    EXPECT_EQ("", s.UsageError);
    const RunOptions& a = s.Options;
    const RunOptions& b = l.Options;
    // Every field of RunOptions is compared by hand: a new one has to be added here, or a short
    // option that sets it wrongly goes unseen.
    EXPECT_EQ(b.DoorFile, a.DoorFile);
    EXPECT_EQ(b.DoorLines, a.DoorLines);
    EXPECT_EQ(b.Names, a.Names);
    EXPECT_EQ(b.Drives, a.Drives);
    EXPECT_EQ(b.Codes, a.Codes);
    EXPECT_EQ(b.Counts, a.Counts);
    EXPECT_STREQ(b.DoorLayout.Name, a.DoorLayout.Name);
    EXPECT_EQ(b.PlainPrefix, a.PlainPrefix);
    EXPECT_EQ(b.ColourPrefix, a.ColourPrefix);
    EXPECT_EQ(b.ConsoleText, a.ConsoleText);
    EXPECT_EQ(b.LogFile, a.LogFile);
  }
}

TEST(ParseCommandLine, HelpOrVersionAnywhereWins) {
  struct Case {
    std::vector<std::string> arguments;
    bool help, version;
  };
  // In -x -h a fault comes before the request for help: the scan goes on and the fault is cleared
  // at the end. In -nV the V is reached after the flag n, but in -f-h the f takes the rest, so -h
  // is a path. With both --help and --version given, the first of the two wins.
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"--version"}, false, true},
      {{"--native", "--bogus", "--version"}, false, true},
      {{"--door-file", "a", "--door-file", "b", "--help"}, true, false},
      {{"--version", "--help"}, false, true},
      {{"--help", "--version"}, true, false},
      {{"--codes", "--version"}, false, false},  // a value, then nothing more: no version
      {{"-h"}, true, false},
      {{"-V"}, false, true},
      {{"-x", "-h"}, true, false},
      {{"-nV"}, false, true},
      {{"-V", "--help"}, false, true},
      {{"-c", "-V"}, false, false},  // a value
      {{"-f-h"}, false, false},      // a value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(c.help, line.Help);
    EXPECT_EQ(c.version, line.Version);
    // The rows with neither set are left out, because they differ: -f-h is a door file path
    // without a fault, while -c -V is an unknown code name.
    if (c.help || c.version) {
      EXPECT_EQ("", line.UsageError);
    }
  }
}

// --door-sys reads DOOR.SYS as --native reads a door file, and leaves the
// display names as they are; given twice it is harmless.
TEST(ParseCommandLine, DoorSysAndPlainPrefix) {
  // The prefix starts with "-" to show that it is taken as the value of the option before it and
  // not read as short options.
  const CommandLine line =
      parse_command_line({"--door-sys", "--plain-prefix", "-/srv/text/", "--door-sys"});
  EXPECT_EQ("", line.UsageError);
  const RunOptions& o = line.Options;
  EXPECT_STREQ("door.sys", o.DoorLayout.Name);
  EXPECT_EQ(LineRule::kNative, o.DoorLines);
  EXPECT_EQ(CountRange::k32Bits, o.Counts);
  EXPECT_EQ(NameRule::kDos, o.Names);
  EXPECT_EQ("-/srv/text/", o.PlainPrefix);
  EXPECT_EQ(DisplayCodes::kValues, parse_command_line({"--codes=values"}).Options.Codes);
  EXPECT_EQ(DisplayCodes::kWwiv, parse_command_line({"--codes", "wwiv"}).Options.Codes);
  EXPECT_EQ(DisplayCodes::kMystic, parse_command_line({"--codes", "mystic"}).Options.Codes);
  EXPECT_STREQ("sfdoors.dat", parse_command_line({"--native"}).Options.DoorLayout.Name);
  EXPECT_EQ(NameRule::kNative,
            parse_command_line({"--native", "--door-sys"}).Options.Names);
}

TEST(PlainPlace, PrefixAndNameRuleForEachDoorFile) {
  TempDir tmp;
  // Only the directory is made. node1/DOOR.SYS is never created, so that row must give its prefix
  // without the file being there.
  std::filesystem::create_directories(tmp / "node1");
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
    std::string prefix;
    NameRule names;
  };
  // A given prefix wins for both door files and follows the run's name rule, so --native turns
  // kDos into kNative there. Without one, SFDOORS.DAT uses its line under that same rule, and
  // DOOR.SYS uses its directory under kSystemPath; for a door file in the current directory that
  // is the empty prefix.
  const Case cases[] = {
      {"SFDOORS.DAT: line 9, a DOS name", {}, "LINE9\\", NameRule::kDos},
      {"SFDOORS.DAT under --native", {"--native"}, "LINE9\\", NameRule::kNative},
      {"SFDOORS.DAT with a prefix", {"--plain-prefix", "C:\\TEXT\\"}, "C:\\TEXT\\",
       NameRule::kDos},
      // The door file's own directory is a path as it stands: no --drive applies.
      {"DOOR.SYS here", {"--door-sys"}, "", NameRule::kSystemPath},
      {"DOOR.SYS named", {"--door-sys", "--door-file", "node1/DOOR.SYS"}, "node1/",
       NameRule::kSystemPath},
      {"DOOR.SYS in a directory", {"--door-sys", "--door-file", "node1"}, "node1/",
       NameRule::kSystemPath},
      {"DOOR.SYS with a DOS prefix", {"--door-sys", "--plain-prefix", "C:\\TEXT\\"},
       "C:\\TEXT\\", NameRule::kDos},
      {"DOOR.SYS with a native prefix", {"--door-sys", "--native", "--plain-prefix", "/srv/"},
       "/srv/", NameRule::kNative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandLine line = parse_command_line(c.arguments);
    ASSERT_EQ("", line.UsageError);
    // Each row gets the same door-file line, so a DOOR.SYS row that returned it would show that
    // the line was not ignored.
    const PlainPlace place = plain_place(line.Options, "LINE9\\");
    EXPECT_EQ(c.prefix, place.Prefix);
    EXPECT_EQ(c.names, place.Names);

  }
}

TEST(ParseCommandLine, OperandsOnlyWhereAllowed) {
  // The operand is accepted with an option after it; the limit of 1 replaces the default of 0,
  // under which node1 is a fault above.
  const CommandLine one = parse_command_line({"board", "--native"}, 1);
  EXPECT_EQ("", one.UsageError);
  EXPECT_EQ(std::vector<std::string>{"board"}, one.Operands);
  // board fills the one place, so other finds Operands.size() at 1, no longer below the limit, and
  // becomes an unexpected argument.
  EXPECT_NE("", parse_command_line({"board", "other"}, 1).UsageError);
}

}  // namespace
