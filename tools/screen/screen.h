#ifndef VANTRELL_TOOLS_SCREEN_SCREEN_H_
#define VANTRELL_TOOLS_SCREEN_SCREEN_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

// What a caller sees of a display file: the host's display codes filled in, the
// code page 437 bytes turned into Unicode, the ANSI sequences carried out on
// an 80-column virtual terminal.

// Values for the host's one-byte display codes (0x19 security level, 0x11
// minutes left, 0x06 home town, 0x0F first call, 0x13 last call, 0x0A files
// uploaded, 0x17 KB uploaded, 0x0B files downloaded, 0x18 KB downloaded; the
// first line 0x10 0x05 0x02 0x03 and the last line's 0x10 are the host's
// screen controls and show nothing). Keyed by the code byte.
using HostValues = std::map<unsigned char, std::string>;

// Sample values for every code: level "20", minutes "45", a town, two dates,
// "3" files / "120" KB up, "7" files / "860" KB down.
HostValues sample_host_values();

// Replaces each host display code of `display_file` by its value and returns
// the result as UTF-8 (the values are UTF-8 already); line ends, ESC and the
// sequences are kept as they are. A 0x0A right after a 0x0D is a line end; any
// other 0x0A is the uploads code. Bytes without a value pass through, code page
// 437 turned into UTF-8.
std::string expand_for_screen(std::string_view display_file, const HostValues& values);

// One character cell. Colours are PC palette numbers 0 to 15 as the caller's
// terminal shows them (bold brightens a foreground of 0 to 7 by 8); the
// terminal's default colours are 7 on 0, and a colour outside the palette
// (a 256-colour or RGB one) is -1.
struct ScreenCell {
  std::u32string Text;  // empty for a cell nothing was written to
  int Foreground = 7;
  int Background = 0;
  bool Bold = false;
  int Font = 0;  // ESC "[10m" to ESC "[19m": 0 the primary font, 1 to 9 the others
};

struct Screen {
  int Rows = 0;
  int Columns = 0;
  std::vector<ScreenCell> Cells;  // row by row
  const ScreenCell& at(int row, int column) const { return Cells[row * Columns + column]; }
};

// Feeds `utf8` to a virtual terminal of the given size (libvterm) and returns
// its cells; rows that scroll off the top are lost, so make it tall enough.
Screen render_screen(std::string_view utf8, int rows = 30, int columns = 80);

// The row's text as UTF-8, blank cells as blanks, trailing blanks kept
// (Columns characters).
std::string row_text(const Screen& screen, int row);

#endif
