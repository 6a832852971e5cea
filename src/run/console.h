#ifndef VANTRELL_RUN_CONSOLE_H_
#define VANTRELL_RUN_CONSOLE_H_

#include <string_view>

// The local console: an 80-column text screen written through a file
// descriptor, code page 437 shown as UTF-8, PC colours as ANSI sequences.
// With Characters (a Windows console window) the text goes as its Unicode
// characters and colours as console attributes instead; the column rule,
// beeps and line ends stay the same. Every operation reaches the descriptor at
// once. Column counts characters from 0, taken as 0 when the program starts.
struct Console {
  int Descriptor = 1;
  int Column = 0;
  bool Characters = false;
};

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
