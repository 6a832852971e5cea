/*
 * Checks the lines of both display files for the typical caller and for variants of it, together
 * with number formatting and file names. Whole files are compared with lines from the expectation
 * helpers, while chosen lines are also spelled out here, so that a mistake shared by the builders
 * and the helpers still shows. cursor_after follows the cursor through a line, which lets the
 * colour file's columns be checked in spite of its escape sequences.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/colour_display.h"
#include "display/display_lines.h"
#include "display/plain_display.h"
#include "display_expectations.h"
#include "test_support.h"

namespace {

// Compares every line with its expectation, text and marks, naming the line.
void expect_lines(const std::vector<ExpectedLine>& expected,
                  const std::vector<DisplayLine>& actual) {
  // The loop indexes both vectors by the expected size, so a shorter result has to stop here.
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(visible(expected[i].Text), visible(actual[i].Text));
    EXPECT_EQ(expected[i].Marks, actual[i].Marks);
  }
}

// Gives a whole file's marks as one number, which the tests compare with a literal rather than
// with the expectation helpers.
int total_marks(const std::vector<DisplayLine>& lines) {
  int total = 0;
  for (const DisplayLine& line : lines) total += line.Marks;
  return total;
}

// The cursor column once `line` is shown from column 0: a byte below 0x20 or
// from 0x80 up is one character like any other, ESC "[nC" moves n to the right,
// ESC "[nD" (ESC "[D" for 1) n to the left but not past column 0, any other
// ESC "[" ... sequence (colours) takes no room.
int cursor_after(const std::string& line) {
  int column = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '\x1b') {
      ++column;
      ++i;
      continue;
    }
    // Every ESC is taken to be followed by "[", so the scan for parameters starts two bytes on.
    std::size_t end = i + 2;  // past ESC "["
    int count = 0;
    bool has_count = false;
    // A byte from '@' to '~' ends the sequence. Digits gather into one number even across a
    // semicolon, so ESC "[1;32m" yields 132; that does no harm, since the count is used only for C
    // and D, which carry a single number in these lines.
    while (end < line.size() && !(line[end] >= '@' && line[end] <= '~')) {
      if (line[end] >= '0' && line[end] <= '9') {
        count = count * 10 + (line[end] - '0');
        has_count = true;
      }
      ++end;
    }
    // A line that breaks off inside a sequence gets a zero byte here, which moves nothing, and the
    // next index then ends the loop.
    const char final_byte = end < line.size() ? line[end] : '\0';
    // A missing number means one step: ESC "[D" moves 1 to the left, ESC "[3C" moves 3 to the
    // right.
    const int moves = has_count ? count : 1;
    if (final_byte == 'C') column += moves;
    // The test comes before the subtraction so that the column stops at 0: from column 2, a move
    // of 5 to the left gives 0, not -3.
    if (final_byte == 'D') column = column > moves ? column - moves : 0;
    i = end + 1;
  }
  return column;
}

// Covers both ends of the 16-bit range. The first character is a blank or the minus sign, so 12
// and -3 both have their digits start at the second character.
TEST(RenderNumber, SignPositionDigitsAndATrailingBlank) {
  struct Case {
    std::int16_t value;
    std::string shown;
  };
  const Case cases[] = {
      {0, " 0 "},         {1, " 1 "},          {12, " 12 "},
      {-3, "-3 "},        {32767, " 32767 "},  {-32768, "-32768 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.shown, render_number(c.value));
  }
}

// The lowest value is written as a subtraction because 2147483648 does not fit an int. It is also
// the one value whose negation would overflow in 32 bits.
TEST(RenderNumber, AnyWholeNumberOf32Bits) {
  EXPECT_EQ(" 38950 ", render_number(38950));
  EXPECT_EQ(" 2147483647 ", render_number(2147483647));
  EXPECT_EQ("-2147483648 ", render_number(-2147483647 - 1));
  EXPECT_EQ("-40000 ", render_number(-40000));
}

// Under kNative the level and the suffix turn into capitals, "new" becoming "NEWSEC.CLR", while
// the prefix keeps its case, since it names directories on a system that may tell cases apart.
// Without a rule argument all parts stay as written.
TEST(DisplayFileNames, NativeNamesEndInCapitals) {
  CallerSummary s = typical_caller();
  s.ColourPathPrefix = "/opt/synchronet/text/Vtr-";
  s.PlainPathPrefix = "/opt/synchronet/node1/";
  s.SecurityLevel = "new";
  EXPECT_EQ("/opt/synchronet/text/Vtr-NEWSEC.CLR", colour_file_name(s, NameRule::kNative));
  EXPECT_EQ("/opt/synchronet/node1/SEC.BBS", plain_file_name(s, NameRule::kNative));
  EXPECT_EQ("/opt/synchronet/text/Vtr-newsec.clr", colour_file_name(s));
  EXPECT_EQ("/opt/synchronet/node1/sec.bbs", plain_file_name(s));
}

// The level "20" enters only the colour file's name. The prefix is joined with no separator added,
// so an empty one leaves the bare file name.
TEST(DisplayFileNames, JoinPrefixLevelAndSuffix) {
  CallerSummary s = typical_caller();
  EXPECT_EQ("DISPLAY\\20sec.clr", colour_file_name(s));
  EXPECT_EQ("DISPLAY\\sec.bbs", plain_file_name(s));
  s.ColourPathPrefix = "";
  s.PlainPathPrefix = "";
  EXPECT_EQ("20sec.clr", colour_file_name(s));
  EXPECT_EQ("sec.bbs", plain_file_name(s));
}

TEST(ColourDisplayLines, TypicalCallerLineByLine) {
  const std::vector<DisplayLine> lines = colour_display_lines(typical_caller());
  expect_lines(expected_colour_lines(typical_caller()), lines);
  // The total is spelled out on its own, so marks that are wrong in both the builder and the
  // expectation still fail. The colour file has two more than the plain file's 22.
  EXPECT_EQ(24, total_marks(lines));
}

TEST(PlainDisplayLines, TypicalCallerLineByLine) {
  const std::vector<DisplayLine> lines = plain_display_lines(typical_caller());
  expect_lines(expected_plain_lines(typical_caller()), lines);
  EXPECT_EQ(22, total_marks(lines));
}

// The typical first lines, with the ratio and the level title spelled out, so
// the expectation builder itself is checked against the layout.
TEST(DisplayLines, TypicalValuesSpelledOut) {
  const std::vector<DisplayLine> colour = colour_display_lines(typical_caller());
  const std::vector<DisplayLine> plain = plain_display_lines(typical_caller());
  ASSERT_EQ(23u, colour.size());
  ASSERT_EQ(23u, plain.size());
  EXPECT_EQ(" Registered To: Mara Quill for use on The Lantern Room.", colour[4].Text);
  EXPECT_EQ(" Registered To: Mara Quill for use on The Lantern Room.", plain[4].Text);
  EXPECT_EQ(visible("   \xDA\xC4\xD9 \xC0\xC4\xBF \xDA\xC4\xBF \xDA\xC4\xC4\xC4\xD9 \xB3"
                    "  Your Up/Dn Ratio is    : 1 Uplds to 2 Dnlds"),
            visible(plain[16].Text));
  // The search for the label's colour sequence cuts off the drawing in front of it. Each ratio
  // number brings its own leading blank, so ESC "[D" first steps back over the blank already
  // written, and only one blank shows before the digit.
  EXPECT_EQ(visible("\x1b[1;32mYour Up/Dn Ratio is    : \x1b[36m\x1b[D 1 Uplds to \x1b[D 2 Dnlds"),
            visible(colour[16].Text.substr(colour[16].Text.find("\x1b[1;32m"))));
  EXPECT_EQ(visible("\x1b[1;32mEnforced Up/Down Ratio : \x1b[36m" "1 Uplds to 3 Dnlds"),
            visible(colour[17].Text.substr(colour[17].Text.find("\x1b[1;32m"))));
  EXPECT_EQ(visible("\x1b[1;32mYour Security Level    : \x1b[36m \x1b[D" "20"),
            visible(colour[6].Text.substr(colour[6].Text.find("\x1b[1;32m"))));
}

// Callers that the layouts treat differently. Each row changes the typical
// caller, names one line and spells out how that line must end in each file;
// all 23 lines of both files are compared as well.
TEST(DisplayLines, CallerVariants) {
  // `line` counts from 1, as the layout does. `change` gets a fresh typical caller for each row,
  // so no row sees the changes of another.
  struct Case {
    const char* why;
    void (*change)(CallerSummary&);
    int line;
    std::string colour_end;
    std::string plain_end;
  };
  // The ratio from the caller's counts is held as numbers and formatted, while the enforced ratio
  // is text: "01" and "x" therefore pass through unchanged, and only the exact text "0" gives N/A.
  const Case cases[] = {
      {"no enforced ratio: N/A, the downloads field is not shown",
       [](CallerSummary& s) { s.EnforcedUploads = "0"; s.EnforcedDownloads = "7"; }, 18,
       "Enforced Up/Down Ratio : \x1b[36mN/A", "Enforced Up/Down Ratio : N/A"},
      {"a caller without uploads: 0 to 0, the enforced ratio still shown",
       [](CallerSummary& s) { s.RatioUploads = 0; s.RatioDownloads = 0; }, 17,
       ": \x1b[36m\x1b[D 0 Uplds to \x1b[D 0 Dnlds", ": 0 Uplds to 0 Dnlds"},
      {"ratio 1 to 12",
       [](CallerSummary& s) { s.RatioDownloads = 12; }, 17,
       ": \x1b[36m\x1b[D 1 Uplds to \x1b[D 12 Dnlds", ": 1 Uplds to 12 Dnlds"},
      {"empty owner name",
       [](CallerSummary& s) { s.OwnerName = ""; }, 5,
       " Registered To:  for use on The Lantern Room.",
       " Registered To:  for use on The Lantern Room."},
      {"texts copied byte for byte, blanks and high bytes kept",
       [](CallerSummary& s) { s.LevelDescription = " Co-Sysop \x82\xE9 "; }, 8,
       ": \x1b[36m Co-Sysop \x82\xE9 ", ":  Co-Sysop \x82\xE9 "},
      {"enforced ratio texts as written",
       [](CallerSummary& s) { s.EnforcedUploads = "01"; s.EnforcedDownloads = "x"; }, 18,
       "\x1b[36m" "01 Uplds to x Dnlds", ": 01 Uplds to x Dnlds"},
      {"limits as written",
       [](CallerSummary& s) { s.DailyTimeLimit = "UNLIMITED"; }, 9,
       "\x1b[7C: \x1b[36mUNLIMITED Minutes", ": UNLIMITED Minutes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CallerSummary s = typical_caller();
    c.change(s);
    const std::vector<DisplayLine> colour = colour_display_lines(s);
    const std::vector<DisplayLine> plain = plain_display_lines(s);
    expect_lines(expected_colour_lines(s), colour);
    expect_lines(expected_plain_lines(s), plain);
    ASSERT_EQ(23u, colour.size());
    ASSERT_EQ(23u, plain.size());
    const std::string& colour_line = colour[c.line - 1].Text;
    const std::string& plain_line = plain[c.line - 1].Text;
    // The ends are cut by subtracting sizes, which are unsigned: a line shorter than its expected
    // end would wrap to a huge offset, and substr would throw instead of giving a readable
    // failure.
    ASSERT_GE(colour_line.size(), c.colour_end.size());
    ASSERT_GE(plain_line.size(), c.plain_end.size());
    EXPECT_EQ(visible(c.colour_end),
              visible(colour_line.substr(colour_line.size() - c.colour_end.size())));
    EXPECT_EQ(visible(c.plain_end),
              visible(plain_line.substr(plain_line.size() - c.plain_end.size())));
  }
}

TEST(DisplayLines, LongDescriptionIsNeverWrapped) {
  CallerSummary s = typical_caller();
  s.LevelDescription = std::string(200, 'D');
  const std::vector<DisplayLine> plain = plain_display_lines(s);
  const std::vector<DisplayLine> colour = colour_display_lines(s);
  ASSERT_EQ(23u, plain.size());
  ASSERT_EQ(23u, colour.size());
  // Two blanks, 20 columns of drawing, two blanks and a label of 25 characters make 49, and the
  // description adds 200.
  EXPECT_EQ(249u, plain[7].Text.size());
  EXPECT_EQ(visible("  " + art_row(2) + "  Sec. Lev. Description  : " + std::string(200, 'D')),
            visible(plain[7].Text));
  EXPECT_EQ(visible("  \x1b[0;35m" + art_row(2) + "  \x1b[1;32mSec. Lev. Description  : \x1b[36m" +
                    std::string(200, 'D')),
            visible(colour[7].Text));
}

// The host codes 0x0A and 0x0B are data in the middle of lines 15 and 16, right
// where the values start; no line holds a CR.
TEST(DisplayLines, HostCodesForFileCountsStandMidLine) {
  const std::vector<DisplayLine> plain = plain_display_lines(typical_caller());
  const std::vector<DisplayLine> colour = colour_display_lines(typical_caller());
  ASSERT_EQ(23u, plain.size());
  ASSERT_EQ(23u, colour.size());
  // The plain file has one byte per column, so offset 49 is column 50, where the value starts.
  EXPECT_EQ(visible(std::string("\x0A") + " Files,  \x17 KB"), visible(plain[14].Text.substr(49)));
  EXPECT_EQ(visible(std::string("\x0B") + " Files, \x18 KB"), visible(plain[15].Text.substr(49)));
  // Escape sequences shift the offsets in the colour file, so the code is searched for together
  // with the cursor move just before it.
  EXPECT_NE(std::string::npos, colour[14].Text.find("\x1b[D\x0A Files,  \x1b[D\x17 KB"));
  EXPECT_NE(std::string::npos, colour[15].Text.find("\x1b[D\x0B Files,  \x1b[D\x18 KB"));
  for (std::size_t i = 0; i < 23; ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(std::string::npos, plain[i].Text.find('\r'));
    EXPECT_EQ(std::string::npos, colour[i].Text.find('\r'));
  }
}

// On screen the boxes are 76 columns wide, and on lines 7 to 18 each value
// starts in column 50 (the number's digit on line 17, its blank one before).
TEST(DisplayLines, ScreenColumns) {
  const CallerSummary s = typical_caller();
  const std::vector<DisplayLine> plain = plain_display_lines(s);
  const std::vector<DisplayLine> colour = colour_display_lines(s);
  ASSERT_EQ(23u, plain.size());
  ASSERT_EQ(23u, colour.size());
  // The plain lines can be measured by their size, as each byte takes one column. The colour lines
  // need cursor_after, and their lower box stands one line further down.
  for (int line : {2, 3, 4, 19, 20, 21}) {
    SCOPED_TRACE("plain line " + std::to_string(line));
    EXPECT_EQ(76u, plain[line - 1].Text.size());
  }
  for (int line : {2, 3, 4, 20, 21, 22}) {
    SCOPED_TRACE("colour line " + std::to_string(line));
    EXPECT_EQ(76, cursor_after(colour[line - 1].Text));
  }

  // Where the value begins: the text in front of it, as each file writes it.
  struct Value {
    int line;
    std::string plain_value;
    std::string colour_value;
  };
  const Value values[] = {
      {7, "\x19", "20"},
      {8, "Regular Member", "Regular Member"},
      {9, "60 Minutes", "60 Minutes"},
      {10, "\x11 Minutes", "\x11 Minutes"},
      {11, "25 Files", "25 Files"},
      {12, "\x06", "\x06"},
      {13, "\x0F", "\x0F"},
      {14, "\x13", "\x13"},
      {15, std::string("\x0A") + " Files,  \x17 KB", std::string("\x0A") + " Files,  \x1b[D\x17 KB"},
      {16, std::string("\x0B") + " Files, \x18 KB", std::string("\x0B") + " Files,  \x1b[D\x18 KB"},
      {17, "1 Uplds to 2 Dnlds", "1 Uplds to \x1b[D 2 Dnlds"},
      {18, "1 Uplds to 3 Dnlds", "1 Uplds to 3 Dnlds"},
  };
  for (const Value& v : values) {
    SCOPED_TRACE("line " + std::to_string(v.line));
    const std::string& p = plain[v.line - 1].Text;
    const std::string& c = colour[v.line - 1].Text;
    // Both sizes are checked first so that the subtractions below cannot wrap round.
    ASSERT_GE(p.size(), v.plain_value.size());
    ASSERT_GE(c.size(), v.colour_value.size());
    EXPECT_EQ(visible(v.plain_value), visible(p.substr(p.size() - v.plain_value.size())));
    EXPECT_EQ(visible(v.colour_value), visible(c.substr(c.size() - v.colour_value.size())));
    EXPECT_EQ(49, cursor_after(p.substr(0, p.size() - v.plain_value.size())));
    EXPECT_EQ(49, cursor_after(c.substr(0, c.size() - v.colour_value.size())));
  }
}

}  // namespace
