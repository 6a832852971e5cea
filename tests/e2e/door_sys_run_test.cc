// Whole runs with DOOR.SYS as the door file (--door-sys), the plain file's
// place (--plain-prefix, or beside DOOR.SYS), and the values the door writes
// itself (--codes values), each file compared byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "display_expectations.h"
#include "example_board.h"
#include "host_runs.h"
#include "test_support.h"

namespace {

// A DOOR.SYS of `count` lines ending in `end`: the caller at level 20 from
// Harbor Falls, 4 uploads and 10 downloads, 45 minutes left, last on
// 12/01/26, 1536 KB up and 2048 KB down; `lines` replaces what they number.
std::string door_sys(int count, const std::string& end, std::map<int, std::string> lines = {}) {
  const std::map<int, std::string> usual = {{11, "Harbor Falls, ME"}, {15, "20"},
                                            {17, "12/01/26"},         {19, "45"},
                                            {28, "4"},                {29, "10"},
                                            {48, "1536"},             {49, "2048"}};
  lines.insert(usual.begin(), usual.end());  // keeps the lines given
  std::string bytes;
  for (int i = 1; i <= count; ++i)
    bytes += (lines.count(i) ? lines.at(i) : "x" + std::to_string(i)) + end;
  return bytes;
}

// The board's caller at level 20 with the ratio 1 to `ratio_downloads`
// (0 to 0 when `ratio_downloads` is negative).
CallerSummary member(int ratio_downloads) {
  CallerSummary caller = host_caller("20", "Member", "25", "60", "1", "5", ratio_downloads);
  if (ratio_downloads < 0) caller.RatioUploads = caller.RatioDownloads = 0;
  return caller;
}

// A board whose door file is `door_file` (under `name`, in the board
// directory), whose colour files go to colour/.
struct DoorSysBoard {
  TempDir Root{false};
  explicit DoorSysBoard(const std::string& door_file, const std::string& name = "DOOR.SYS") {
    std::filesystem::create_directories(std::filesystem::path(Root / name).parent_path());
    write_file(Root / name, door_file);
    write_file(Root / "vantrell.cfg", host_config("COLOUR\\"));
    std::filesystem::create_directories(Root / "colour");
  }
};

TEST(DoorSysRun, LineEndsLengthsAndCounts) {
  const std::string too_long(40000, 'x');
  const std::string lines_31_to_52 = door_sys(52, "\n").substr(door_sys(30, "\n").size());
  struct Case {
    const char* why;
    std::string bytes;
    std::vector<std::string> arguments;  // after --door-sys
    bool succeeds;
    int ratio_downloads;  // negative: 0 to 0
  };
  const Case cases[] = {
      {"52 LF lines", door_sys(52, "\n"), {}, true, 2},
      {"52 CR LF lines", door_sys(52, "\r\n"), {}, true, 2},
      {"52 lines ended by a lone CR", door_sys(52, "\r"), {}, true, 2},
      {"NULs among the bytes", std::string(3, '\0') + door_sys(52, std::string("\r\0\n", 3)), {},
       true, 2},
      {"ending at line 28", door_sys(28, "\r\n"), {}, false, 0},
      {"ending at line 29", door_sys(29, "\r\n"), {}, true, 2},
      {"ending at line 29 without its line end", door_sys(28, "\r\n") + "10", {}, true, 2},
      {"ending at line 49", door_sys(49, "\n"), {}, true, 2},
      {"ending at line 60", door_sys(60, "\n"), {}, true, 2},
      {"a line over 32767 bytes at 30, not read", door_sys(29, "\n") + too_long + "\n" +
           lines_31_to_52, {}, true, 2},
      {"a line over 32767 bytes at 30, read for the values",
       door_sys(29, "\n") + too_long + "\n" + lines_31_to_52, {"--codes", "values"}, false, 0},
      {"a line over 32767 bytes at 30, read for the kilobytes",
       door_sys(29, "\n") + too_long + "\n" + lines_31_to_52, {"--codes=pcboard"}, false, 0},
      {"a line over 32767 bytes at 53, never read", door_sys(52, "\n") + too_long + "\n",
       {"--codes", "pcboard"}, true, 2},
      {"counts over 16 bits, without --native", door_sys(52, "\r\n", {{28, "412"}, {29, "38950"}}),
       {}, true, 94},
      {"the largest counts", door_sys(52, "\r\n", {{28, "1"}, {29, "2147483647"}}), {}, true,
       2147483647},
      {"a negative upload count", door_sys(52, "\r\n", {{28, "-4"}, {29, "10"}}), {}, true, -1},
      {"a negative download count", door_sys(52, "\r\n", {{28, "4"}, {29, "-2147483648"}}), {},
       true, -1},
      {"zeros, as many hosts write them", door_sys(52, "\r\n", {{28, "0"}, {29, "0"}}), {}, true,
       -1},
      {"a count past 32 bits", door_sys(52, "\r\n", {{29, "2147483648"}}), {}, false, 0},
      {"a count below 32 bits", door_sys(52, "\r\n", {{28, "-2147483649"}}), {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DoorSysBoard board(c.bytes);
    const auto before = snapshot(board.Root.path());
    const ProgramRun run =
        run_program(VANTRELL_BINARY, plus({"--door-sys"}, c.arguments), board.Root.path());
    if (!c.succeeds) {
      expect_failure_writing_nothing(run, board.Root.path(), before);
      continue;
    }
    CodeSetRun codes{c.arguments, classic_codes(), false};
    if (!c.arguments.empty()) codes = {c.arguments, pcboard_codes("1536", "2048"), true};
    expect_host_run(run, board.Root.path(), before, member(c.ratio_downloads), "colour/20SEC.CLR",
                    "SEC.BBS", codes);
  }
}

// The plain file's place: beside DOOR.SYS as the door reached it, or where
// --plain-prefix says, read as line 9 of SFDOORS.DAT is (a DOS name, or a
// path of this system with --native). The colour file's: where line 3 of
// vantrell.cfg says, or --colour-prefix, read as that line is.
TEST(DoorSysRun, TheDisplayFilesPlaces) {
  struct Case {
    const char* why;
    std::string door_file;  // where it is written, in the board
    std::vector<std::string> arguments;
    std::string plain_file;
    std::string colour_file = "colour/20SEC.CLR";
  };
  const Case cases[] = {
      {"DOOR.SYS here", "door.sys", {"--door-sys"}, "SEC.BBS"},
      {"DOOR.SYS named by its path", "node1/DOOR.SYS", {"--door-sys", "--door-file",
                                                        "node1/DOOR.SYS"}, "node1/SEC.BBS"},
      {"DOOR.SYS in the directory named", "node1/Door.Sys", {"--door-sys", "--door-file=node1"},
       "node1/SEC.BBS"},
      {"the directory named with a trailing /", "node1/DOOR.SYS",
       {"--door-sys", "--door-file", "node1/"}, "node1/SEC.BBS"},
      {"a DOS prefix", "node1/DOOR.SYS",
       {"--door-sys", "--door-file", "node1", "--plain-prefix", "TEXT\\"}, "text/SEC.BBS"},
      {"a DOS prefix with a drive", "DOOR.SYS",
       {"--door-sys", "--plain-prefix=C:\\TEXT\\PLAIN", "--drive", "C=."}, "text/PLAINSEC.BBS"},
      {"a native prefix", "node1/DOOR.SYS",
       {"--door-sys", "--native", "--door-file", "node1", "--plain-prefix", "text/Plain-"},
       "text/Plain-SEC.BBS", "colour/20SEC.CLR"},
      // The directory DOOR.SYS was found in is a path as it stands, whatever
      // --drive maps.
      {"a directory named like a drive", "C:/DOOR.SYS",
       {"--door-sys", "--door-file", "C:/DOOR.SYS", "--drive", "C=text"}, "C:/SEC.BBS"},
      {"a directory whose name holds a backslash", "node\\1/DOOR.SYS",
       {"--door-sys", "--door-file", "node\\1/DOOR.SYS"}, "node\\1/SEC.BBS"},
      {"SFDOORS.DAT with a DOS prefix", "SFDOORS.DAT", {"--plain-prefix", "TEXT\\"},
       "text/SEC.BBS"},
      {"SFDOORS.DAT with a native prefix", "SFDOORS.DAT",
       {"--native", "--plain-prefix", "text/long name "}, "text/long name SEC.BBS"},
      {"a DOS colour prefix", "DOOR.SYS", {"--door-sys", "--colour-prefix", "TEXT\\"}, "SEC.BBS",
       "text/20SEC.CLR"},
      {"a DOS colour prefix with a drive", "DOOR.SYS",
       {"--door-sys", "--colour-prefix=C:\\TEXT\\COL", "--drive", "C=."}, "SEC.BBS",
       "text/COL20SEC.CLR"},
      {"both files in the node's directory", "node1/DOOR.SYS",
       {"--door-sys", "--native", "--door-file", "node1", "--colour-prefix", "node1/"},
       "node1/SEC.BBS", "node1/20SEC.CLR"},
      {"SFDOORS.DAT with native prefixes", "SFDOORS.DAT",
       {"--native", "--plain-prefix", "text/", "--colour-prefix", "text/long name "},
       "text/SEC.BBS", "text/long name 20SEC.CLR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const bool sfdoors = c.door_file == "SFDOORS.DAT";
    // SFDOORS.DAT's line 9 names a directory that is not there: only the
    // prefix can make the run succeed.
    std::vector<std::string> sfdoors_lines = split_lines(example_file("SFDOORS.DAT"));
    sfdoors_lines.at(8) = "NOWHERE\\";
    sfdoors_lines.at(11) = "4";
    sfdoors_lines.at(12) = "10";
    DoorSysBoard board(sfdoors ? join_lines(sfdoors_lines) : door_sys(52, "\r\n"), c.door_file);
    std::filesystem::create_directories(board.Root / "text");
    const auto before = snapshot(board.Root.path());
    expect_host_run(run_program(VANTRELL_BINARY, c.arguments, board.Root.path()),
                    board.Root.path(), before, member(2), c.colour_file, c.plain_file);
  }
}

// Under --codes values the door writes each value as the door file holds it,
// but for its control bytes: ESC, BEL, DEL and the rest are dropped, and a LF
// (or a CR after it) that SFDOORS.DAT holds inside a line never splits a line
// of either file; code page 437 characters stay. A line the file does not have
// gives nothing.
TEST(DoorSysRun, ValuesAsTheDoorFileHoldsThem) {
  std::vector<std::string> sfdoors_lines = split_lines(example_file("SFDOORS.DAT"));
  sfdoors_lines.at(8) = "";
  sfdoors_lines.at(6) = "52";
  sfdoors_lines.at(11) = "4";
  sfdoors_lines.at(12) = "10";
  std::string sfdoors_13;
  for (int i = 0; i < 13; ++i) sfdoors_13 += sfdoors_lines[i] + "\n";
  std::vector<std::string> sfdoors_31 = sfdoors_lines;
  sfdoors_31.resize(31);
  std::vector<std::string> sfdoors_controls = sfdoors_lines;
  sfdoors_controls.at(6) = "4\x1b" "5";
  sfdoors_controls.at(28) = "15\n36";  // a LF alone is a byte of the line
  sfdoors_controls.at(29) = "\a2048\x7f";
  sfdoors_controls.at(31) = "Harbor\n\rFalls\x1b[2J, ME \x8E";
  struct Case {
    const char* why;
    std::string door_file;
    std::string name;
    std::vector<std::string> arguments;
    // The values: level, minutes, town, last call, files and KB up, files and KB down.
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"DOOR.SYS of 52 lines", door_sys(52, "\n"), "DOOR.SYS", {"--door-sys"},
       {"20", "45", "Harbor Falls, ME", "12/01/26", "4", "1536", "10", "2048"}},
      {"DOOR.SYS of 48 lines", door_sys(48, "\n"), "DOOR.SYS", {"--door-sys"},
       {"20", "45", "Harbor Falls, ME", "12/01/26", "4", "1536", "10", ""}},
      {"DOOR.SYS of 29 lines", door_sys(29, "\r\n"), "DOOR.SYS", {"--door-sys"},
       {"20", "45", "Harbor Falls, ME", "12/01/26", "4", "", "10", ""}},
      {"DOOR.SYS's texts as read",
       door_sys(52, "\r\n", {{19, " 45 "}, {28, "+4"}, {29, "1E1"}, {11, ""}, {48, "&H10"}}),
       "DOOR.SYS", {"--door-sys"}, {"20", " 45 ", "", "12/01/26", "+4", "&H10", "1E1", "2048"}},
      {"SFDOORS.DAT of 34 lines", join_lines(sfdoors_lines), "SFDOORS.DAT", {},
       {"20", "52", "2048", "", "4", "37", "10", "9"}},
      {"SFDOORS.DAT of 31 lines, native", join_lines(sfdoors_31), "SFDOORS.DAT", {"--native"},
       {"20", "52", "", "", "4", "37", "10", "9"}},
      {"SFDOORS.DAT of 13 lines, native", sfdoors_13, "SFDOORS.DAT", {"--native"},
       {"20", "52", "", "", "4", "", "10", ""}},
      {"control bytes in SFDOORS.DAT", join_lines(sfdoors_controls), "SFDOORS.DAT", {},
       {"20", "45", "HarborFalls[2J, ME \x8E", "", "4", "1536", "10", "2048"}},
      {"control bytes in DOOR.SYS",
       door_sys(52, "\r\n", {{11, "Harbor Falls\x1b[5;1H, ME\a\x7f \x8E"}, {17, "\x1b[K12/01/26"},
                             {19, "4\x0e" "5"}, {48, "1536\x1b"}, {49, "\x1f" "2048"}}),
       "DOOR.SYS", {"--door-sys"},
       {"20", "45", "Harbor Falls[5;1H, ME \x8E", "[K12/01/26", "4", "1536", "10", "2048"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DoorSysBoard board(c.door_file, c.name);
    const auto before = snapshot(board.Root.path());
    const std::vector<std::string>& v = c.values;
    const CodeSetRun codes{{"--codes", "values"},
                           values_codes(true, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]),
                           true,
                           values_codes(false, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])};
    const ProgramRun run =
        run_program(VANTRELL_BINARY, plus(c.arguments, codes.Arguments), board.Root.path());
    expect_host_run(run, board.Root.path(), before, member(2), "colour/20SEC.CLR", "SEC.BBS",
                    codes);
  }
}

// Without --door-sys a DOOR.SYS beside SFDOORS.DAT changes nothing.
TEST(DoorSysRun, WithoutTheOptionSfdoorsDatAsBefore) {
  TempDir board(false);
  install_example(board);
  write_file(board / "DOOR.SYS", door_sys(52, "\r\n", {{15, "30"}}));
  const auto before = snapshot(board.path());
  expect_host_run(run_program(VANTRELL_BINARY, {}, board.path()), board.path(), before,
                  typical_caller(), "display/20SEC.CLR", "display/SEC.BBS");
}

// A door file named for the other layout is refused, not read by the wrong
// lines: DOOR.SYS read as SFDOORS.DAT would take the level from the city.
TEST(DoorSysRun, ADoorFileNamedForTheOtherLayoutFails) {
  struct Case {
    const char* why;
    std::string name;
    std::vector<std::string> arguments;
    std::string cause;
  };
  const Case cases[] = {
      {"DOOR.SYS without --door-sys", "DOOR.SYS", {"--door-file", "DOOR.SYS"},
       "DOOR.SYS is a DOOR.SYS, which the door reads only with --door-sys"},
      {"in another letter case, in a directory", "node/door.Sys",
       {"--native", "--door-file", "node/door.Sys"}, "node/door.Sys is a DOOR.SYS"},
      {"SFDOORS.DAT with --door-sys", "Sfdoors.dat", {"--door-sys", "--door-file", "./Sfdoors.dat"},
       "./Sfdoors.dat is an SFDOORS.DAT, and --door-sys reads a DOOR.SYS: run the door without "
       "--door-sys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DoorSysBoard board(door_sys(52, "\r\n"), c.name);
    TempDir logs(false);
    const std::string log = logs / "node.log";
    const auto before = snapshot(board.Root.path());
    expect_failure_writing_nothing(
        run_program(VANTRELL_BINARY, plus(c.arguments, {"--log", log}), board.Root.path()),
        board.Root.path(), before);
    EXPECT_NE(std::string::npos, read_file(log).value_or("").find("- failed: " + c.cause))
        << read_file(log).value_or("");
  }
}

}  // namespace
