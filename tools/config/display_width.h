#ifndef VANTRELL_TOOLS_CONFIG_DISPLAY_WIDTH_H_
#define VANTRELL_TOOLS_CONFIG_DISPLAY_WIDTH_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "summary/caller_summary.h"

// How wide the display files' lines are on the caller's screen, which has 80
// columns: a longer line wraps there, breaks up the art and scrolls the top
// line away.

inline constexpr int kScreenColumns = 80;

// The columns the host's display codes take once the host has put its values
// in, keyed by the code byte. A code not listed takes none.
using HostWidths = std::map<unsigned char, int>;

// The widest values hosts commonly put in for the codes of the display files:
// five digits of minutes and of files, a town of 24 characters, dates of 8,
// seven digits of kilobytes. The security level code is set from the level.
HostWidths typical_host_widths();

// The columns `line` (a display line without its CR LF, code page 437) fills:
// the column after the rightmost character written. Each byte is a character,
// except an ESC "[" sequence (n "C" moves the cursor forward, n "D" back, to
// the first column at most, any other writes nothing) and the control bytes
// below 0x20 (a host code takes its width in `host`, any other nothing).
int screen_columns(std::string_view line, const HostWidths& host);

// The texts of a CallerSummary that a display line can hold.
enum class SummaryField {
  kSecurityLevel, kOwnerName, kBoardName, kLevelDescription, kDailyTimeLimit,
  kDailyDownloadLimit, kEnforcedUploads, kEnforcedDownloads,
};

const ByteText& field_text(const CallerSummary& summary, SummaryField field);

// A display line that passes 80 columns.
struct WideLine {
  bool InColour = false;  // in the plain file when false
  bool InBoth = false;    // the same line of the other file is as wide
  int Line = 0;           // 1 to 23
  int Columns = 0;
  std::vector<SummaryField> Fields;  // the texts in it that make it longer
};

// The lines of both display files, exactly as the door writes them for
// `summary` (colour first, each file's lines in order), that pass 80 columns
// with the host codes as wide as `host` says and the security level code as
// wide as the level. A line of the plain file as wide as the same line of the
// colour file, with the same fields, is folded into it (InBoth).
std::vector<WideLine> find_wide_lines(const CallerSummary& summary, HostWidths host);

// "line 8 of both display files 108 columns wide, 28 more than the caller's
// 80-column screen", or of "the colour file" or "the plain file".
std::string wide_line_text(const WideLine& wide);

// What fits of the texts that make `wide` too wide, which have `characters`
// together: "at most 31 characters fit there", or with `several` texts "at
// most 31 characters fit there for them together".
std::string fitting_text(std::size_t characters, const WideLine& wide, bool several);

// The warning for `wide`, made too wide by the texts `names` ("the
// description of level \"20\" (59 characters)"), `characters` together:
// what to shorten them to first, then the line they make too wide.
std::string shorten_text(const std::vector<std::string>& names, std::size_t characters,
                         const WideLine& wide);

#endif
