#ifndef VANTRELL_CONSOLE_CONSOLE_H_
#define VANTRELL_CONSOLE_CONSOLE_H_

#include <string_view>

// The local console: an 80-column text screen written through a file
// descriptor, code page 437 bytes as they stand, PC colours as ANSI sequences.
// With Utf8 the text goes as UTF-8 instead. With Characters (a Windows console
// window) the text goes as its Unicode characters and colours as console
// attributes, whatever Utf8 says. The column rule, beeps and line ends stay the
// same. Every operation reaches the descriptor at once. Column counts
// characters from 0, taken as 0 when the program starts. A line that takes no
// byte for 5 seconds (write_console_bytes) stalls the console: Stalled is set
// and nothing more is written to it; the column still counts what would have
// been.
struct Console {
  int Descriptor = 1;
  int Column = 0;
  bool Utf8 = false;
  bool Characters = false;
  bool Stalled = false;
};

// What the console's text is written as: chosen by the terminal (the default),
// or code page 437 or UTF-8 whatever the terminal.
enum class ConsoleCharset { kByTerminal, kCp437, kUtf8 };

// Returns the console on `descriptor`, its form chosen once, here. A Windows
// console window takes characters. Otherwise the text is code page 437 bytes,
// and UTF-8 with kUtf8, or with kByTerminal on a sysop's own terminal: the
// descriptor is a terminal, the locale's character set is UTF-8, and TERM is
// set and none of the names hosts give their callers' lines (ansi-bbs, ansi,
// pcansi, scoansi, pc3, dumb).
Console open_console(int descriptor, ConsoleCharset charset);

inline constexpr int kConsoleColumns = 80;

// PC text colours used by the door.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kRed = 4;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;

// Sets foreground and background, each a PC palette number 0 to 15.
void set_colour(Console& console, int foreground, int background);

// Writes code page 437 text without a line end. When the cursor is not at the
// start of a line and the text does not fit in the rest of it, ends the line
// first.
void write_text(Console& console, std::string_view text);

// Writes CR LF.
void end_line(Console& console);

// Writes "..", as write_text.
void write_progress_mark(Console& console);

// Writes the bell character; the cursor does not move.
void beep(Console& console);

#endif
