// Runs the built door in a scratch board directory and compares what it leaves
// behind, the console bytes and the display files, byte for byte.

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "test_support.h"

namespace {

// The door with no arguments, run as run_program does.
ProgramRun run_door(const std::string& directory, rlim_t file_size_limit = kNoFileSizeLimit) {
  return run_program(VANTRELL_BINARY, {}, directory, file_size_limit);
}

// The names in a directory, sorted.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every path under a directory, relative to it, sorted.
std::vector<std::string> tree(const std::string& directory) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    paths.push_back(std::filesystem::relative(entry.path(), directory).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Rewrites the board's door file with line `number` (from 1) replaced.
void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// A level record: each field a length byte and its bytes.
std::string level_record(const std::vector<std::string>& fields) {
  std::string record;
  for (const std::string& field : fields) record += static_cast<char>(field.size()) + field;
  return record;
}

// The example board's configuration, with the colour file's prefix and level
// 20's description as given.
std::string config_bytes(const std::string& colour_prefix, const std::string& description) {
  return join_lines({
      "Mara Quill",
      "The Lantern Room",
      colour_prefix,
      level_record({"10", "New caller, not yet verified", "5", "30", "0"}),
      level_record({"20", description, "25", "60", "1", "3"}),
      level_record({"30", "Trusted Member", "100", "120", "1", "5"}),
  });
}

std::string complete_console() { return banner() + colour_progress_line() + plain_progress_line(); }

void expect_bytes(const std::string& expected, const std::optional<std::string>& actual,
                  const std::string& what) {
  ASSERT_TRUE(actual.has_value()) << what << " missing";
  EXPECT_EQ(visible(expected), visible(*actual)) << what;
}

// Both display files of `caller`, under their usual names.
void expect_display_files(const TempDir& board, const CallerSummary& caller) {
  expect_bytes(file_bytes(expected_colour_lines(caller)), read_file(board / "display/20SEC.CLR"),
               "colour file");
  expect_bytes(file_bytes(expected_plain_lines(caller)), read_file(board / "display/SEC.BBS"),
               "plain file");
}

void expect_complete_run(const ProgramRun& run) {
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(complete_console()), visible(run.Out));
  EXPECT_EQ("", run.Err);
}

void expect_failed_run(const ProgramRun& run, const std::string& console) {
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(console), visible(run.Out));
  EXPECT_EQ("", run.Err);
}

TEST(DoorRun, ExampleBoardWritesBothFiles) {
  TempDir board(false);
  install_example(board);
  const ProgramRun run = run_door(board.path());
  expect_complete_run(run);
  expect_display_files(board, typical_caller());
  EXPECT_EQ((std::vector<std::string>{"20SEC.CLR", "SEC.BBS"}), entries(board / "display"));
  EXPECT_EQ((std::vector<std::string>{"SFDOORS.DAT", "display", "vantrell.cfg"}),
            entries(board.path()));
}

TEST(DoorRun, InputNamesFoundWhateverTheirCase) {
  TempDir board(false);
  std::filesystem::create_directory(board / "display");
  write_file(board / "Sfdoors.Dat", example_file("SFDOORS.DAT"));
  write_file(board / "VANTRELL.CFG", example_file("vantrell.cfg"));
  const ProgramRun run = run_door(board.path());
  expect_complete_run(run);
  expect_display_files(board, typical_caller());
}

// A failure before the banner: the red report alone, and nothing written.
TEST(DoorRun, FailuresBeforeTheBannerWriteNothing) {
  struct Case {
    const char* why;
    void (*breakage)(const TempDir&);
  };
  const Case cases[] = {
      {"no door file", [](const TempDir& b) { std::filesystem::remove(b / "SFDOORS.DAT"); }},
      {"door file of 33 lines",
       [](const TempDir& b) {
         std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
         lines.resize(33);
         write_file(b / "SFDOORS.DAT", join_lines(lines));
       }},
      {"no configuration", [](const TempDir& b) { std::filesystem::remove(b / "vantrell.cfg"); }},
      {"upload count out of range", [](const TempDir& b) { set_door_line(b, 12, "40000"); }},
      {"download count out of range", [](const TempDir& b) { set_door_line(b, 13, "-32769"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.breakage(board);
    const std::vector<std::string> before = tree(board.path());
    expect_failed_run(run_door(board.path()), failure_report());
    EXPECT_EQ(before, tree(board.path()));
  }
}

// The colour file cannot be opened: the banner, then the report on a line of
// its own (the banner ended its line), and no plain file.
TEST(DoorRun, ColourFileThatCannotBeOpened) {
  struct Case {
    const char* why;
    void (*breakage)(const TempDir&);
  };
  const Case cases[] = {
      {"its directory does not exist",
       [](const TempDir& b) {
         write_file(b / "vantrell.cfg", config_bytes("NOWHERE\\", "Regular Member"));
       }},
      // A level is a key, not a path: it may not move the file elsewhere.
      {"the level names a subdirectory",
       [](const TempDir& b) {
         std::filesystem::create_directory(b / "display/SUB");
         set_door_line(b, 11, "SUB\\20");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.breakage(board);
    const std::vector<std::string> before = tree(board.path());
    expect_failed_run(run_door(board.path()), banner() + failure_report());
    EXPECT_EQ(before, tree(board.path()));
  }
}

// Both places are checked before the colour file is written, so a plain file
// that cannot be written leaves the colour file as it was too.
TEST(DoorRun, PlainFileDirectoryMissing) {
  TempDir board(false);
  install_example(board);
  set_door_line(board, 9, "NOWHERE\\");
  const ProgramRun run = run_door(board.path());
  expect_failed_run(run, banner() + failure_report());
  EXPECT_EQ(std::vector<std::string>{}, entries(board / "display"));
}

// The file system refuses the colour file's bytes from some offset on. The
// console shows the marks of the lines written whole, the report follows on
// that line while it fits, the old colour file stays and no temporary file is
// left behind.
TEST(DoorRun, ColourFileWriteFailingPartWay) {
  struct Case {
    const char* why;
    int failing_line;  // from 1
    bool report_on_new_line;
  };
  const Case cases[] = {
      {"inside line 12: 24 dots, report on the same line", 12, false},
      {"inside line 22: 44 dots, the report just fits in 80 columns", 22, false},
      {"inside line 23: 48 dots leave no room for the report", 23, true},
  };
  const std::vector<ExpectedLine> lines = expected_colour_lines(typical_caller());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::size_t offset = 0;
    int marks = 0;
    for (int i = 0; i + 1 < c.failing_line; ++i) {
      offset += lines[i].Text.size() + 2;
      marks += lines[i].Marks;
    }
    offset += 3;  // a few bytes into the failing line

    TempDir board(false);
    install_example(board);
    const std::string old_screen = "an earlier screen\r\n";
    write_file(board / "display/20SEC.CLR", old_screen);
    const ProgramRun run = run_door(board.path(), static_cast<rlim_t>(offset));
    expect_failed_run(run, banner() + "\x1b[92;40m" "Building Color Display" + dots(marks) +
                               failure_report(c.report_on_new_line));
    expect_bytes(old_screen, read_file(board / "display/20SEC.CLR"), "old colour file");
    EXPECT_EQ(std::vector<std::string>{"20SEC.CLR"}, entries(board / "display"));
  }
}

TEST(DoorRun, SecondRunReplacesBothFilesWhole) {
  TempDir board(false);
  install_example(board);
  write_file(board / "vantrell.cfg", config_bytes("DISPLAY\\", std::string(200, 'L')));
  set_door_line(board, 13, "25");
  expect_complete_run(run_door(board.path()));

  write_file(board / "vantrell.cfg", config_bytes("DISPLAY\\", "Short"));
  set_door_line(board, 13, "10");
  expect_complete_run(run_door(board.path()));
  CallerSummary second = typical_caller();
  second.LevelDescription = "Short";
  expect_display_files(board, second);
  EXPECT_EQ((std::vector<std::string>{"20SEC.CLR", "SEC.BBS"}), entries(board / "display"));
}

// An existing file whose name matches without regard to case is the one
// replaced: it keeps its name and its permission bits. A new file gets 0666
// less the umask (022).
TEST(DoorRun, ExistingTargetKeepsItsNameAndPermissions) {
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20sec.clr", "old\r\n");
  std::filesystem::permissions(board / "display/20sec.clr",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read);
  expect_complete_run(run_door(board.path()));
  EXPECT_EQ((std::vector<std::string>{"20sec.clr", "SEC.BBS"}), entries(board / "display"));
  expect_bytes(file_bytes(expected_colour_lines(typical_caller())),
               read_file(board / "display/20sec.clr"), "colour file");
  struct stat replaced;
  struct stat created;
  ASSERT_EQ(0, ::stat((board / "display/20sec.clr").c_str(), &replaced));
  ASSERT_EQ(0, ::stat((board / "display/SEC.BBS").c_str(), &created));
  EXPECT_EQ(0640u, replaced.st_mode & 07777u);
  EXPECT_EQ(0644u, created.st_mode & 07777u);
}

}  // namespace
