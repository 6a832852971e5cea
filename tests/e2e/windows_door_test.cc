// Runs the Windows door (vantrell.exe) on Windows in a scratch board and
// compares what it leaves behind byte for byte: the same files and console
// bytes as the door on Linux, under Windows names and sharing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

ProgramRun run_door(const std::string& directory, const std::vector<std::string>& arguments = {}) {
  return run_program(VANTRELL_BINARY, arguments, directory);
}

// The names in a directory, sorted, as the system lists them.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names = list_directory(directory).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

void expect_complete_run(const ProgramRun& run) {
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(banner() + colour_progress_line() + plain_progress_line()), visible(run.Out));
  EXPECT_EQ("", run.Err);
}

void expect_display_files(const TempDir& board, const CallerSummary& caller) {
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller))),
            visible(read_file(board / "display/20SEC.CLR").value_or("<missing>")));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller))),
            visible(read_file(board / "display/SEC.BBS").value_or("<missing>")));
}

TEST(WindowsDoorRun, ExampleBoardWritesTheLinuxBytes) {
  TempDir board(false);
  install_example(board);
  expect_complete_run(run_door(board.path()));
  expect_display_files(board, typical_caller());
  EXPECT_EQ((std::vector<std::string>{"20SEC.CLR", "SEC.BBS"}), entries(board / "display"));
}

// Longer files from an earlier run are replaced whole, under their own names,
// and a second run replaces the first run's files.
TEST(WindowsDoorRun, ReplacesEarlierFilesWhole) {
  TempDir board(false);
  install_example(board);
  std::string earlier;
  for (int i = 0; i < 500; ++i) earlier += "an earlier, longer screen\r\n";
  write_file(board / "display/20sec.clr", earlier);
  write_file(board / "display/SEC.BBS", earlier);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    expect_complete_run(run_door(board.path()));
    EXPECT_EQ(visible(file_bytes(expected_colour_lines(typical_caller()))),
              visible(read_file(board / "display/20sec.clr").value_or("<missing>")));
    EXPECT_EQ(visible(file_bytes(expected_plain_lines(typical_caller()))),
              visible(read_file(board / "display/SEC.BBS").value_or("<missing>")));
    EXPECT_EQ((std::vector<std::string>{"20sec.clr", "SEC.BBS"}), entries(board / "display"));
  }
}

// The door file and the configuration are read as bytes: a Ctrl-Z or a lone
// LF means what it means to the host, not what a text-mode read would make of it.
TEST(WindowsDoorRun, InputsAreReadAsBytes) {
  TempDir board(false);
  install_example(board);
  std::string door = example_file("SFDOORS.DAT");
  door += "\x1a" "after the end mark\r\n";
  write_file(board / "SFDOORS.DAT", door);
  expect_complete_run(run_door(board.path()));
  expect_display_files(board, typical_caller());
}

void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// A device name is refused even where a directory of that name exists (made
// here through the "\\?\" form, which Windows takes literally): the colour
// file is written, the plain file is the failure, and nothing goes into AUX.
TEST(WindowsDoorRun, RefusesADeviceNameInThePath) {
  TempDir board(false);
  install_example(board);
  std::filesystem::path display = std::filesystem::absolute(board / "display");
  const std::filesystem::path aux = "\\\\?\\" + display.make_preferred().string() + "\\AUX";
  std::error_code made;
  std::filesystem::create_directory(aux, made);
  set_door_line(board, 9, "DISPLAY\\AUX\\");
  const ProgramRun run = run_door(board.path());
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(banner() + colour_progress_line() + kPlainTitle + failure_report()),
            visible(run.Out));
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(typical_caller()))),
            visible(read_file(board / "display/20SEC.CLR").value_or("<missing>")));
  EXPECT_FALSE(made) << made.message();
  EXPECT_EQ(std::vector<std::string>{}, entries(aux.string()));
  // Only the literal form can remove it again.
  std::filesystem::remove(aux, made);
}

std::string fixture(const std::string& name) {
  return read_file(std::string(VANTRELL_FIXTURES_DIR) + "/hosts/" + name).value_or("<missing>");
}

std::string windows_path(const std::string& path) {
  return std::filesystem::path(path).make_preferred().string();
}

// Synchronet on Windows with its own paths: line 9 and the colour prefix are
// real Windows paths, long names and a drive letter included, and the door
// runs as the recipe says (--native --door-file %n --console cp437, %n the
// node directory with its trailing "\"). The display files are
// byte for byte those of the same board laid out under a --drive mapping,
// which the host tests compare with the layout.
TEST(WindowsDoorRun, SynchronetWithWindowsPaths) {
  TempDir tmp(false);
  const std::string config = "Ivo Brandt\r\nSalt Marsh Exchange\r\nC:\\sbbs\\text\\vantrell\\\r\n"
                             "\x02" "20\x06Member\x02" "25\x02" "60\x01" "1\x01" "5\r\n";

  // The same board twice: drive C mapped to a directory, and at real paths.
  const std::string mapped = tmp / "c";
  write_file(mapped + "/sbbs/node2/SFDOORS.DAT", fixture("synchronet-windows.SFDOORS.DAT"));
  std::filesystem::create_directories(mapped + "/sbbs/text/vantrell");
  write_file(mapped + "/sbbs/xtrn/vantrell/vantrell.cfg", config);
  const ProgramRun mapped_run =
      run_door(mapped + "/sbbs/xtrn/vantrell",
               {"--native", "--door-file", mapped + "/sbbs/node2/SFDOORS.DAT", "--drive", "C=" + mapped});
  expect_complete_run(mapped_run);

  const std::string real = windows_path(tmp / "Synchronet Board");
  std::vector<std::string> door = split_lines(fixture("synchronet-windows.SFDOORS.DAT"));
  ASSERT_EQ("C:\\sbbs\\node2\\", door.at(8));
  door.at(8) = real + "\\node2\\";
  write_file(real + "\\node2\\SFDOORS.DAT", join_lines(door));
  std::filesystem::create_directories(real + "\\text\\Vantrell Screens");
  std::string real_config = config;
  real_config.replace(real_config.find("C:\\sbbs\\text\\vantrell\\"),
                      std::string("C:\\sbbs\\text\\vantrell\\").size(),
                      real + "\\text\\Vantrell Screens\\");
  write_file(real + "\\xtrn\\vantrell\\vantrell.cfg", real_config);
  const ProgramRun real_run = run_door(real + "\\xtrn\\vantrell",
                                       {"--native", "--door-file", real + "\\node2\\", "--console", "cp437"});
  expect_complete_run(real_run);

  EXPECT_EQ(visible(read_file(mapped + "/sbbs/text/vantrell/20SEC.CLR").value_or("<missing>")),
            visible(read_file(real + "\\text\\Vantrell Screens\\20SEC.CLR").value_or("<none>")));
  EXPECT_EQ(visible(read_file(mapped + "/sbbs/node2/SEC.BBS").value_or("<missing>")),
            visible(read_file(real + "\\node2\\SEC.BBS").value_or("<none>")));
}

TEST(WindowsDoorRun, AFailureIsTheReportAndExitStatusOne) {
  TempDir board(false);
  install_example(board);
  std::filesystem::remove(board / "SFDOORS.DAT");
  const ProgramRun run = run_door(board.path());
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(failure_report()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  EXPECT_EQ(std::vector<std::string>{}, entries(board / "display"));
}

}  // namespace
