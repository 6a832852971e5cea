// The virtual terminal of screen.h on libvterm.

#include "screen.h"

#include <vterm.h>

#include <memory>

namespace {

// libvterm numbers the eight colours in ANSI order (red first), the PC palette
// puts blue first; the mapping is its own inverse.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
constexpr int kNoPcColour = -1;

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

Screen render_screen(std::string_view utf8, int rows, int columns) {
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
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vcell.chars[i] != 0; ++i) {
        // The right half of a wide character holds no character of its own.
        if (vcell.chars[i] == static_cast<uint32_t>(-1)) break;
        cell.Text += static_cast<char32_t>(vcell.chars[i]);
      }
      cell.Bold = vcell.attrs.bold;
      cell.Font = vcell.attrs.font;
      cell.Foreground = pc_colour(vcell.fg, kDefaultForeground);
      if (cell.Bold && cell.Foreground >= 0 && cell.Foreground < 8) cell.Foreground += 8;
      cell.Background = pc_colour(vcell.bg, kDefaultBackground);
    }
  }
  return screen;
}

