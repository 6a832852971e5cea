/*
 * Text conversions on both sides of render_screen: expand_for_screen makes the UTF-8 it takes in,
 * and row_text reads one row of its cells back as UTF-8.
 */
#include "screen.h"

#include "base/cp437.h"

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
    // With the sample values, 0x0D 0x0A 0x0A becomes CR, LF and "3": the second 0x0A follows an
    // LF, not a CR, so it is looked up.
    if (!line_end && value != values.end()) {
      out += value->second;
    } else {
      out += cp437_to_utf8(display_file.substr(i, 1));
    }
  }
  return out;
}

std::string row_text(const Screen& screen, int row) {
  std::string out;
  for (int column = 0; column < screen.Columns; ++column) {
    const ScreenCell& cell = screen.at(row, column);
    // Without the blank, the text after an empty cell would move left of its column.
    if (cell.Text.empty()) {
      out += ' ';
    } else {
      for (char32_t c : cell.Text) append_utf8(out, c);
    }
  }
  return out;
}
