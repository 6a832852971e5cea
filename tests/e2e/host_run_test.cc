// Runs the built door on the door files of today's hosts, laid out in a
// scratch tree the way each host lays out its board, with the command line the
// README gives for that host, and compares everything it leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "run/cp437.h"
#include "test_support.h"

namespace {

std::string fixture(const std::string& name) {
  const std::optional<std::string> bytes =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/hosts/" + name);
  if (!bytes) ADD_FAILURE() << "fixture " << name << " missing";
  return bytes.value_or("");
}

std::string level_record(const std::vector<std::string>& fields) {
  std::string record;
  for (const std::string& field : fields) record += static_cast<char>(field.size()) + field;
  return record;
}

// The lines of `bytes` split at `end`; what follows the last one is dropped.
std::vector<std::string> lines_ending_in(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(bytes.substr(start, at - start));
  return lines;
}

// The configuration every host's board below uses, with its colour prefix.
std::string host_config(const std::string& colour_prefix) {
  return join_lines({
      "Ivo Brandt",
      "Salt Marsh Exchange",
      colour_prefix,
      level_record({"10", "New caller", "5", "30", "0"}),
      level_record({"20", "Member", "25", "60", "1", "5"}),
      level_record({"50", "Long-time Member", "100", "90", "1", "100"}),
      level_record({"110", "Co-Sysop", "500", "240", "0"}),
  });
}

CallerSummary host_caller(const std::string& level, const std::string& description,
                          const std::string& downloads_limit, const std::string& time_limit,
                          const std::string& enforced_uploads,
                          const std::string& enforced_downloads, int ratio_downloads) {
  CallerSummary s;
  s.SecurityLevel = level;
  s.OwnerName = "Ivo Brandt";
  s.BoardName = "Salt Marsh Exchange";
  s.LevelDescription = description;
  s.DailyDownloadLimit = downloads_limit;
  s.DailyTimeLimit = time_limit;
  s.EnforcedUploads = enforced_uploads;
  s.EnforcedDownloads = enforced_downloads;
  s.RatioUploads = 1;
  s.RatioDownloads = ratio_downloads;
  return s;
}

std::string complete_console() { return banner() + colour_progress_line() + plain_progress_line(); }

// Each host's command line as the README gives it, then with each --codes:
// the arguments added and the codes the files then carry. Door lines 29 and
// 30 are the fixture's (a PCBoard-style host's kilobytes).
struct CodeSetRun {
  std::vector<std::string> Arguments;
  ExpectedCodes Codes;
  bool AtCodes;  // no one-byte code may be left
};

std::vector<CodeSetRun> code_set_runs(const std::string& door_line_29,
                                      const std::string& door_line_30) {
  return {
      {{}, classic_codes(), false},
      {{"--codes", "synchronet"}, synchronet_codes(), true},
      {{"--codes=pcboard"}, pcboard_codes(door_line_29, door_line_30), true},
  };
}

std::vector<std::string> plus(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The run succeeded, and the tree is what it was plus the two display files
// with exactly these bytes.
void expect_host_run(const ProgramRun& run, const std::string& root,
                     std::map<std::string, std::string> before, const CallerSummary& caller,
                     const std::string& colour_file, const std::string& plain_file,
                     const CodeSetRun& codes = {{}, classic_codes(), false}) {
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(complete_console()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  const std::map<std::string, std::string> after = snapshot(root);
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller, codes.Codes))),
            visible(after.count(colour_file) ? after.at(colour_file) : "<missing>"))
      << colour_file;
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller, codes.Codes))),
            visible(after.count(plain_file) ? after.at(plain_file) : "<missing>"))
      << plain_file;
  if (codes.AtCodes) {
    for (const std::string& file : {colour_file, plain_file}) {
      if (after.count(file)) {
        EXPECT_EQ(std::vector<std::size_t>{}, stray_control_bytes(after.at(file))) << file;
      }
    }
  }
  before[colour_file] = after.count(colour_file) ? after.at(colour_file) : "";
  before[plain_file] = after.count(plain_file) ? after.at(plain_file) : "";
  EXPECT_EQ(before, after);
}

void expect_failure_writing_nothing(const ProgramRun& run, const std::string& root,
                                    const std::map<std::string, std::string>& before) {
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(failure_report()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  EXPECT_EQ(before, snapshot(root));
}

TEST(HostFixtures, AreTheHostsBytes) {
  const std::string linux_file = fixture("synchronet-linux.SFDOORS.DAT");
  EXPECT_EQ(std::string::npos, linux_file.find('\r'));
  EXPECT_EQ(32u, lines_ending_in(linux_file, "\n").size());
  EXPECT_EQ("/opt/synchronet/node1/", lines_ending_in(linux_file, "\n").at(8));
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

// Icy Board: the door runs in its own directory with the drop file beside
// it, and line 9 is always C:\SFBBS\. The recipe:
//   vantrell --native --drive C=DIR --codes pcboard --console cp437   (DIR/SFBBS created)
TEST(HostRun, IcyBoard) {
  for (const CodeSetRun& codes : code_set_runs("1533", "40960")) {
    SCOPED_TRACE(codes.Arguments.empty() ? "--codes not given" : codes.Arguments.back());
    TempDir tmp(false);
    const std::string icy = tmp / "icy";
    std::filesystem::create_directories(icy + "/SFBBS");
    write_file(icy + "/doors/vantrell/SFDOORS.DAT", fixture("icy-board.SFDOORS.DAT"));
    write_file(icy + "/doors/vantrell/vantrell.cfg", host_config("C:\\SFBBS\\"));
    const auto before = snapshot(tmp.path());
    const ProgramRun run = run_program(
        VANTRELL_BINARY, plus({"--native", "--drive", "C=" + icy, "--console", "cp437"}, codes.Arguments),
        icy + "/doors/vantrell");
    // 300 downloads over 25 uploads; level 110 has no enforced ratio.
    expect_host_run(run, tmp.path(), before,
                    host_caller("110", "Co-Sysop", "500", "240", "0", "", 12),
                    "icy/SFBBS/110SEC.CLR", "icy/SFBBS/SEC.BBS", codes);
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

TEST(DoorCommandLine, UsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"--bogus"}, "vantrell: unknown option \"--bogus\"\n"},
      {{"--native", "--door-file"}, "vantrell: --door-file needs a value\n"},
      {{"--codes", "ansi"}, "vantrell: --codes \"ansi\": not one of classic, synchronet and pcboard\n"},
      {{"--drive", "C=missing"}, "vantrell: --drive C=missing: not an existing directory\n"},
      {{"--drive", "C=display", "--drive", "c=display"}, "vantrell: --drive C: given twice\n"},
      {{"node1"}, "vantrell: unexpected argument \"node1\"\n"},
      {{"--console", "ascii"}, "vantrell: --console \"ascii\": not one of cp437 and utf8\n"},
      {{"--console=utf8", "--console", "utf8"}, "vantrell: --console given twice\n"},
      {{"--native", "--console"}, "vantrell: --console needs a value\n"},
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
                  "                [--console NAME]\n"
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
