#ifndef VANTRELL_TOOLS_PREVIEW_SCREEN_HTML_H_
#define VANTRELL_TOOLS_PREVIEW_SCREEN_HTML_H_

#include <string>
#include <vector>

#include "screen/screen.h"

// A screen to show on the page, under its caption (a file name, UTF-8).
struct CaptionedScreen {
  std::string Caption;
  Screen Cells;
};

// A standalone HTML page showing each screen as its characters in the
// 16 colours of the PC palette, one after the other. Every text is escaped.
// Blank rows at the bottom of a screen are left out.
std::string screens_html(const std::vector<CaptionedScreen>& screens);

#endif
