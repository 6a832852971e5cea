/*
 * Checks console output byte by byte: a console function writes into an in-memory file, and the
 * test compares the bytes and the column count it leaves. Colours, wrapping, progress marks, beeps
 * and box characters are covered this way, while open_console is judged by the fields it returns.
 * Two more tests look at the process locale and at iconv's CP437 table, an outside reference for
 * the door's own conversion.
 */
#include "console/console.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/console_device.h"

#include "base/cp437.h"
#include "test_support.h"

namespace {

// A console writing into an in-memory file, and what it wrote.
struct CapturedConsole {
  CapturedConsole() { console.Descriptor = file.descriptor(); }
  std::string bytes() const { return file.bytes(); }
  MemoryFile file;
  Console console;
};

TEST(SetColour, MapsThePcPaletteToAnsi) {
  struct Case {
    int foreground, background;
    std::string sequence;
  };
  // The PC palette has blue in bit 0 and red in bit 2, ANSI the other way round, and bit 3 picks
  // the bright range. So 11 (8 + 3) is bright cyan, ANSI 6, giving 90 + 6 = 96, and background 1
  // is blue, ANSI 4, giving 44.
  const Case cases[] = {
      {11, 1, "\x1b[96;44m"}, {0, 0, "\x1b[30;40m"},  {10, 0, "\x1b[92;40m"},
      {4, 0, "\x1b[31;40m"},  {1, 4, "\x1b[34;41m"},  {15, 8, "\x1b[97;100m"},
      {6, 3, "\x1b[33;46m"},  {7, 12, "\x1b[37;101m"},
  };
  for (const Case& c : cases) {
    CapturedConsole captured;
    set_colour(captured.console, c.foreground, c.background);
    EXPECT_EQ(c.sequence, captured.bytes()) << c.foreground << "," << c.background;
    EXPECT_EQ(0, captured.console.Column);
  }
}

TEST(WriteText, EndsTheLineFirstOnlyWhenTheTextDoesNotFit) {
  struct Case {
    const char* why;
    int column;
    int width;
    bool line_end_first;
  };
  // The edge is 80 columns: 66 + 14 = 80 still fits, 67 + 14 = 81 does not. At column 0 a line end
  // would gain nothing, so 90 characters go out unbroken and Column becomes 90.
  const Case cases[] = {
      {"fits exactly", 66, 14, false},
      {"one column too many", 67, 14, true},
      {"at the start a long text is written as it is", 0, 90, false},
      {"empty text at the edge", 80, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CapturedConsole captured;
    captured.console.Column = c.column;
    const std::string text(static_cast<std::size_t>(c.width), 'x');
    write_text(captured.console, text);
    EXPECT_EQ((c.line_end_first ? "\r\n" : "") + text, captured.bytes());
    EXPECT_EQ((c.line_end_first ? 0 : c.column) + c.width, captured.console.Column);
  }
}

TEST(WriteText, BoxCharactersAreTheirBytesOrUtf8AndCountOneColumn) {
  for (bool utf8 : {false, true}) {
    CapturedConsole captured;
    captured.console.Utf8 = utf8;
    // Under UTF-8 these six bytes become 18, three for each character, yet Column counts cells and
    // must be 6.
    write_text(captured.console, "\xDA\xC4\xBF\xC0\xD9\xB3");
    EXPECT_EQ(utf8 ? "┌─┐└┘│" : "\xDA\xC4\xBF\xC0\xD9\xB3", captured.bytes());
    EXPECT_EQ(6, captured.console.Column);
  }
}

// A file or a pipe is no terminal: code page 437 unless --console says utf8.
TEST(OpenConsole, OffATerminalOnlyTheOptionGivesUtf8) {
  MemoryFile file;
  EXPECT_FALSE(open_console(file.descriptor(), ConsoleCharset::kByTerminal).Utf8);
  EXPECT_FALSE(open_console(file.descriptor(), ConsoleCharset::kCp437).Utf8);
  const Console utf8 = open_console(file.descriptor(), ConsoleCharset::kUtf8);
  EXPECT_TRUE(utf8.Utf8);
  EXPECT_EQ(file.descriptor(), utf8.Descriptor);
  EXPECT_EQ(0, utf8.Column);
  EXPECT_FALSE(utf8.Characters);
}

TEST(Console, ProgressMarksWrapAtTheEdgeAndBeepsDoNotMove) {
  CapturedConsole captured;
  write_text(captured.console, std::string(78, '-'));
  // 78 + 2 = 80 fits; the beep adds a byte but no column, so the second mark would reach 82 and
  // starts a new line.
  write_progress_mark(captured.console);
  beep(captured.console);
  write_progress_mark(captured.console);
  end_line(captured.console);
  EXPECT_EQ(std::string(78, '-') + "..\a\r\n..\r\n", captured.bytes());
  EXPECT_EQ(0, captured.console.Column);
}

// The environment's locale is read for its character set only: the program's
// own locale, every category of it, is the same afterwards.
TEST(LocaleCharset, ReadsTheEnvironmentAndLeavesTheProgramsLocale) {
  const char* old = std::getenv("LC_ALL");
  // Copied at once, because setenv may invalidate the pointer getenv gave; setlocale's answer is
  // copied below since a later call may overwrite it.
  const std::string saved_environment = old != nullptr ? old : "";
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ::setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(locale_charset_is_utf8());
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
  ::setenv("LC_ALL", "C.UTF-8", 1);
  locale_charset_is_utf8();  // true where the system has that locale
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
  if (old != nullptr) {
    ::setenv("LC_ALL", saved_environment.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST(Cp437, UpperHalfAgreesWithTheSystemsTable) {
  iconv_t to_utf8 = ::iconv_open("UTF-8", "CP437");
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), to_utf8);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    // iconv moves out_at past the last byte it wrote, so the range from out to out_at is the
    // converted character.
    ASSERT_NE(static_cast<std::size_t>(-1), ::iconv(to_utf8, &in_at, &in_left, &out_at, &out_left));
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(std::string(out, out_at), cp437_to_utf8(one)) << byte;
    // The way back must give the same byte, so no two upper-half bytes may share a character.
    EXPECT_EQ(one, utf8_to_cp437(cp437_to_utf8(one))) << byte;
  }
  ::iconv_close(to_utf8);
}

}  // namespace
