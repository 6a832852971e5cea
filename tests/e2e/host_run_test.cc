// Runs the built door on the door files of today's hosts, laid out in a
// scratch tree the way each host lays out its board, with the command line the
// README gives for that host, and compares everything it leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "host_runs.h"
#include "base/cp437.h"
#include "test_support.h"

namespace {

TEST(HostFixtures, AreTheHostsBytes) {
  const std::string linux_file = fixture("synchronet-linux.SFDOORS.DAT");
  EXPECT_EQ(std::string::npos, linux_file.find('\r'));
  EXPECT_EQ(32u, lines_ending_in(linux_file, "\n").size());
  EXPECT_EQ("/sbbs/node1/", lines_ending_in(linux_file, "\n").at(8));
  EXPECT_EQ("38950", lines_ending_in(linux_file, "\n").at(12));

  const std::string windows_file = fixture("synchronet-windows.SFDOORS.DAT");
  EXPECT_EQ(32u, lines_ending_in(windows_file, "\r\n").size());
  EXPECT_EQ(lines_ending_in(windows_file, "\n").size(), lines_ending_in(windows_file, "\r\n").size());
  EXPECT_EQ("C:\\sbbs\\node2\\", lines_ending_in(windows_file, "\r\n").at(8));

  const std::vector<std::string> icy = lines_ending_in(fixture("icy-board.SFDOORS.DAT"), "\r\n");
  ASSERT_EQ(39u, icy.size());
  EXPECT_EQ("C:\\SFBBS\\", icy[8]);
  EXPECT_EQ("\x46\x41\x4C\x53\xC8\xA8", icy[16]);
  EXPECT_EQ("\x46\x41\x4C\x53\xC8\xA8", icy[17]);
  EXPECT_EQ((std::vector<std::string>{"3600", "FALSE", "FALSE", "32767", "1", "1000", "00-00-80"}),
            std::vector<std::string>(icy.begin() + 32, icy.end()));
}

// Synchronet on Linux, installed at ROOT/opt/synchronet: the door's start-up
// directory xtrn/vantrell holds vantrell.cfg, the drop file is in the node
// directory, line 9 names that directory natively. The recipe (%n is the node
// directory; a full path to the file works as well):
//   vantrell --native --door-file %n --codes synchronet --console cp437
TEST(HostRun, SynchronetOnLinux) {
  struct Case {
    const char* why;
    std::string drop_file;  // the name Synchronet gives it
    bool directory_given;   // --door-file names the node directory (%n) instead
  };
  const Case cases[] = {
      {"SFDOORS.DAT, its full path", "SFDOORS.DAT", false},
      {"the lower-case option", "sfdoors.dat", false},
      {"the node directory", "SFDOORS.DAT", true},
  };
  for (const Case& c : cases) {
    for (const CodeSetRun& codes : code_set_runs("18230", "1702440")) {
      SCOPED_TRACE(c.why);
      SCOPED_TRACE(codes.Arguments.empty() ? "--codes not given" : codes.Arguments.back());
      TempDir tmp(false);
      const std::string board = tmp / "opt/synchronet";
      // The host writes its own path on line 9: the fixture's board moved here.
      std::vector<std::string> lines =
          lines_ending_in(fixture("synchronet-linux.SFDOORS.DAT"), "\n");
      lines.at(8) = board + "/node1/";
      std::string door_file;
      for (const std::string& line : lines) door_file += line + "\n";
      write_file(board + "/node1/" + c.drop_file, door_file);
      std::filesystem::create_directories(board + "/node2");
      std::filesystem::create_directories(board + "/text/vantrell");
      write_file(board + "/xtrn/vantrell/vantrell.cfg", host_config(board + "/text/vantrell/"));
      const auto before = snapshot(tmp.path());

      const std::string door_file_argument =
          c.directory_given ? board + "/node1/" : board + "/node1/" + c.drop_file;
      const ProgramRun run =
          run_program(VANTRELL_BINARY,
                      plus({"--native", "--door-file", door_file_argument, "--console", "cp437"},
                           codes.Arguments),
                      board + "/xtrn/vantrell");
      // 38950 downloads over 412 uploads.
      CallerSummary caller = host_caller("50", "Long-time Member", "100", "90", "1", "100", 94);
      caller.UploadCount = 412;
      caller.DownloadCount = 38950;
      expect_host_run(run, tmp.path(), before, caller, "opt/synchronet/text/vantrell/50SEC.CLR",
                      "opt/synchronet/node1/SEC.BBS", codes);
    }
  }
}

// Without --native the same board fails as it did before the options: the
// door file's LF line ends are data, it has 32 lines, its path holds long
// names, its counts pass 16 bits.
TEST(HostRun, SynchronetOnLinuxWithoutNativeFailsAsBefore) {
  TempDir tmp(false);
  const std::string board = tmp / "opt/synchronet";
  write_file(board + "/node1/SFDOORS.DAT", fixture("synchronet-linux.SFDOORS.DAT"));
  write_file(board + "/xtrn/vantrell/SFDOORS.DAT", fixture("synchronet-linux.SFDOORS.DAT"));
  std::filesystem::create_directories(board + "/text/vantrell");
  write_file(board + "/xtrn/vantrell/vantrell.cfg", host_config(board + "/text/vantrell/"));
  const auto before = snapshot(tmp.path());
  expect_failure_writing_nothing(run_program(VANTRELL_BINARY, {}, board + "/xtrn/vantrell"),
                                 tmp.path(), before);
  expect_failure_writing_nothing(
      run_program(VANTRELL_BINARY, {"--door-file", board + "/node1/SFDOORS.DAT"},
                  board + "/xtrn/vantrell"),
      tmp.path(), before);
}

// Synchronet on Windows, board at C:\sbbs: the same 32 lines with CR LF and
// Windows paths. Here drive C is a directory of the scratch tree, given with
// --drive; on Windows the recipe is:
//   vantrell.exe --native --door-file %n --codes synchronet --console cp437
TEST(HostRun, SynchronetOnWindows) {
  for (const CodeSetRun& codes : code_set_runs("2210", "19874")) {
    SCOPED_TRACE(codes.Arguments.empty() ? "--codes not given" : codes.Arguments.back());
    TempDir tmp(false);
    const std::string drive_c = tmp / "c";
    write_file(drive_c + "/sbbs/node2/SFDOORS.DAT", fixture("synchronet-windows.SFDOORS.DAT"));
    std::filesystem::create_directories(drive_c + "/sbbs/node1");
    std::filesystem::create_directories(drive_c + "/sbbs/text/vantrell");
    write_file(drive_c + "/sbbs/xtrn/vantrell/vantrell.cfg", host_config("C:\\sbbs\\text\\vantrell\\"));
    const auto before = snapshot(tmp.path());
    const ProgramRun run = run_program(
        VANTRELL_BINARY,
        plus({"--native", "--door-file", drive_c + "/sbbs/node2/SFDOORS.DAT", "--drive",
              "C=" + drive_c},
             codes.Arguments),
        drive_c + "/sbbs/xtrn/vantrell");
    // 87 downloads over 12 uploads.
    expect_host_run(run, tmp.path(), before, host_caller("20", "Member", "25", "60", "1", "5", 7),
                    "c/sbbs/text/vantrell/20SEC.CLR", "c/sbbs/node2/SEC.BBS", codes);
  }
}

// The command lines of the Synchronet kit's install-xtrn.ini files, as
// Synchronet runs them: %n is the node directory (with its "/"), %s the door's
// directory, where it runs beside vantrell.cfg. Two callers of one level on
// two nodes, one after the other, with the drop files Synchronet wrote for two
// such callers who chose the door 0.1 seconds apart: each node's directory gets
// both files of its own caller (the ratio, the one value the door writes
// itself under synchronet, differs) and the other node's files stay as they
// were. vantrell.cfg names a colour prefix shared by every node, which the
// command line replaces.
TEST(HostRun, SynchronetKitCommandLinesKeepEachNodesFiles) {
  std::vector<std::string> command_lines;
  for (const char* ini : {"install-xtrn.ini", "windows/install-xtrn.ini"}) {
    const std::optional<std::string> text =
        read_file(std::string(VANTRELL_FIXTURES_DIR) + "/../../kits/synchronet/" + ini);
    ASSERT_TRUE(text.has_value()) << ini;
    for (const std::string& line : lines_ending_in(*text, "\n")) {
      for (const std::string key : {"cmd = ", ";cmd = "})
        if (line.rfind(key, 0) == 0) command_lines.push_back(line.substr(key.size()));
    }
  }
  ASSERT_EQ(4u, command_lines.size());
  const CodeSetRun synchronet = {{}, synchronet_codes(), true};
  for (const std::string& command_line : command_lines) {
    SCOPED_TRACE(command_line);
    TempDir tmp(false);
    const std::string board = tmp / "opt/synchronet";
    std::filesystem::create_directories(board + "/text/vantrell");
    write_file(board + "/xtrn/vantrell/vantrell.cfg", host_config(board + "/text/vantrell/"));
    struct Caller {
      const char* node;
      const char* drop_file;
      int uploads, downloads, ratio;
    };
    for (const Caller& c : {Caller{"node1", "synchronet-linux-ann.SFDOORS.DAT", 3, 900, 300},
                            Caller{"node2", "synchronet-linux-ben.SFDOORS.DAT", 40, 80, 2}}) {
      SCOPED_TRACE(c.node);
      const std::string node_dir = board + "/" + c.node + "/";
      // The host writes its own node directory on line 9: moved here.
      std::vector<std::string> lines = lines_ending_in(fixture(c.drop_file), "\n");
      ASSERT_EQ(32u, lines.size());
      lines.at(8) = node_dir;
      std::string door_file;
      for (const std::string& line : lines) door_file += line + "\n";
      write_file(node_dir + "SFDOORS.DAT", door_file);
      auto before = snapshot(tmp.path());

      std::vector<std::string> arguments;
      std::size_t start = command_line.find(' ') + 1;  // after the door's own path
      for (std::size_t end; start != std::string::npos; start = end == std::string::npos ? end : end + 1) {
        end = command_line.find(' ', start);
        const std::string argument = command_line.substr(start, end - start);
        arguments.push_back(argument == "%n" ? node_dir : argument);
      }
      const ProgramRun run = run_program(VANTRELL_BINARY, arguments, board + "/xtrn/vantrell");
      const std::string log = "opt/synchronet/xtrn/vantrell/vantrell.log";
      if (command_line.find(" -l vantrell.log") != std::string::npos) {
        const std::map<std::string, std::string> after = snapshot(tmp.path());
        ASSERT_EQ(1u, after.count(log));
        // The door names the file as its system does (vantrell.exe with a backslash).
        const std::string& line = after.at(log);
        EXPECT_TRUE(line.find(std::string(c.node) + "/50SEC.CLR, ") != std::string::npos ||
                    line.find(std::string(c.node) + "\\50SEC.CLR, ") != std::string::npos)
            << line;
        before[log] = after.at(log);
      }
      CallerSummary caller = host_caller("50", "Long-time Member", "100", "90", "1", "100", c.ratio);
      caller.UploadCount = c.uploads;
      caller.DownloadCount = c.downloads;
      expect_host_run(run, tmp.path(), before, caller,
                      "opt/synchronet/" + std::string(c.node) + "/50SEC.CLR",
                      "opt/synchronet/" + std::string(c.node) + "/SEC.BBS", synchronet);
    }
  }
}

// Icy Board: the door runs in its own directory with the drop file beside
// it, for every node, and line 9 is always C:\SFBBS\. The recipe gives each
// node a door entry and a directory of its own:
//   vantrell --native --codes pcboard --plain-prefix DIR/NODE/ --colour-prefix DIR/NODE/
//            --console cp437
// Node 2's run leaves node 1's files as they were.
TEST(HostRun, IcyBoard) {
  const std::optional<std::string> hosts =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/../../docs/hosts.md");
  ASSERT_TRUE(hosts.has_value());
  EXPECT_NE(std::string::npos,
            hosts->find("    vantrell --native --codes pcboard --plain-prefix /srv/icy/NODE/ "
                        "--colour-prefix /srv/icy/NODE/ --console cp437\n"));
  for (const CodeSetRun& codes : code_set_runs("1533", "40960")) {
    SCOPED_TRACE(codes.Arguments.empty() ? "--codes not given" : codes.Arguments.back());
    TempDir tmp(false);
    const std::string icy = tmp / "icy";
    write_file(icy + "/doors/vantrell/SFDOORS.DAT", fixture("icy-board.SFDOORS.DAT"));
    write_file(icy + "/doors/vantrell/vantrell.cfg", host_config("C:\\SFBBS\\"));
    for (const std::string node : {"1", "2"}) {
      SCOPED_TRACE("node " + node);
      std::filesystem::create_directories(icy + "/" + node);
      const auto before = snapshot(tmp.path());
      const std::string place = icy + "/" + node + "/";
      const ProgramRun run = run_program(
          VANTRELL_BINARY,
          plus({"--native", "--plain-prefix", place, "--colour-prefix", place, "--console",
                "cp437"},
               codes.Arguments),
          icy + "/doors/vantrell");
      // 300 downloads over 25 uploads; level 110 has no enforced ratio.
      expect_host_run(run, tmp.path(), before,
                      host_caller("110", "Co-Sysop", "500", "240", "0", "", 12),
                      "icy/" + node + "/110SEC.CLR", "icy/" + node + "/SEC.BBS", codes);
    }
  }
}

// A host that writes the 34-line CR LF file needs no option: the example
// board, run with none, as before.
TEST(HostRun, ThirtyFourLineDoorFileNeedsNoOption) {
  TempDir board(false);
  install_example(board);
  const auto before = snapshot(board.path());
  expect_host_run(run_program(VANTRELL_BINARY, {}, board.path()), board.path(), before,
                  typical_caller(), "display/20SEC.CLR", "display/SEC.BBS");
}

// The 34-line file read with --native, names in DOS form: the same two files.
TEST(HostRun, NativeOnTheExampleBoardWritesTheSameFiles) {
  TempDir board(false);
  install_example(board);
  const auto before = snapshot(board.path());
  expect_host_run(run_program(VANTRELL_BINARY, {"--native", "--door-file", "."}, board.path()),
                  board.path(), before, typical_caller(), "display/20SEC.CLR", "display/SEC.BBS");
}

// The lines the door reads of each DOOR.SYS fixture, as each host fills them.
TEST(HostFixtures, DoorSysAsEachHostWritesIt) {
  struct Case {
    const char* fixture;
    const char* end;
    std::size_t lines;
    // Lines 11, 15, 17, 19, 28, 29, 48, 49.
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {"synchronet-linux.DOOR.SYS", "\n", 52,
       {"Harbor Falls, ME", "50", "01/03/27", "239", "412", "38950", "18230", "1702440"}},
      {"wwiv.DOOR.SYS", "\n", 52,
       {"Tidewater, VA", "20", "12/19/26", "18", "1200", "50000", "40960", "1536000"}},
      {"mystic.DOOR.SYS", "\r\n", 52,
       {"Lowell, MA", "50", "12/20/26", "45", "75", "900", "5120", "88000"}},
      {"enigma.DOOR.SYS", "\r\n", 52, {"Anywhere", "10", "01/03/27", "256", "0", "0", "12", "345"}},
      {"talisman.DOOR.SYS", "\r\n", 52,
       {"Somewhere, The World", "20", "01-01-1971", "999", "0", "0", "0", "0"}},
      {"magicka.DOOR.SYS", "\r\n", 52,
       {"Harbor Town, NS", "50", "01-01-1971", "77", "0", "0", "0", "0"}},
      {"vision3.DOOR.SYS", "\r\n", 52,
       {"Amberton, OR", "20", "01-01-1971", "255", "0", "0", "0", "0"}},
      {"vision3.node2.DOOR.SYS", "\r\n", 52,
       {"Brindle Bay, ME", "20", "01-01-1971", "255", "0", "0", "0", "0"}},
      {"envy.DOOR.SYS", "\r\n", 52,
       {"Tidewater, VA", "25", "01-01-1971", "180", "0", "0", "0", "0"}},
      // One line early from line 5 on: line 11 is its phone, 15 the total
      // calls, 28 and 29 the downloads and today's KB, 48 the KB downloaded.
      {"icy-board.DOOR.SYS", "\r\n", 51,
       {"207-555-0142", "1187", "14400", "GR", "300", "640", "40960", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = fixture(c.fixture);
    const std::vector<std::string> lines = lines_ending_in(bytes, c.end);
    ASSERT_EQ(c.lines, lines.size());
    EXPECT_EQ(lines_ending_in(bytes, "\n").size(), lines.size());  // one line end throughout
    std::vector<std::string> read;
    for (int line : {11, 15, 17, 19, 28, 29, 48, 49}) read.push_back(lines.at(line - 1));
    EXPECT_EQ(c.read, read);
  }
  const std::vector<std::string> icy = lines_ending_in(fixture("icy-board.DOOR.SYS"), "\r\n");
  EXPECT_EQ("Zo\xC3\xAB Marsh", icy.at(8));  // UTF-8
  EXPECT_EQ("110", icy.at(13));                // the level
  const std::vector<std::string> renegade = lines_ending_in(fixture("renegade.SFDOORS.DAT"), "\r\n");
  ASSERT_EQ(33u, renegade.size());
  EXPECT_EQ((std::vector<std::string>{"50", "30", "480"}),
            std::vector<std::string>(renegade.begin() + 10, renegade.begin() + 13));
}

// Maximus NG's Door.Sys, as the real host wrote it for a caller with ANSI and
// one without: 31 lines, LF alone, so there are no kilobytes (lines 48, 49).
TEST(HostFixtures, MaximusNgDoorSys) {
  struct Case {
    const char* fixture;
    std::vector<std::string> read;  // lines 10, 11, 15, 17, 19, 20, 28, 29, 31
  };
  const Case cases[] = {
      {"maximus.DOOR.SYS",
       {"Alice Harbor", "Harbor Town", "20", "01/01/90", "60", "GR", "0", "0", "9999"}},
      {"maximus.no-ansi.DOOR.SYS",
       {"Tom Plain", "Tinplate Falls", "10", "01/01/90", "45", "NG", "0", "0", "9999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = fixture(c.fixture);
    EXPECT_EQ(std::string::npos, bytes.find('\r'));
    const std::vector<std::string> lines = lines_ending_in(bytes, "\n");
    ASSERT_EQ(31u, lines.size());
    EXPECT_EQ('\n', bytes.back());
    std::vector<std::string> read;
    for (int line : {10, 11, 15, 17, 19, 20, 28, 29, 31}) read.push_back(lines.at(line - 1));
    EXPECT_EQ(c.read, read);
  }
}

// What the real Maximus NG passed to its callers when they pressed the kit's
// key (tests/fixtures/hosts/maximus.*-caller): the door's console (through
// Maximus's pseudo-terminal, which sends each LF as CR LF), then the file the
// kit shows. The door run today on the same Door.Sys, with the start script's
// command line and the board's vantrell.cfg (the example's), writes those
// very bytes: the colour file for the caller with ANSI, the plain file for
// the caller without.
TEST(HostRun, MaximusNgCallersWereShownWhatTheDoorWrites) {
  struct Case {
    const char* door_sys;
    const char* caller;
    const char* shown;
  };
  const Case cases[] = {
      {"maximus.DOOR.SYS", "maximus.ansi-caller", "20SEC.CLR"},
      {"maximus.no-ansi.DOOR.SYS", "maximus.no-ansi-caller", "SEC.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    TempDir tmp(false);
    const std::string node = tmp / "var/max/run/tmp/node01/";
    write_file(node + "Door.Sys", fixture(c.door_sys));
    write_file(tmp / "var/max/doors/vantrell/vantrell.cfg", example_file("vantrell.cfg"));
    const ProgramRun run = run_program(VANTRELL_BINARY,
                                       {"--native", "--door-sys", "--door-file", node, "--codes",
                                        "values", "--colour-prefix", node, "--console", "cp437"},
                                       tmp / "var/max/doors/vantrell");
    ASSERT_EQ(0, run.Status) << run.Out;
    std::string console;
    for (char byte : run.Out) console += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    const std::string seen = fixture(c.caller);
    const std::size_t at = seen.find(console);
    ASSERT_NE(std::string::npos, at) << visible(seen);
    const std::optional<std::string> shown = read_file(node + c.shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(at + console.size(), seen.find(*shown, at)) << visible(seen.substr(at + console.size()));
    EXPECT_EQ(std::string::npos, seen.find("FILE NOT FOUND"));
  }
}

// A host's recipe: the command line docs/hosts.md gives, the board as the host
// lays it out under the scratch root, and the two files the caller is shown.
struct HostRecipe {
  const char* host;
  const char* fixture;
  std::string command;       // as docs/hosts.md gives it
  std::string drop_file;     // where the host writes the fixture
  std::string drop_code;     // what %R, %n or DROPDIR stands for, under the root
  std::string start_up;      // where the host starts the door, beside vantrell.cfg
  std::string colour_prefix;  // vantrell.cfg line 3; a path of this system under the root
                              // unless it starts with C:
  std::vector<std::string> directories;  // made by the sysop beforehand
  CallerSummary caller;
  std::string colour_file, plain_file;
  ExpectedCodes colour_codes, plain_codes;
};

CallerSummary with_counts(CallerSummary caller, int uploads, int downloads) {
  caller.UploadCount = uploads;
  caller.DownloadCount = downloads;
  if (uploads < 1 || downloads < 1) caller.RatioUploads = caller.RatioDownloads = 0;
  return caller;
}

std::vector<HostRecipe> host_recipes() {
  const CallerSummary member = host_caller("20", "Member", "25", "60", "1", "5", 0);
  const CallerSummary long_time = host_caller("50", "Long-time Member", "100", "90", "1", "100", 0);
  const CallerSummary new_caller = host_caller("10", "New caller", "5", "30", "0", "", 0);
  auto ratio = [](CallerSummary caller, int uploads, int downloads) {
    caller.RatioDownloads = downloads / uploads;
    return with_counts(caller, uploads, downloads);
  };
  return {
      // WWIV runs the kit's start script in the BBS root on %R, the node's
      // door.sys; the script gives the door that file ("$door_sys") and its
      // directory with the trailing / ("$node_dir"), which gets both files.
      {"WWIV", "wwiv.DOOR.SYS",
       "/usr/bin/vantrell --native --door-sys --door-file \"$door_sys\" --codes wwiv "
       "--colour-prefix \"$node_dir\" --console cp437 \"$@\"",
       "home/wwiv/e/1/temp/door.sys", "home/wwiv/e/1/temp/door.sys", "home/wwiv",
       "/home/wwiv/gfiles/", {"home/wwiv/gfiles"}, ratio(member, 1200, 50000),
       "home/wwiv/e/1/temp/20SEC.CLR", "home/wwiv/e/1/temp/SEC.BBS", wwiv_codes(),
       wwiv_codes()},
      // Mystic on Windows: drive C is a directory of the scratch tree.
      {"Mystic", "mystic.DOOR.SYS",
       "vantrell --door-sys --door-file DROPDIR --codes mystic --console cp437",
       "c/mystic/temp1/DOOR.SYS", "c/mystic/temp1", "c/mystic/doors/vantrell",
       "C:\\MYSTIC\\TEXT\\VANTRELL\\", {"c/mystic/text/vantrell"}, ratio(long_time, 75, 900),
       "c/mystic/text/vantrell/50SEC.CLR", "c/mystic/temp1/SEC.BBS", mystic_codes(),
       mystic_codes()},
      // ENiGMA½ expands {dropFilePath} and {dropFileDir} (without its last
      // "/"); both files go in the node's drop directory.
      {"ENiGMA\xC2\xBD", "enigma.DOOR.SYS",
       "/usr/bin/vantrell --native --door-sys --door-file {dropFilePath} --colour-prefix "
       "{dropFileDir}/ --codes values --console cp437 --log /opt/enigma/logs/vantrell.log",
       "opt/enigma/drop/node1/DOOR.SYS", "opt/enigma/drop/node1", "opt/enigma/doors/vantrell",
       "/opt/enigma/doors/vantrell/", {"opt/enigma/logs"}, with_counts(new_caller, 0, 0),
       "opt/enigma/drop/node1/10SEC.CLR", "opt/enigma/drop/node1/SEC.BBS",
       values_codes(true, "10", "256", "Anywhere", "01/03/27", "0", "12", "0", "345"),
       values_codes(false, "10", "256", "Anywhere", "01/03/27", "0", "12", "0", "345")},
      // The values hosts put both files in a directory of the caller's node;
      // line 3 of vantrell.cfg names one that is not used.
      {"Talisman", "talisman.DOOR.SYS",
       "vantrell --native --door-sys --door-file DROPDIR --codes values --colour-prefix DROPDIR/ "
       "--console cp437",
       "opt/talisman/temp/2/DOOR.SYS", "opt/talisman/temp/2", "opt/talisman/doors/vantrell",
       "/opt/talisman/gfiles/vantrell/", {"opt/talisman/gfiles/vantrell"},
       with_counts(member, 0, 0), "opt/talisman/temp/2/20SEC.CLR",
       "opt/talisman/temp/2/SEC.BBS",
       values_codes(true, "20", "999", "Somewhere, The World", "01-01-1971", "0", "0", "0", "0"),
       values_codes(false, "20", "999", "Somewhere, The World", "01-01-1971", "0", "0", "0", "0")},
      // Magicka runs the kit's start script, which gives the door the node's
      // directory ("$node") for the drop file and for both display files: the
      // colour prefix of vantrell.cfg is not used.
      {"Magicka", "magicka.DOOR.SYS",
       "/usr/bin/vantrell --native --door-sys --door-file \"$node\" --codes values --colour-prefix "
       "\"$node\" --console cp437",
       "opt/magicka/node1/door.sys", "opt/magicka/node1", "opt/magicka/doors/vantrell",
       "/opt/magicka/ansis/vantrell/", {"opt/magicka/ansis/vantrell"},
       with_counts(long_time, 0, 0), "opt/magicka/node1/50SEC.CLR", "opt/magicka/node1/SEC.BBS",
       values_codes(true, "50", "77", "Harbor Town, NS", "01-01-1971", "0", "0", "0", "0"),
       values_codes(false, "50", "77", "Harbor Town, NS", "01-01-1971", "0", "0", "0", "0")},
      // Maximus NG runs the kit's start script, which gives the door the
      // node's directory ("$node", run/tmp/node01/ for node 1) for Door.Sys
      // and both display files. Its Door.Sys ends at line 31: no kilobytes.
      {"Maximus NG", "maximus.DOOR.SYS",
       "/usr/bin/vantrell --native --door-sys --door-file \"$node\" --codes values --colour-prefix "
       "\"$node\" --console cp437",
       "var/max/run/tmp/node01/Door.Sys", "var/max/run/tmp/node01", "var/max/doors/vantrell",
       "/var/max/display/vantrell/", {"var/max/display/vantrell"}, with_counts(member, 0, 0),
       "var/max/run/tmp/node01/20SEC.CLR", "var/max/run/tmp/node01/SEC.BBS",
       values_codes(true, "20", "60", "Harbor Town", "01/01/90", "0", "", "0", ""),
       values_codes(false, "20", "60", "Harbor Town", "01/01/90", "0", "", "0", "")},
      // ViSiON/3 runs the kit's start script, which gives the door the
      // directory of this node's DOOR.SYS ("$drop/") and the node's own
      // directory ("$node") for both display files: on ViSiON/3 0.1 the same
      // directory, nodes/temp<N>/ beside vantrell.cfg.
      {"ViSiON/3", "vision3.DOOR.SYS",
       "/usr/bin/vantrell --native --door-sys --door-file \"$drop/\" --plain-prefix \"$node\" "
       "--colour-prefix \"$node\" --codes values --console cp437",
       "opt/vision3/doors/vantrell/nodes/temp1/DOOR.SYS", "opt/vision3/doors/vantrell/nodes/temp1",
       "opt/vision3/doors/vantrell", "/opt/vision3/doors/vantrell/display/",
       {"opt/vision3/doors/vantrell/display"}, with_counts(member, 0, 0),
       "opt/vision3/doors/vantrell/nodes/temp1/20SEC.CLR",
       "opt/vision3/doors/vantrell/nodes/temp1/SEC.BBS",
       values_codes(true, "20", "255", "Amberton, OR", "01-01-1971", "0", "0", "0", "0"),
       values_codes(false, "20", "255", "Amberton, OR", "01-01-1971", "0", "0", "0", "0")},
      // Renegade on Windows, started in C:\RG (line 9, without a "\"), where
      // it runs the door; %O is the node's drop file path (C:\RG\TEMP\2\ on
      // node 2), which gets both files.
      {"Renegade", "renegade.SFDOORS.DAT",
       "vantrell --native --door-file %O --codes values --plain-prefix %O --colour-prefix %O "
       "--console cp437",
       "c/rg/temp/2/SFDOORS.DAT", "c/rg/temp/2", "c/rg", "C:\\RG\\TEXT\\",
       {"c/rg/text"}, ratio(long_time, 30, 480), "c/rg/temp/2/50SEC.CLR", "c/rg/temp/2/SEC.BBS",
       values_codes(true, "50", "52", "OWLS HEAD, ME", "", "30", "2250", "480", "91200"),
       values_codes(false, "50", "52", "OWLS HEAD, ME", "", "30", "2250", "480", "91200")},
  };
}

// The arguments of a recipe's command line on the scratch tree: the host's
// code for the drop file replaced (DROPDIR/ with its "/"; DROPDIR\ and
// Renegade's %O in the DOS form a host on Windows gives, drive C and all),
// NODE by node 2, absolute paths moved under the root, and for a host on
// Windows drive C mapped to the root's c/.
std::vector<std::string> recipe_arguments(const HostRecipe& recipe, const std::string& root) {
  std::vector<std::string> arguments;
  std::size_t start = recipe.command.find(' ') + 1;  // after "vantrell"
  for (std::size_t end; start != std::string::npos; start = end == std::string::npos ? end : end + 1) {
    end = recipe.command.find(' ', start);
    std::string argument = recipe.command.substr(start, end - start);
    const std::size_t node = argument.find("NODE");
    if (node != std::string::npos) argument.replace(node, 4, "2");
    if (argument == "\"$@\"") continue;  // a start script's further options: none here
    if (argument == "%R" || argument == "%n" || argument == "DROPDIR") {
      argument = root + "/" + recipe.drop_code;
    } else if (argument == "{dropFilePath}" || argument == "\"$door_sys\"") {
      argument = root + "/" + recipe.drop_file;
    } else if (argument == "\"$node_dir\"") {  // a start script's: the drop file's directory
      argument = root + "/" + recipe.drop_file.substr(0, recipe.drop_file.rfind('/') + 1);
    } else if (argument == "DROPDIR/" || argument == "{dropFileDir}/" ||
               argument == "\"$node\"" ||   // "$node": a start script's node
               argument == "\"$drop/\"") {  // "$drop/": its drop file's directory
      argument = root + "/" + recipe.drop_code + "/";
    } else if (argument == "%O" && !arguments.empty() && arguments.back() == "--door-file") {
      argument = root + "/" + recipe.drop_code;  // a path of the system the door runs on
    } else if (argument == "DROPDIR\\" || argument == "%O") {  // %O ends in its "\"
      argument = "C:" + recipe.drop_code.substr(1) + "/";
      for (char& c : argument) {
        if (c == '/') c = '\\';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    } else if (argument[0] == '/') {
      argument = root + argument;
    }
    arguments.push_back(argument);
  }
  if (recipe.drop_file[0] == 'c') plus(arguments, {"--drive", "C=" + root + "/c"}).swap(arguments);
  return arguments;
}

// Each host's recipe on that host's door file: both files where the recipe
// says, holding that host's codes or the caller's values, and no control
// byte a host would trip over.
TEST(HostRun, EachHostsRecipe) {
  for (const HostRecipe& recipe : host_recipes()) {
    SCOPED_TRACE(recipe.host);
    TempDir tmp(false);
    const std::string root = tmp.path();
    write_file(root + "/" + recipe.drop_file, fixture(recipe.fixture));
    const std::string colour_prefix =
        recipe.colour_prefix[0] == '/' ? root + recipe.colour_prefix : recipe.colour_prefix;
    write_file(root + "/" + recipe.start_up + "/vantrell.cfg", host_config(colour_prefix));
    for (const std::string& directory : recipe.directories)
      std::filesystem::create_directories(root + "/" + directory);
    const auto before = snapshot(root);
    const std::vector<std::string> arguments = recipe_arguments(recipe, root);
    const ProgramRun run = run_program(VANTRELL_BINARY, arguments, root + "/" + recipe.start_up);
    // A recipe's log has the one line of this run, naming both files (in the
    // system's own form: on Windows with "\").
    const auto log = std::find(arguments.begin(), arguments.end(), "--log");
    if (log != arguments.end()) {
      std::optional<std::string> line = read_file(log[1]);
      ASSERT_TRUE(line.has_value());
      std::replace(line->begin(), line->end(), '\\', '/');
      const std::size_t wrote = line->find(" wrote ");
      const std::size_t colour = line->find("/" + recipe.colour_file + ", ");
      EXPECT_NE(std::string::npos, wrote) << *line;
      EXPECT_NE(std::string::npos, colour) << *line;
      EXPECT_NE(std::string::npos, line->find("/" + recipe.plain_file, colour)) << *line;
      EXPECT_EQ(1, std::count(line->begin(), line->end(), '\n'));
      std::filesystem::remove(log[1]);
    }
    expect_host_run(run, root, before, recipe.caller, recipe.colour_file, recipe.plain_file,
                    {arguments, recipe.colour_codes, true, recipe.plain_codes});
  }
}

// Renegade writes the directory it was started in, without a "\\", on line 9
// of every node's SFDOORS.DAT: the plain file's prefix would be C:\\RG, so
// every node's plain file would be C:\\RGSEC.BBS at the drive's root. The
// recipe's --plain-prefix %O puts it in the node's drop file path instead.
TEST(HostRun, RenegadePlainFileIsPerNode) {
  const std::vector<std::string> lines = lines_ending_in(fixture("renegade.SFDOORS.DAT"), "\r\n");
  ASSERT_EQ("C:\\RG", lines.at(8));
  struct Case {
    const char* why;
    bool plain_prefix;
    std::map<int, std::string> plain_files;  // node -> where its plain file is
  };
  const Case cases[] = {
      {"the recipe", true, {{1, "c/rg/temp/1/SEC.BBS"}, {2, "c/rg/temp/2/SEC.BBS"}}},
      {"without --plain-prefix", false, {{1, "c/RGSEC.BBS"}, {2, "c/RGSEC.BBS"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir tmp(false);
    const std::string root = tmp.path();
    write_file(root + "/c/rg/vantrell.cfg", host_config("C:\\RG\\TEXT\\"));
    std::filesystem::create_directories(root + "/c/rg/text");
    for (const auto& [node, plain_file] : c.plain_files) {
      SCOPED_TRACE(node);
      // Node 1's caller lives elsewhere.
      std::vector<std::string> door_lines = lines;
      if (node == 1) door_lines.at(31) = "CAMDEN, ME";
      std::string door_file;
      for (const std::string& line : door_lines) door_file += line + "\r\n";
      // %O: a path of the system for --door-file, a DOS name for the prefixes.
      const std::string drop_dir = root + "/c/rg/temp/" + std::to_string(node);
      const std::string drop = "C:\\RG\\TEMP\\" + std::to_string(node) + "\\";
      write_file(drop_dir + "/SFDOORS.DAT", door_file);
      std::vector<std::string> arguments = {"--native", "--door-file", drop_dir, "--codes", "values"};
      if (c.plain_prefix) arguments = plus(arguments, {"--plain-prefix", drop});
      arguments = plus(arguments, {"--colour-prefix", drop, "--console", "cp437", "--drive", "C=" + root + "/c"});
      const ProgramRun run = run_program(VANTRELL_BINARY, arguments, root + "/c/rg");
      EXPECT_EQ(0, run.Status) << run.Err;
      const std::optional<std::string> plain = read_file(root + "/" + plain_file);
      ASSERT_TRUE(plain.has_value()) << plain_file;
      EXPECT_NE(std::string::npos, plain->find(door_lines.at(31))) << plain_file;
    }
    // Each node's plain file holds its own caller's town, or the second
    // node's run replaced the first's at the drive's root.
    const std::optional<std::string> first = read_file(root + "/" + c.plain_files.at(1));
    EXPECT_EQ(c.plain_prefix, first && first->find("CAMDEN, ME") != std::string::npos);
    EXPECT_EQ(c.plain_prefix, !std::filesystem::exists(root + "/c/RGSEC.BBS"));
  }
}

// What Envy sent its callers, saved from the real board with the kit
// installed: from the caller's choice of the door to Envy's pause after it.
// The door, run on the door.sys Envy wrote for that caller with the kit's
// start script's command line, writes the file that caller was shown: the
// console reached the caller whole, then Envy's gfile() sent the colour file
// (to the callers with ANSI, code page 437 or UTF-8 alike: Envy converts
// nothing) or the plain file byte for byte, but for a CR LF, which it sends
// as CR CR LF. After the failed run the caller got the door's report and the
// pause, and no display file.
TEST(HostRun, EnvyCallersWereShownTheDoorsFiles) {
  const std::optional<std::string> start =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/../../kits/envy/vantrell-start");
  ASSERT_TRUE(start.has_value());
  const std::size_t at = start->find("\n/usr/bin/vantrell ");
  ASSERT_NE(std::string::npos, at);
  const std::string command = start->substr(at + 1, start->find(" || exit\n", at) - at - 1);
  // Envy's pause, as it draws it for a caller with ANSI and for one without.
  const std::string ansi_pause = "\x1b[s\x1b[1;32mPress a key..\x1b[0;37m";
  const std::string plain_pause = "Press a key...";
  struct Case {
    const char* why;
    const char* door_file;
    const char* caller_bytes;
    const char* shown;  // the file the caller was shown; none for the failed run
    std::string pause;
  };
  const Case cases[] = {
      {"code page 437 with ANSI", "envy.DOOR.SYS", "envy.ansi-caller.bytes", "25SEC.CLR", ansi_pause},
      {"UTF-8 with ANSI", "envy.utf8.DOOR.SYS", "envy.utf8-caller.bytes", "99SEC.CLR", ansi_pause},
      {"no ANSI", "envy.no-ansi.DOOR.SYS", "envy.no-ansi-caller.bytes", "SEC.BBS", plain_pause},
      {"the door failed: vantrell.cfg was taken away", "envy.DOOR.SYS", "envy.failed-caller.bytes",
       nullptr, ansi_pause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir tmp(false);
    const std::string node = tmp / "opt/envy/run/tmp/1/";
    write_file(node + "door.sys", fixture(c.door_file));
    std::filesystem::create_directories(tmp / "opt/envy/doors/vantrell");
    if (c.shown) write_file(tmp / "opt/envy/doors/vantrell/vantrell.cfg", fixture("envy.vantrell.cfg"));
    std::vector<std::string> arguments;
    for (std::size_t from = command.find(' ') + 1, end; from != 0; from = end + 1) {
      end = command.find(' ', from);
      const std::string argument = command.substr(from, end - from);
      arguments.push_back(argument == "\"$node\"" ? node : argument);
    }
    const ProgramRun run = run_program(VANTRELL_BINARY, arguments, tmp / "opt/envy/doors/vantrell");
    const std::string sent = fixture(c.caller_bytes);
    const std::size_t console = sent.find(run.Out);
    EXPECT_NE(std::string::npos, console) << visible(run.Out);
    if (c.shown) {
      EXPECT_EQ(0, run.Status);
      const std::optional<std::string> file = read_file(node + c.shown);
      ASSERT_TRUE(file.has_value());
      std::string shown;
      for (char byte : *file) {
        if (byte == '\r') shown += "\r\r\n";
        else if (byte != '\n') shown += byte;
      }
      EXPECT_EQ(visible(run.Out + shown + c.pause), visible(sent.substr(console)));
    } else {
      EXPECT_EQ(1, run.Status);
      EXPECT_EQ(visible(run.Out + c.pause), visible(sent.substr(console)));
    }
  }
}

// The command lines the recipes are tested with are those docs/hosts.md gives.
TEST(HostRun, RecipesAreTheDocumentedCommandLines) {
  const std::optional<std::string> hosts =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/../../docs/hosts.md");
  ASSERT_TRUE(hosts.has_value());
  for (const HostRecipe& recipe : host_recipes()) {
    SCOPED_TRACE(recipe.host);
    EXPECT_NE(std::string::npos, hosts->find("    " + recipe.command + "\n")) << recipe.command;
  }
}

// Synchronet writes DOOR.SYS too: the same caller as its SFDOORS.DAT, read
// from lines 15, 28 and 29, the plain file beside it in the node directory;
// under pcboard the kilobytes are lines 48 and 49.
TEST(HostRun, SynchronetDoorSys) {
  for (const CodeSetRun& codes : code_set_runs("18230", "1702440")) {
    SCOPED_TRACE(codes.Arguments.empty() ? "--codes not given" : codes.Arguments.back());
    TempDir tmp(false);
    const std::string board = tmp / "opt/synchronet";
    write_file(board + "/node1/DOOR.SYS", fixture("synchronet-linux.DOOR.SYS"));
    std::filesystem::create_directories(board + "/text/vantrell");
    write_file(board + "/xtrn/vantrell/vantrell.cfg", host_config(board + "/text/vantrell/"));
    const auto before = snapshot(tmp.path());
    const ProgramRun run = run_program(
        VANTRELL_BINARY,
        plus({"--native", "--door-sys", "--door-file", board + "/node1/"}, codes.Arguments),
        board + "/xtrn/vantrell");
    CallerSummary caller = host_caller("50", "Long-time Member", "100", "90", "1", "100", 94);
    expect_host_run(run, tmp.path(), before, with_counts(caller, 412, 38950),
                    "opt/synchronet/text/vantrell/50SEC.CLR", "opt/synchronet/node1/SEC.BBS",
                    codes);
  }
}

// Icy Board's DOOR.SYS lacks line 5, so line 15 is its total calls and lines
// 28 and 29 its downloads and today's kilobytes: read as DOOR.SYS, the door
// takes 1187 for the level and gets the wrong ratio. Its recipe stays
// SFDOORS.DAT.
TEST(HostRun, IcyBoardDoorSysIsOneLineShort) {
  TempDir tmp(false);
  const std::string icy = tmp / "icy";
  std::filesystem::create_directories(icy + "/SFBBS");
  write_file(icy + "/doors/vantrell/DOOR.SYS", fixture("icy-board.DOOR.SYS"));
  write_file(icy + "/doors/vantrell/vantrell.cfg", host_config("C:\\SFBBS\\"));
  const auto before = snapshot(tmp.path());
  const ProgramRun run = run_program(VANTRELL_BINARY,
                                     {"--native", "--door-sys", "--drive", "C=" + icy},
                                     icy + "/doors/vantrell");
  // No record has the key 1187: the last one, 110, is used; 640 over 300.
  const CallerSummary caller =
      with_counts(host_caller("1187", "Co-Sysop", "500", "240", "0", "", 2), 300, 640);
  expect_host_run(run, tmp.path(), before, caller, "icy/SFBBS/1187SEC.CLR",
                  "icy/doors/vantrell/SEC.BBS");
}

TEST(DoorCommandLine, UsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"--bogus"}, "vantrell: unknown option \"--bogus\"\n"},
      {{"--native", "--door-file"}, "vantrell: --door-file needs a value\n"},
      {{"--codes", "ansi"}, "vantrell: --codes \"ansi\": not one of classic, synchronet, pcboard, wwiv, "
                            "mystic and values\n"},
      {{"--drive", "C=missing"}, "vantrell: --drive C=missing: not an existing directory\n"},
      {{"--drive", "C=display", "--drive", "c=display"}, "vantrell: --drive C: given twice\n"},
      {{"node1"}, "vantrell: unexpected argument \"node1\"\n"},
      {{"--console", "ascii"}, "vantrell: --console \"ascii\": not one of cp437 and utf8\n"},
      {{"--console=utf8", "--console", "utf8"}, "vantrell: --console given twice\n"},
      {{"--native", "--console"}, "vantrell: --console needs a value\n"},
      // Control bytes in an argument are shown as \xHH: one line, no cursor moved.
      {{"--console", "a\nb\x1b[2J"},
       "vantrell: --console \"a\\x0Ab\\x1B[2J\": not one of cp437 and utf8\n"},
      {{"node\r\n1\x7f"}, "vantrell: unexpected argument \"node\\x0D\\x0A1\\x7F\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir board(false);
    install_example(board);
    const auto before = snapshot(board.path());
    const ProgramRun run = run_program(VANTRELL_BINARY, c.arguments, board.path());
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("", run.Out);
    EXPECT_EQ(c.says +
                  "Usage: vantrell [--native] [--door-file PATH] [--drive X=DIR]... [--codes NAME]\n"
                  "                [--console NAME] [--door-sys] [--plain-prefix PREFIX]\n"
                  "                [--colour-prefix PREFIX] [--log FILE]\n"
                  "       vantrell --help | --version\n",
              run.Err);
    EXPECT_EQ(before, snapshot(board.path()));
  }
}

// On a pipe the console is code page 437 unless --console says utf8; the
// display files stay the same either way.
TEST(DoorCommandLine, ConsoleOptionOnAPipe) {
  struct Case {
    std::vector<std::string> arguments;
    std::string console;
  };
  const Case cases[] = {
      {{"--console", "cp437"}, complete_console()},
      {{"--console=utf8"}, cp437_to_utf8(complete_console())},
      {{"--native", "--door-file", ".", "--console", "utf8"}, cp437_to_utf8(complete_console())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    TempDir board(false);
    install_example(board);
    const auto before = snapshot(board.path());
    const ProgramRun run = run_program(VANTRELL_BINARY, c.arguments, board.path());
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(visible(c.console), visible(run.Out));
    EXPECT_EQ("", run.Err);
    const std::map<std::string, std::string> after = snapshot(board.path());
    EXPECT_EQ(file_bytes(expected_colour_lines(typical_caller())), after.at("display/20SEC.CLR"));
    EXPECT_EQ(file_bytes(expected_plain_lines(typical_caller())), after.at("display/SEC.BBS"));
  }
}

TEST(DoorCommandLine, HelpAndVersionDoNothingElse) {
  TempDir board(false);
  install_example(board);
  const auto before = snapshot(board.path());
  const ProgramRun help = run_program(VANTRELL_BINARY, {"--native", "--help", "--bogus"}, board.path());
  EXPECT_EQ(0, help.Status);
  EXPECT_EQ(0u, help.Out.find("Usage: vantrell [--native]"));
  EXPECT_NE(std::string::npos, help.Out.find("--door-file PATH"));
  EXPECT_EQ("", help.Err);
  const ProgramRun version = run_program(VANTRELL_BINARY, {"--version"}, board.path());
  EXPECT_EQ(0, version.Status);
  EXPECT_EQ(0u, version.Out.find("vantrell 1."));
  EXPECT_EQ('\n', version.Out.back());
  EXPECT_EQ("", version.Err);
  EXPECT_EQ(before, snapshot(board.path()));
}

TEST(DoorCommandLine, MissingDoorFileIsTheFailureReport) {
  TempDir board(false);
  install_example(board);
  const auto before = snapshot(board.path());
  expect_failure_writing_nothing(
      run_program(VANTRELL_BINARY, {"--door-file", board / "nowhere/SFDOORS.DAT"}, board.path()),
      board.path(), before);
  // A directory without a door file in it.
  expect_failure_writing_nothing(
      run_program(VANTRELL_BINARY, {"--door-file=display"}, board.path()), board.path(), before);
}

}  // namespace
