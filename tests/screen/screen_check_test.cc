// Shows both display files of the example board on an 80-column virtual
// terminal, host codes filled in with sample values, and checks what a caller
// sees: the layout, the colours, and that the two screens differ only where the
// files really differ.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "display_expectations.h"
#include "example_board.h"
#include "host_values_file.h"
#include "base/cp437.h"
#include "screen.h"
#include "test_support.h"

namespace {

// Rows and columns are counted from 1 here, as a caller counts them.
constexpr int kRows = 30;
constexpr int kColumns = 80;
constexpr int kBoxColumns = 76;
constexpr int kValueColumn = 50;
constexpr int kArtBlockColumns = 24;
constexpr int kFirstArtRow = 7;
constexpr int kLastArtRow = 18;

// PC palette numbers.
constexpr int kBlue = 1;
constexpr int kMagenta = 5;
constexpr int kLightGrey = 7;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;

const ScreenCell& cell(const Screen& screen, int row, int column) {
  return screen.at(row - 1, column - 1);
}

bool blank(const ScreenCell& c) { return c.Text.empty() || c.Text == U" "; }

std::string text(const Screen& screen, int row) { return row_text(screen, row - 1); }

// The UTF-8 text of columns `first` to `last` of a row.
std::string span(const Screen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    const ScreenCell& c = cell(screen, row, column);
    if (c.Text.empty()) {
      out += ' ';
    } else {
      Screen one;
      one.Rows = 1;
      one.Columns = 1;
      one.Cells = {c};
      out += row_text(one, 0);
    }
  }
  return out;
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Runs the door in a copy of the example board and returns the file it wrote
// under display/.
struct DisplayFiles {
  std::string Colour;
  std::string Plain;
};

DisplayFiles run_example_board() {
  TempDir board(false);
  const std::string example = VANTRELL_EXAMPLE_DIR;
  write_file(board / "SFDOORS.DAT", read_file(example + "/SFDOORS.DAT").value_or(""));
  write_file(board / "vantrell.cfg", read_file(example + "/vantrell.cfg").value_or(""));
  std::filesystem::create_directory(board / "display");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_device = ::open("/dev/null", O_RDWR);
    if (null_device < 0 || ::dup2(null_device, 0) < 0 || ::dup2(null_device, 1) < 0 ||
        ::chdir(board.path().c_str()) != 0)
      ::_exit(126);
    ::execl(VANTRELL_BINARY, VANTRELL_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the door failed: " << status;
  return {read_file(board / "display/20SEC.CLR").value_or(""),
          read_file(board / "display/SEC.BBS").value_or("")};
}

class ScreenCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const DisplayFiles files = run_example_board();
    ASSERT_FALSE(files.Colour.empty());
    ASSERT_FALSE(files.Plain.empty());
    const HostValues values = sample_host_values();
    colour_ = new Screen(render_screen(expand_for_screen(files.Colour, values), kRows, kColumns));
    plain_ = new Screen(render_screen(expand_for_screen(files.Plain, values), kRows, kColumns));
  }
  static void TearDownTestSuite() {
    delete colour_;
    delete plain_;
    colour_ = plain_ = nullptr;
  }

  static const Screen* colour_;
  static const Screen* plain_;
};

const Screen* ScreenCheck::colour_ = nullptr;
const Screen* ScreenCheck::plain_ = nullptr;

struct NamedScreen {
  const char* name;
  const Screen* screen;
  std::vector<int> box_rows;  // top, middle, bottom of each box
};

// Where the boxes stand: the title box on both, the advertisement box one row
// lower on the colour screen, whose empty line comes before it.
std::vector<NamedScreen> both(const Screen* colour, const Screen* plain) {
  return {{"colour screen", colour, {2, 3, 4, 20, 21, 22}},
          {"plain screen", plain, {2, 3, 4, 19, 20, 21}}};
}

TEST_F(ScreenCheck, EveryBoxLineIs76ColumnsWide) {
  const char* const left[] = {"\xE2\x94\x8C", "\xE2\x94\x82", "\xE2\x94\x94"};
  const char* const right[] = {"\xE2\x94\x90", "\xE2\x94\x82", "\xE2\x94\x98"};
  const std::string vertical = left[1];
  std::string dashes;
  for (int k = 2; k < kBoxColumns; ++k) dashes += "\xE2\x94\x80";
  for (const NamedScreen& s : both(colour_, plain_)) {
    SCOPED_TRACE(s.name);
    for (std::size_t i = 0; i < s.box_rows.size(); ++i) {
      const int row = s.box_rows[i];
      SCOPED_TRACE("row " + std::to_string(row) + ": " + text(*s.screen, row));
      const std::size_t part = i % 3;  // top, middle, bottom
      EXPECT_EQ(left[part], span(*s.screen, row, 1, 1));
      EXPECT_EQ(right[part], span(*s.screen, row, kBoxColumns, kBoxColumns));
      EXPECT_EQ(blanks(kColumns - kBoxColumns), span(*s.screen, row, kBoxColumns + 1, kColumns));
      if (part != 1) {
        EXPECT_EQ(dashes, span(*s.screen, row, 2, kBoxColumns - 1));
      } else {
        // A middle line closes at column 76 and nowhere before.
        EXPECT_EQ(std::string::npos, span(*s.screen, row, 2, kBoxColumns - 1).find(vertical));
      }
    }
  }
}

// The values of rows 7 to 18, from column 50 on, as the host fills them in.
TEST_F(ScreenCheck, ValuesStartInColumn50) {
  const std::vector<std::string> values = {
      "20",         "Regular Member", "60 Minutes", "45 Minutes",
      "25 Files",   "HARBOR FALLS, ME", "03-14-25", "12-21-26",
      "3 Files, 120 KB",  // the colour screen's; the plain one has two blanks
      "7 Files, 860 KB",  "1 Uplds to 2 Dnlds", "1 Uplds to 3 Dnlds",
  };
  for (const NamedScreen& s : both(colour_, plain_)) {
    SCOPED_TRACE(s.name);
    for (int row = kFirstArtRow; row <= kLastArtRow; ++row) {
      SCOPED_TRACE("row " + std::to_string(row) + ": " + text(*s.screen, row));
      EXPECT_EQ(": ", span(*s.screen, row, kValueColumn - 2, kValueColumn - 1));
      EXPECT_FALSE(blank(cell(*s.screen, row, kValueColumn)));
      std::string expected = values[row - kFirstArtRow];
      if (row == 15 && s.screen == plain_) expected = "3 Files,  120 KB";
      EXPECT_EQ(expected, trim_right(span(*s.screen, row, kValueColumn, kColumns)));
    }
  }
}

TEST_F(ScreenCheck, RatioReadsOneUploadToTwoDownloadsOnBothScreens) {
  for (const NamedScreen& s : both(colour_, plain_)) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ("Your Up/Dn Ratio is    : 1 Uplds to 2 Dnlds",
              trim_right(span(*s.screen, 17, kArtBlockColumns + 1, kColumns)));
  }
}

TEST_F(ScreenCheck, ArtColumnIsTheSamePictureOnBothScreens) {
  for (const NamedScreen& s : both(colour_, plain_)) {
    SCOPED_TRACE(s.name);
    for (int row = kFirstArtRow; row <= kLastArtRow; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ("  " + cp437_to_utf8(art_row(row - kFirstArtRow + 1)) + "  ",
                span(*s.screen, row, 1, kArtBlockColumns));
    }
  }
}

// Art magenta, labels green, values cyan, boxes blue; bold stays on from the
// labels into the values, the advertisement box is bold.
TEST_F(ScreenCheck, ColoursOfArtLabelsValuesAndBoxes) {
  const Screen& s = *colour_;
  auto expect_colour = [&s](int row, int first, int last, int foreground, const char* what) {
    for (int column = first; column <= last; ++column) {
      const ScreenCell& c = cell(s, row, column);
      if (blank(c)) continue;
      EXPECT_EQ(foreground, c.Foreground)
          << what << " at row " << row << " column " << column << ": " << text(s, row);
      EXPECT_EQ(0, c.Background) << what << " at row " << row << " column " << column;
    }
  };
  for (int row = kFirstArtRow; row <= kLastArtRow; ++row) {
    expect_colour(row, 1, kArtBlockColumns, kMagenta, "art");
    expect_colour(row, kArtBlockColumns + 1, kValueColumn - 1, kLightGreen, "label");
    expect_colour(row, kValueColumn, kColumns, kLightCyan, "value");
  }
  for (int row = 2; row <= 4; ++row) expect_colour(row, 1, kColumns, kBlue, "title box");
  for (int row = 20; row <= 22; ++row) expect_colour(row, 1, kColumns, kLightBlue, "ad box");

  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const ScreenCell& c = cell(*plain_, row, column);
      ASSERT_EQ(kLightGrey, c.Foreground) << "plain screen row " << row << " column " << column;
      ASSERT_EQ(0, c.Background) << "plain screen row " << row << " column " << column;
    }
}

// A difference between the two screens that the files really have: it turns
// the colour screen's rows into the plain screen's at that place, and fails
// when the colour screen does not show it.
struct Difference {
  const char* name;
  std::function<void(std::vector<std::string>& rows)> undo;
};

// Replaces the one `from` in `row` by `to`.
void replace_once(std::string& row, const std::string& from, const std::string& to) {
  const std::size_t at = row.find(from);
  ASSERT_NE(std::string::npos, at) << "\"" << from << "\" not in: " << row;
  row.replace(at, from.size(), to);
}

TEST_F(ScreenCheck, ColourTextEqualsPlainTextExceptWhereTheFilesDiffer) {
  std::vector<std::string> colour_rows;
  std::vector<std::string> plain_rows;
  for (int row = 1; row <= kRows; ++row) {
    colour_rows.push_back(text(*colour_, row));
    plain_rows.push_back(text(*plain_, row));
  }
  auto row = [](std::vector<std::string>& rows, int number) -> std::string& {
    return rows.at(static_cast<std::size_t>(number - 1));
  };
  const Difference differences[] = {
      {"title line: \"Software\" after \"1995 HLU\" on the colour screen only",
       [&](std::vector<std::string>& rows) {
         replace_once(row(rows, 3), "1995 HLU Software ", "1995 HLU " + blanks(9));
       }},
      {"upload row: the cursor-back leaves one blank after \"Files,\" where the plain "
       "file has two",
       [&](std::vector<std::string>& rows) {
         replace_once(row(rows, 15), "Files, 120 KB ", "Files,  120 KB");
       }},
      {"advertisement line: ESC[3C covers three columns where the plain line has four "
       "blanks, so \"SF-NET:\" stands one column further left",
       [&](std::vector<std::string>& rows) {
         replace_once(row(rows, 21), "010-4477   SF-NET:", "010-4477    SF-NET:");
         replace_once(row(rows, 21), "ACCESS      \xE2\x94\x82", "ACCESS     \xE2\x94\x82");
       }},
      {"empty line: row 19 on the colour screen, row 22 on the plain one, so the "
       "advertisement box stands a row lower on the colour screen",
       [&](std::vector<std::string>& rows) {
         ASSERT_EQ(blanks(kColumns), row(rows, 19));
         rows.erase(rows.begin() + 18);
         rows.insert(rows.begin() + 21, blanks(kColumns));
       }},
  };
  for (const Difference& d : differences) {
    SCOPED_TRACE(d.name);
    d.undo(colour_rows);
  }
  ASSERT_EQ(plain_rows.size(), colour_rows.size());
  for (std::size_t i = 0; i < plain_rows.size(); ++i)
    EXPECT_EQ(plain_rows[i], colour_rows[i]) << "an unexplained difference in row " << i + 1;
}

// The example board's files under an @-code set, the @-codes filled in with
// the sample values as the host fills them: the same screens as the classic
// files', but where the host has no code (a PCBoard-style host's first call)
// or the door writes door lines 29 and 30 (its kilobytes: 37 and 9 here).
TEST_F(ScreenCheck, AtCodeSetsShowTheSameScreens) {
  struct Case {
    DisplayCodes codes;
    std::vector<std::pair<int, std::string>> changed;  // row, its value from column 50
    std::string plain_uploads;
  };
  const Case cases[] = {
      {DisplayCodes::kSynchronet, {}, ""},
      {DisplayCodes::kPcboard,
       {{13, ""}, {15, "3 Files, 37 KB"}, {16, "7 Files, 9 KB"}},
       "3 Files,  37 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(display_codes_name(c.codes));
    TempDir board(false);
    install_example(board);
    ASSERT_EQ(0, run_with_codes(board.path(), c.codes).Status);
    const HostValues values = sample_host_values();
    const std::optional<std::string> colour_file = read_file(board / "display/20SEC.CLR");
    const std::optional<std::string> plain_file = read_file(board / "display/SEC.BBS");
    ASSERT_TRUE(colour_file && plain_file);
    const Screen colour =
        render_screen(expand_codes_for_screen(*colour_file, c.codes, values), kRows, kColumns);
    const Screen plain =
        render_screen(expand_codes_for_screen(*plain_file, c.codes, values), kRows, kColumns);
    for (const NamedScreen& s : both(&colour, &plain)) {
      SCOPED_TRACE(s.name);
      const Screen& classic = s.screen == &colour ? *colour_ : *plain_;
      for (int row = 1; row <= kRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row) + ": " + text(*s.screen, row));
        std::string expected = text(classic, row);
        for (const auto& [changed_row, value] : c.changed) {
          if (changed_row != row) continue;
          const std::string shown =
              row == 15 && s.screen == &plain ? c.plain_uploads : value;
          expected = span(classic, row, 1, kValueColumn - 1) + shown +
                     blanks(kColumns - kValueColumn + 1 - static_cast<int>(shown.size()));
        }
        EXPECT_EQ(expected, text(*s.screen, row));
      }
    }
  }
}

// The upload row whole on one screen row, label and value, under every set.
TEST_F(ScreenCheck, UploadRowIsOneRowUnderEveryCodeSet) {
  for (DisplayCodes codes :
       {DisplayCodes::kClassic, DisplayCodes::kSynchronet, DisplayCodes::kPcboard}) {
    SCOPED_TRACE(display_codes_name(codes));
    TempDir board(false);
    install_example(board);
    ASSERT_EQ(0, run_with_codes(board.path(), codes).Status);
    const std::optional<std::string> colour_file = read_file(board / "display/20SEC.CLR");
    ASSERT_TRUE(colour_file);
    const Screen colour = render_screen(
        expand_codes_for_screen(*colour_file, codes, sample_host_values()), kRows, kColumns);
    const bool pcboard = codes == DisplayCodes::kPcboard;
    EXPECT_EQ("  " + cp437_to_utf8(art_row(9)) + "  You've Uploaded        : 3 Files, " +
                  (pcboard ? "37" : "120") + " KB",
              trim_right(text(colour, 15)));
    EXPECT_EQ("  " + cp437_to_utf8(art_row(10)) + "  You've Downloaded      : 7 Files, " +
                  (pcboard ? "9" : "860") + " KB",
              trim_right(text(colour, 16)));
  }
}

}  // namespace
