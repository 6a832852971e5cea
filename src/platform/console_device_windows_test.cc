// The console on a Windows console window: characters and attributes, read
// back from the window's own cells. Needs standard output to be a console
// window (.ci/windows runs it so under a terminal); elsewhere it is skipped.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/console_device.h"
#include "console/console.h"

namespace {

// One screen cell cut down to what the tests check; the defaulted == lets a whole run of cells be
// compared as vectors.
struct Cell {
  char16_t Character;
  WORD Attributes;
  bool operator==(const Cell&) const = default;
};

HANDLE window() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

COORD cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  ::GetConsoleScreenBufferInfo(window(), &info);
  return info.dwCursorPosition;
}

// Reads `count` cells of one row, starting at `from`. The right edge of a SMALL_RECT is inclusive,
// hence the - 1: X 5 and count 4 read columns 5 to 8.
std::vector<Cell> cells(COORD from, SHORT count) {
  std::vector<CHAR_INFO> read(static_cast<std::size_t>(count));
  SMALL_RECT area{from.X, from.Y, static_cast<SHORT>(from.X + count - 1), from.Y};
  ::ReadConsoleOutputW(window(), read.data(), COORD{count, 1}, COORD{0, 0}, &area);
  std::vector<Cell> out;
  for (const CHAR_INFO& c : read) out.push_back({static_cast<char16_t>(c.Char.UnicodeChar), c.Attributes});
  return out;
}

class WindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (!is_character_console(1)) GTEST_SKIP() << "standard output is not a console window";
    console.Characters = true;
    // Starts the test at the left edge, so that console.Column and the window's cursor can be
    // compared.
    end_line(console);
  }
  Console console;
};

TEST_F(WindowsConsole, TextIsCodePage437CharactersInTheColoursSet) {
  const COORD start = cursor();
  set_colour(console, kLightCyan, kBlue);
  // The literal is split because \xC4 followed directly by A would be read as one longer hex
  // escape.
  write_text(console, "\xDA\xC4" "A\xB3");
  // 0x1B is background 1 in the high four bits and foreground 0x0B in the low four.
  EXPECT_EQ((std::vector<Cell>{{u'\u250C', 0x1B}, {u'\u2500', 0x1B}, {u'A', 0x1B}, {u'\u2502', 0x1B}}),
            cells(start, 4));
  EXPECT_EQ(start.X + 4, cursor().X);
  EXPECT_EQ(4, console.Column);
  set_colour(console, kRed, kBlack);
  // The X is expected right after the four characters, so the beep must take up no cell.
  beep(console);
  write_text(console, "X");
  EXPECT_EQ((std::vector<Cell>{{u'X', 0x04}}), cells(COORD{static_cast<SHORT>(start.X + 4), start.Y}, 1));
  set_colour(console, kBlack, kBlack);
  end_line(console);
  EXPECT_EQ(0, cursor().X);
  EXPECT_EQ(start.Y + 1, cursor().Y);
}

TEST_F(WindowsConsole, ATextThatDoesNotFitStartsOnTheNextLine) {
  write_text(console, std::string(70, '.'));
  const COORD before = cursor();
  // 70 + 14 makes 84 columns; the text moves down whole, leaving the cursor at 14, its full
  // length.
  write_text(console, "FILE NOT FOUND");
  EXPECT_EQ(14, console.Column);
  EXPECT_EQ(14, cursor().X);
  EXPECT_EQ(before.Y + 1, cursor().Y);
  end_line(console);
}

}  // namespace
