#include "run/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "run/cp437.h"

namespace {

// The console has no one to tell of its own failures, so a write that fails is
// given up.
void put(const Console& console, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(console.Descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The PC palette puts blue first, ANSI puts red first.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int sgr(int colour, int normal_base, int bright_base) {
  return colour < 8 ? normal_base + kPcToAnsi[colour] : bright_base + kPcToAnsi[colour - 8];
}

}  // namespace

void set_colour(Console& console, int foreground, int background) {
  const std::string sequence = "\x1b[" + std::to_string(sgr(foreground, 30, 90)) + ";" +
                               std::to_string(sgr(background, 40, 100)) + "m";
  put(console, sequence);
}

void write_text(Console& console, std::string_view text) {
  const int width = static_cast<int>(text.size());
  if (console.Column > 0 && console.Column + width > kConsoleColumns) end_line(console);
  put(console, cp437_to_utf8(text));
  console.Column += width;
}

void end_line(Console& console) {
  put(console, "\r\n");
  console.Column = 0;
}

void write_progress_mark(Console& console) { write_text(console, ".."); }

void beep(Console& console) { put(console, "\a"); }
