/*
 * Turns captioned screens into one HTML page. screens_html builds the head, with a pair of CSS
 * classes per palette colour, then calls screen_rows for the content of each pre block.
 * screen_rows joins neighbouring cells of the same look into spans, whose class names ("f" or "b"
 * plus a palette number, and "sample") must match the rules in that style sheet. Captions, the
 * note and cell text go through escaped on their way into the markup.
 */
#include "screen_html.h"

#include "base/cp437.h"

namespace {

// The PC text palette, 0 black to 15 white.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// Going byte by byte suits UTF-8: the bytes of a multibyte character are all 0x80 or above, so
// none is mistaken for one of these five.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A colour the palette has, or the default (libvterm may report others).
int palette_index(int colour, int fallback) { return colour >= 0 && colour < 16 ? colour : fallback; }

// The foreground plays no part, but a coloured background counts as content, so a bar of spaces at
// the bottom is kept.
bool blank_row(const Screen& screen, int row) {
  for (int column = 0; column < screen.Columns; ++column) {
    const ScreenCell& cell = screen.at(row, column);
    const bool no_text = cell.Text.empty() || cell.Text == U" ";
    if (!no_text || palette_index(cell.Background, kDefaultBackground) != kDefaultBackground)
      return false;
  }
  return true;
}

std::string screen_rows(const Screen& screen) {
  int rows = screen.Rows;
  while (rows > 0 && blank_row(screen, rows - 1)) --rows;
  std::string out;
  for (int row = 0; row < rows; ++row) {
    // No palette_index result is -1, so the first cell of a row starts a run, and close_run knows
    // from it that there is nothing to write yet.
    int open_fg = -1;
    int open_bg = -1;
    bool open_sample = false;
    std::string run;
    auto close_run = [&] {
      if (open_fg < 0) return;
      out += "<span class=\"f" + std::to_string(open_fg) + " b" + std::to_string(open_bg) +
             (open_sample ? " sample" : "") + "\">" + escaped(run) + "</span>";
      run.clear();
    };
    for (int column = 0; column < screen.Columns; ++column) {
      const ScreenCell& cell = screen.at(row, column);
      const int fg = palette_index(cell.Foreground, kDefaultForeground);
      const int bg = palette_index(cell.Background, kDefaultBackground);
      const bool sample = cell.Font == kSampleFont;
      // "AB" in 7 on 0 followed by "C" in 15 on 0 gives a span "f7 b0" with AB, then a span "f15
      // b0" with C.
      if (fg != open_fg || bg != open_bg || sample != open_sample) {
        close_run();
        open_fg = fg;
        open_bg = bg;
        open_sample = sample;
      }
      if (cell.Text.empty()) {
        run += ' ';
      } else {
        for (char32_t c : cell.Text) append_utf8(run, c);
      }
    }
    // The loop writes a run only when the look changes, so the row's last one is still pending
    // here.
    close_run();
    if (row + 1 < rows) out += "\n";
  }
  return out;
}

}  // namespace

std::string screens_html(const std::vector<CaptionedScreen>& screens, const std::string& note) {
  std::string style =
      "body{background:#202020;color:#DDDDDD;margin:0;padding:12px;"
      "font-family:\"DejaVu Sans\",sans-serif}\n"
      "h2{font-size:14px;font-weight:normal;margin:4px 0}\n"
      "pre{display:inline-block;margin:0 0 12px 0;padding:8px;background:#000000;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;font-size:15px;"
      "line-height:1.2}\n"
      "p.note{font-size:14px;margin:4px 0 8px 0;color:#FFFF55}\n"
      ".sample{font-style:italic;text-decoration:underline dotted #FFFF55}\n";
  // Covers the whole range palette_index can return; 12, for example, gives .f12{color:#FF5555}.
  for (int i = 0; i < 16; ++i) {
    style += ".f" + std::to_string(i) + "{color:" + kPalette[i] + "}";
    style += ".b" + std::to_string(i) + "{background:" + kPalette[i] + "}\n";
  }
  std::string title;
  for (const CaptionedScreen& screen : screens)
    title += (title.empty() ? "" : ", ") + screen.Caption;
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<title>" + escaped(title) + "</title>\n<style>\n" + style +
                     "</style>\n</head>\n<body>\n";
  if (!note.empty()) page += "<p class=\"note\">" + escaped(note) + "</p>\n";
  for (const CaptionedScreen& screen : screens)
    page += "<h2>" + escaped(screen.Caption) + "</h2>\n<pre>" + screen_rows(screen.Cells) +
            "</pre>\n";
  return page + "</body>\n</html>\n";
}
