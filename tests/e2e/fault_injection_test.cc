// Failures the file system injects into a run: a write refused part-way
// through each line of each display file, inputs that are no files, outputs
// that cannot be written. Every one must end in the exact failure report with
// exit status 1, the old display files as they were and no temporary file left.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/colour_display.h"
#include "display/plain_display.h"
#include "display_expectations.h"
#include "console/console.h"
#include "base/door_failure.h"
#include "run/run.h"
#include "console_expectations.h"
#include "example_board.h"
#include "test_support.h"

namespace {

// The real door, with no arguments.
ProgramRun run_door(const std::string& directory, rlim_t file_size_limit = kNoFileSizeLimit) {
  return run_program(VANTRELL_BINARY, {}, directory, file_size_limit);
}

constexpr int kConsoleWidth = 80;
const std::string kFileNotFound = "FILE NOT FOUND";

// The red report when the cursor stands in `column`: "FILE NOT FOUND"
// continues the line when it fits in 80 columns, else starts a new one.
std::string failure_report_at(int column) {
  const bool fits = column + static_cast<int>(kFileNotFound.size()) <= kConsoleWidth;
  return failure_report(!fits);
}

// A progress line cut off by a failure after `marks` marks, and the report.
std::string broken_progress(const std::string& title, int marks) {
  return title + dots(marks) +
         failure_report_at(static_cast<int>(title.size()) + 2 * marks);
}

void expect_failed(const ProgramRun& outcome, const std::string& console) {
  EXPECT_EQ(1, outcome.Status);
  EXPECT_EQ(visible(console), visible(outcome.Out));
  EXPECT_EQ("", outcome.Err);
}

// Where a write can fail inside a line: before its first byte, and at its LF
// with everything else of it on the disk.
struct Cut {
  int Line;           // from 1
  std::size_t Offset; // from the start of the file
  int MarksBefore;    // marks of the lines before it
};

std::vector<Cut> cuts_of(const std::vector<ExpectedLine>& lines) {
  std::vector<Cut> cuts;
  std::size_t start = 0;
  int marks = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t length = lines[i].Text.size() + 2;
    cuts.push_back({static_cast<int>(i + 1), start, marks});
    cuts.push_back({static_cast<int>(i + 1), start + length - 1, marks});
    start += length;
    marks += lines[i].Marks;
  }
  return cuts;
}

std::string describe(const Cut& cut) {
  return "line " + std::to_string(cut.Line) + ", limit " + std::to_string(cut.Offset) +
         " bytes, " + std::to_string(cut.MarksBefore) + " marks before it";
}

const char kOldColour[] = "an earlier colour screen\r\n";
const char kOldPlain[] = "an earlier plain screen\r\n";

// Every line of the colour file fails in turn, on the real door. The plain
// file is never started, and the report follows the marks of the lines before.
TEST(FaultInjection, ColourFileWriteFailsInsideEachLine) {
  const std::vector<ExpectedLine> lines = expected_colour_lines(typical_caller());
  for (const bool old_files : {false, true}) {
    for (const Cut& cut : cuts_of(lines)) {
      SCOPED_TRACE(describe(cut) + (old_files ? ", old display files present" : ", none before"));
      TempDir board(false);
      install_example(board);
      if (old_files) {
        write_file(board / "display/20SEC.CLR", kOldColour);
        write_file(board / "display/SEC.BBS", kOldPlain);
      }
      const auto before = snapshot(board.path());
      expect_failed(run_door(board.path(), cut.Offset),
                    banner() + "\x1b[92;40m" + broken_progress(kColourTitle, cut.MarksBefore));
      EXPECT_EQ(before, snapshot(board.path()));
    }
  }
}

// The limit is exact: a limit of the colour file's own size lets the whole run
// through (the plain file is shorter).
TEST(FaultInjection, LimitOfTheColourFilesSizeLetsTheRunThrough) {
  const std::string colour = file_bytes(expected_colour_lines(typical_caller()));
  const std::string plain = file_bytes(expected_plain_lines(typical_caller()));
  ASSERT_LT(plain.size(), colour.size());
  TempDir board(false);
  install_example(board);
  const ProgramRun outcome = run_door(board.path(), colour.size());
  EXPECT_EQ(0, outcome.Status);
  EXPECT_EQ(visible(banner() + colour_progress_line() + kPlainTitle + dots(22) + "DONE!\r\n"),
            visible(outcome.Out));
  EXPECT_EQ(visible(colour), visible(read_file(board / "display/20SEC.CLR").value_or("")));
  EXPECT_EQ(visible(plain), visible(read_file(board / "display/SEC.BBS").value_or("")));
}

// The plain file is shorter than the colour file, so a limit set before the
// run would stop the colour file first. Here the colour file is written
// without a limit, then the limit is set inside the plain file, and the plain
// writer's failure takes the report exactly as a run does.
TEST(FaultInjection, PlainFileWriteFailsInsideEachLine) {
  const CallerSummary caller = typical_caller();
  const std::string colour = file_bytes(expected_colour_lines(caller));
  for (const bool old_plain : {false, true}) {
    for (const Cut& cut : cuts_of(expected_plain_lines(caller))) {
      SCOPED_TRACE(describe(cut) + (old_plain ? ", an old plain file present" : ", none before"));
      TempDir board(false);
      std::filesystem::create_directory(board / "display");
      if (old_plain) write_file(board / "display/SEC.BBS", kOldPlain);
      const ProgramRun outcome =
          run_forked(board.path(), [&caller, &cut] {
            Console console;
            try {
              write_colour_display(caller, console);
            } catch (const DoorFailure&) {
              return 2;
            }
            limit_file_size(cut.Offset);
            try {
              write_plain_display(caller, console);
            } catch (const DoorFailure&) {
              show_failure_report(console);
              return 1;
            }
            return 0;
          });
      expect_failed(outcome, "\x1b[92;40m" + kColourTitle + dots(24) + "DONE!\r\n" +
                                 broken_progress(kPlainTitle, cut.MarksBefore));
      std::map<std::string, std::string> expected = {{"display", "<dir>"},
                                                     {"display/20SEC.CLR", colour}};
      if (old_plain) expected["display/SEC.BBS"] = kOldPlain;
      EXPECT_EQ(expected, snapshot(board.path()));
    }
  }
}

// Inputs and outputs that are not what they should be. Each case breaks one
// thing of the example board and gives the console the run must show.
TEST(FaultInjection, FilesThatAreNotFiles) {
  struct Case {
    const char* why;
    void (*breakage)(const TempDir&);
    std::string console;
  };
  const Case cases[] = {
      {"the door file is a directory",
       [](const TempDir& b) {
         std::filesystem::remove(b / "SFDOORS.DAT");
         std::filesystem::create_directory(b / "SFDOORS.DAT");
       },
       failure_report_at(0)},
      {"the configuration is a directory",
       [](const TempDir& b) {
         std::filesystem::remove(b / "vantrell.cfg");
         std::filesystem::create_directory(b / "vantrell.cfg");
       },
       failure_report_at(0)},
      {"the door file is a dangling symbolic link",
       [](const TempDir& b) {
         std::filesystem::remove(b / "SFDOORS.DAT");
         std::filesystem::create_symlink("gone/SFDOORS.DAT", b / "sfdoors.dat");
       },
       failure_report_at(0)},
      {"the configuration is a dangling symbolic link",
       [](const TempDir& b) {
         std::filesystem::remove(b / "vantrell.cfg");
         std::filesystem::create_symlink("gone.cfg", b / "vantrell.cfg");
       },
       failure_report_at(0)},
      {"the display directory is missing: the colour file cannot be created",
       [](const TempDir& b) { std::filesystem::remove(b / "display"); },
       banner() + failure_report_at(0)},
      // A directory is never replaced: the open fails, before the first mark.
      {"a directory stands where the colour file goes",
       [](const TempDir& b) { std::filesystem::create_directory(b / "display/20SEC.CLR"); },
       banner() + failure_report_at(0)},
      {"a directory of another case stands where the colour file goes",
       [](const TempDir& b) { std::filesystem::create_directory(b / "display/20sec.clr"); },
       banner() + failure_report_at(0)},
      {"a directory stands where the plain file goes",
       [](const TempDir& b) { std::filesystem::create_directory(b / "display/SEC.BBS"); },
       banner() + failure_report_at(0)},
  };
  const std::string colour = file_bytes(expected_colour_lines(typical_caller()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.breakage(board);
    auto expected = snapshot(board.path());
    if (c.console.find(colour_progress_line()) != std::string::npos)
      expected["display/20SEC.CLR"] = colour;  // completed before the failure
    expect_failed(run_door(board.path()), c.console);
    EXPECT_EQ(expected, snapshot(board.path()));
  }
}

TEST(FaultInjection, ReadOnlyDisplayDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory all the same";
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  std::filesystem::permissions(board / "display", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
  const auto before = snapshot(board.path());
  expect_failed(run_door(board.path()), banner() + failure_report_at(0));
  EXPECT_EQ(before, snapshot(board.path()));
  std::filesystem::permissions(board / "display", std::filesystem::perms::owner_all);
}

}  // namespace
