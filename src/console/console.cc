#include "console/console.h"

#include <cstdlib>
#include <string>

#include "platform/console_device.h"
#include "base/cp437.h"

namespace {

// Code page 437 text as the console takes it: Unicode characters on a console
// window, else its bytes as they stand or as UTF-8.
// A console that stalled once is given up for the rest of the run.
void put(Console& console, std::string_view text) {
  if (console.Stalled) return;
  ConsoleWrite result;
  if (console.Characters) {
    result = write_console_characters(console.Descriptor, cp437_to_utf16(text));
  } else if (console.Utf8) {
    result = write_console_bytes(console.Descriptor, cp437_to_utf8(text));
  } else {
    result = write_console_bytes(console.Descriptor, text);
  }
  if (result == ConsoleWrite::kStalled) console.Stalled = true;
}

// A host runs a door on a pseudo-terminal with one of these names and turns
// the door's code page 437 into what its caller's terminal takes itself, so
// UTF-8 there would reach the caller encoded twice.
bool is_callers_line(std::string_view term) {
  for (std::string_view name : {"ansi-bbs", "ansi", "pcansi", "scoansi", "pc3", "dumb"})
    if (term == name) return true;
  return false;
}

bool is_sysops_utf8_terminal(int descriptor) {
  if (!is_byte_terminal(descriptor)) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || is_callers_line(term)) return false;
  return locale_charset_is_utf8();
}

// The PC palette puts blue first, ANSI puts red first.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int sgr(int colour, int normal_base, int bright_base) {
  return colour < 8 ? normal_base + kPcToAnsi[colour] : bright_base + kPcToAnsi[colour - 8];
}

}  // namespace

Console open_console(int descriptor, ConsoleCharset charset) {
  Console console;
  console.Descriptor = descriptor;
  console.Characters = is_character_console(descriptor);
  console.Utf8 = charset == ConsoleCharset::kUtf8 ||
                 (charset == ConsoleCharset::kByTerminal && is_sysops_utf8_terminal(descriptor));
  return console;
}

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
