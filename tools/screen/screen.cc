/*
 * Works in two steps: host code bytes become their values and other bytes become UTF-8, then
 * libvterm carries out the escape sequences and its cells are copied into a plain Screen. The
 * output of the first step is meant as input for the second, and row_text reads the cells back as
 * text. Colours are renumbered to the PC palette during the copy.
 */
#include "screen.h"

#include <vterm.h>

#include <memory>

#include "run/cp437.h"

namespace {

// libvterm numbers the eight colours in ANSI order (red first), the PC palette
// puts blue first; the mapping is its own inverse.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
constexpr int kNoPcColour = -1;

// Defaults are tested first because their flags sit beside the indexed or RGB type. Index 1 gives
// 4, and index 9 gives 4 + 8 = 12.
int pc_colour(const VTermColor& colour, int default_colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return default_colour;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return kNoPcColour;
  const int index = colour.indexed.idx;
  if (index < 8) return kAnsiToPc[index];
  if (index < 16) return kAnsiToPc[index - 8] + 8;
  return kNoPcColour;
}

struct VTermDeleter {
  void operator()(VTerm* vt) const { vterm_free(vt); }
};

}  // namespace

HostValues sample_host_values() {
  return {
      {0x10, ""}, {0x05, ""}, {0x02, ""}, {0x03, ""},
      {0x19, "20"},
      {0x11, "45"},
      {0x06, "HARBOR FALLS, ME"},
      {0x0F, "03-14-25"},
      {0x13, "12-21-26"},
      {0x0A, "3"},
      {0x17, "120"},
      {0x0B, "7"},
      {0x18, "860"},
  };
}

std::string expand_for_screen(std::string_view display_file, const HostValues& values) {
  std::string out;
  out.reserve(display_file.size() * 2);
  for (std::size_t i = 0; i < display_file.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(display_file[i]);
    // The LF of a CR LF ends the line; any other 0x0A stands for the uploads.
    const bool line_end = byte == '\n' && i > 0 && display_file[i - 1] == '\r';
    const auto value = values.find(byte);
    // With the sample values a lone 0x0A becomes "3", while the one in 0x0D 0x0A stays a line
    // feed.
    if (!line_end && value != values.end()) {
      out += value->second;
    } else {
      out += cp437_to_utf8(display_file.substr(i, 1));
    }
  }
  return out;
}

Screen render_screen(std::string_view utf8, int rows, int columns) {
  // The terminal owns vscreen and is freed on return, so what the caller needs is copied into
  // screen below.
  std::unique_ptr<VTerm, VTermDeleter> vt(vterm_new(rows, columns));
  vterm_set_utf8(vt.get(), 1);
  VTermScreen* vscreen = vterm_obtain_screen(vt.get());
  vterm_screen_reset(vscreen, 1);
  vterm_input_write(vt.get(), utf8.data(), utf8.size());

  Screen screen;
  screen.Rows = rows;
  screen.Columns = columns;
  screen.Cells.resize(static_cast<std::size_t>(rows) * columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell vcell;
      vterm_screen_get_cell(vscreen, VTermPos{row, column}, &vcell);
      ScreenCell& cell = screen.Cells[static_cast<std::size_t>(row) * columns + column];
      // A cell holds a base character and any combining marks, ended by 0 unless the array is
      // full.
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vcell.chars[i] != 0; ++i) {
        // The right half of a wide character holds no character of its own.
        if (vcell.chars[i] == static_cast<uint32_t>(-1)) break;
        cell.Text += static_cast<char32_t>(vcell.chars[i]);
      }
      cell.Bold = vcell.attrs.bold;
      cell.Font = vcell.attrs.font;
      cell.Foreground = pc_colour(vcell.fg, kDefaultForeground);
      // Bold red arrives as 4 and leaves as 12; -1 and colours from 8 up stay as they are.
      if (cell.Bold && cell.Foreground >= 0 && cell.Foreground < 8) cell.Foreground += 8;
      cell.Background = pc_colour(vcell.bg, kDefaultBackground);
    }
  }
  return screen;
}

// The row must lie in 0 to Rows - 1, since at() checks no bounds.
std::string row_text(const Screen& screen, int row) {
  std::string out;
  for (int column = 0; column < screen.Columns; ++column) {
    const ScreenCell& cell = screen.at(row, column);
    if (cell.Text.empty()) {
      out += ' ';
    } else {
      for (char32_t c : cell.Text) append_utf8(out, c);
    }
  }
  return out;
}
