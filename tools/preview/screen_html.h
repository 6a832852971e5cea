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

// The font a preview selects (ESC "[11m", back with ESC "[10m") around a value
// that is a sample, not the caller's own; the page shows it in its own style.
inline constexpr int kSampleFont = 1;

// A standalone HTML page showing each screen as its characters in the
// 16 colours of the PC palette, one after the other, after `note` (UTF-8, none
// when empty) in a paragraph of its own. Characters in kSampleFont are
// underlined with dots and slanted. Every text is escaped. Blank rows at the
// bottom of a screen are left out.
std::string screens_html(const std::vector<CaptionedScreen>& screens, const std::string& note = "");

#endif
