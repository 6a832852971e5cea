// The example board's display files under each display code set, byte for
// byte, and the door's --codes command lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "test_support.h"

namespace {

// Expected under every code set: --codes changes what goes into the display files and leaves the
// console output alone.
std::string complete_console() { return banner() + colour_progress_line() + plain_progress_line(); }

// Door lines 29 and 30 of the example board: a PCBoard-style host's kilobytes.
const char kExampleLine29[] = "37";
// Of the sets below, pcboard_codes alone takes these two texts; the others have codes for the
// kilobytes. Both must match the example SFDOORS.DAT.
const char kExampleLine30[] = "9";

struct CodeSetCase {
  DisplayCodes codes;
  ExpectedCodes expected;
};

// The rows that the tests below loop over or search. A set named in DoorCommandLines needs a row
// here, or its files are not compared.
const std::vector<CodeSetCase>& code_set_cases() {
  static const std::vector<CodeSetCase> cases = {
      {DisplayCodes::kClassic, classic_codes()},
      {DisplayCodes::kSynchronet, synchronet_codes()},
      {DisplayCodes::kPcboard, pcboard_codes(kExampleLine29, kExampleLine30)},
  };
  return cases;
}

// Both files of a complete run under `expected`, and under an @-code set no
// control byte a host would trip over.
void expect_files(const TempDir& board, const CallerSummary& caller, DisplayCodes codes,
                  const ExpectedCodes& expected) {
  const std::optional<std::string> colour = read_file(board / "display/20SEC.CLR");
  const std::optional<std::string> plain = read_file(board / "display/SEC.BBS");
  // Ends this helper before an empty optional is dereferenced; the calling test goes on with its
  // next case.
  ASSERT_TRUE(colour.has_value());
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller, expected))), visible(*colour));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller, expected))), visible(*plain));
  // The classic codes are control bytes themselves, such as 0x10 0x05 0x02 0x03 on the first line,
  // so the check below would report them.
  if (codes == DisplayCodes::kClassic) return;
  // Compared with an empty vector so that a failure prints the offsets of the stray bytes.
  EXPECT_EQ(std::vector<std::size_t>{}, stray_control_bytes(*colour)) << visible(*colour);
  EXPECT_EQ(std::vector<std::size_t>{}, stray_control_bytes(*plain)) << visible(*plain);
}

TEST(DisplayCodesRun, ExampleBoardUnderEachCodeSet) {
  for (const CodeSetCase& c : code_set_cases()) {
    SCOPED_TRACE(display_codes_name(c.codes));
    // A new board for each set, so that files left by the run before cannot satisfy the
    // comparison.
    TempDir board(false);
    install_example(board);
    const ProgramRun run = run_with_codes(board.path(), c.codes);
    EXPECT_EQ(0, run.Status) << run.Err;
    EXPECT_EQ(visible(complete_console()), visible(run.Out));
    expect_files(board, typical_caller(), c.codes, c.expected);
  }
}

// Texts from the configuration and the door file that look like host codes
// are the board's and the caller's: written as they are under every set.
TEST(DisplayCodesRun, CodesInTheInputFilesAreWrittenUnchanged) {
  // Each planted text is a code in some set: 0x11 is the classic code for the minutes left, 0x0A
  // for the files uploaded and 0x0B for the files downloaded, and @UPK@ is Synchronet's for the
  // kilobytes uploaded.
  std::vector<std::string> config = split_lines(example_file("vantrell.cfg"));
  config.at(0) = "Mara @SYSOP@ \x11Quill";
  config.at(1) = "The\x0ALantern @BOARDNAME@";  // a lone LF is a byte of the line
  std::vector<std::string> door = split_lines(example_file("SFDOORS.DAT"));
  // Door lines count from 1 and the vector from 0, hence the subtraction.
  door.at(29 - 1) = "@UPK@";
  door.at(30 - 1) = "\x0B";
  CallerSummary caller = typical_caller();
  // The expected names come from the altered configuration lines, so input and expectation cannot
  // drift apart.
  caller.OwnerName = config[0];
  caller.BoardName = config[1];
  for (const CodeSetCase& c : code_set_cases()) {
    SCOPED_TRACE(display_codes_name(c.codes));
    TempDir board(false);
    install_example(board);
    write_file(board / "vantrell.cfg", join_lines(config));
    write_file(board / "SFDOORS.DAT", join_lines(door));
    const ProgramRun run = run_with_codes(board.path(), c.codes);
    EXPECT_EQ(0, run.Status) << run.Err;
    const ExpectedCodes expected =
        c.codes == DisplayCodes::kPcboard ? pcboard_codes("@UPK@", "\x0B") : c.expected;
    // Compared here and not through expect_files, whose control byte check would report the 0x11
    // and the lone LF planted in the names.
    const std::optional<std::string> colour = read_file(board / "display/20SEC.CLR");
    const std::optional<std::string> plain = read_file(board / "display/SEC.BBS");
    ASSERT_TRUE(colour.has_value());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller, expected))), visible(*colour));
    EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller, expected))), visible(*plain));
  }
}

// The door's command lines with --codes.
TEST(DisplayCodesRun, DoorCommandLines) {
  // The last field is the set whose codes the files must hold after the run.
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
    DisplayCodes codes;
  };
  const Case cases[] = {
      {"no arguments: classic", {}, DisplayCodes::kClassic},
      {"classic named", {"--codes", "classic"}, DisplayCodes::kClassic},
      {"synchronet", {"--codes", "synchronet"}, DisplayCodes::kSynchronet},
      {"the value after \"=\"", {"--codes=pcboard"}, DisplayCodes::kPcboard},
      {"with --native, after it", {"--native", "--codes", "pcboard"}, DisplayCodes::kPcboard},
      {"with --native, before it", {"--codes=synchronet", "--native"}, DisplayCodes::kSynchronet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    const ProgramRun run = run_program(VANTRELL_BINARY, c.arguments, board.path());
    EXPECT_EQ(0, run.Status) << run.Err;
    EXPECT_EQ(visible(complete_console()), visible(run.Out));
    EXPECT_EQ("", run.Err);
    // Looks up the expected codes of the set that the command line should have chosen.
    for (const CodeSetCase& set : code_set_cases())
      if (set.codes == c.codes) expect_files(board, typical_caller(), set.codes, set.expected);
  }
}

TEST(DisplayCodesRun, UnknownCodeSetIsAUsageError) {
  // In order: a name in the wrong case, an unknown name, an empty value, a missing value, and the
  // option given twice, which is refused even when both values agree.
  const std::vector<std::string> cases[] = {
      {"--codes", "Synchronet"}, {"--codes", "icyboard"}, {"--codes="},
      {"--codes"},               {"--codes", "pcboard", "--codes", "pcboard"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.back());
    TempDir board(false);
    install_example(board);
    const ProgramRun run = run_program(VANTRELL_BINARY, arguments, board.path());
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("", run.Out);
    EXPECT_NE("", run.Err);
    // The command line has to be refused before any display file is created. is_empty throws if
    // the directory itself is missing, so the installed example must provide it.
    EXPECT_TRUE(std::filesystem::is_empty(board / "display"));
  }
}

}  // namespace
