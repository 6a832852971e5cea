#include "run/console.h"

#include <string>

#include "platform/console_device.h"
#include "run/cp437.h"

namespace {

// Code page 437 text as the console takes it: UTF-8 bytes on a byte stream,
// Unicode characters on a console window.
void put(const Console& console, std::string_view text) {
  if (console.Characters) {
    write_console_characters(console.Descriptor, cp437_to_utf16(text));
  } else {
    write_console_bytes(console.Descriptor, cp437_to_utf8(text));
  }
}

// The PC palette puts blue first, ANSI puts red first.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int sgr(int colour, int normal_base, int bright_base) {
  return colour < 8 ? normal_base + kPcToAnsi[colour] : bright_base + kPcToAnsi[colour - 8];
}

}  // namespace

void set_colour(Console& console, int foreground, int background) {
  if (console.Characters) {
    set_console_attributes(console.Descriptor, foreground, background);
    return;
  }
  const std::string sequence = "\x1b[" + std::to_string(sgr(foreground, 30, 90)) + ";" +
                               std::to_string(sgr(background, 40, 100)) + "m";
  put(console, sequence);
}

void write_text(Console& console, std::string_view text) {
  const int width = static_cast<int>(text.size());
  if (console.Column > 0 && console.Column + width > kConsoleColumns) end_line(console);
  put(console, text);
  console.Column += width;
}

void end_line(Console& console) {
  put(console, "\r\n");
  console.Column = 0;
}

void write_progress_mark(Console& console) { write_text(console, ".."); }

void beep(Console& console) { put(console, "\a"); }
