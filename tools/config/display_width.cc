/*
 * Measures how many screen columns the lines of both display files fill and puts those wider than
 * the caller's screen into words. find_wide_lines has the door's own display functions render the
 * summary, measures the result with screen_columns, then measures again with one text lengthened
 * at a time to learn which texts each line holds. The WideLine records it returns feed
 * wide_line_text, fitting_text and shorten_text, and the last two expect a record whose Columns is
 * above kScreenColumns. No state is kept between calls.
 */
#include "display_width.h"

#include <algorithm>

#include "display/colour_display.h"
#include "display/plain_display.h"
#include "text_encoding.h"

namespace {

constexpr char kEsc = '\x1b';
constexpr unsigned char kSecurityLevelCode = 0x19;

// find_wide_lines tries the texts in this order, so it is also the order of WideLine::Fields. A
// SummaryField left out here would never be named as the reason for a wide line.
constexpr SummaryField kFields[] = {
    SummaryField::kSecurityLevel,    SummaryField::kOwnerName,
    SummaryField::kBoardName,        SummaryField::kLevelDescription,
    SummaryField::kDailyTimeLimit,   SummaryField::kDailyDownloadLimit,
    SummaryField::kEnforcedUploads,  SummaryField::kEnforcedDownloads,
};

ByteText& field_of(CallerSummary& summary, SummaryField field) {
  // The cast is sound because field_text returns a reference into the same summary, which is not
  // const here.
  return const_cast<ByteText&>(field_text(summary, field));
}

// The widths of both files' lines for `summary`, colour lines first.
std::vector<int> line_widths(const CallerSummary& summary, HostWidths host) {
  // `host` is this function's own copy, so the caller's map keeps its entry for this code.
  host[kSecurityLevelCode] = static_cast<int>(summary.SecurityLevel.size());
  std::vector<int> widths;
  for (const DisplayLine& line : colour_display_lines(summary))
    widths.push_back(screen_columns(line.Text, host));
  for (const DisplayLine& line : plain_display_lines(summary))
    widths.push_back(screen_columns(line.Text, host));
  return widths;
}

}  // namespace

HostWidths typical_host_widths() {
  return {{0x11, 5}, {0x06, 24}, {0x0F, 8}, {0x13, 8},
          {0x0A, 5}, {0x17, 7},  {0x0B, 5}, {0x18, 7}};
}

int screen_columns(std::string_view line, const HostWidths& host) {
  int column = 0;
  // Kept apart from `column` because the cursor can move back, and because a move alone writes
  // nothing: "AB" followed by ESC "[5C" leaves column at 7 and widest at 2.
  int widest = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    if (byte == kEsc && i + 1 < line.size() && line[i + 1] == '[') {
      std::size_t end = i + 2;
      int count = 0;
      bool has_count = false;
      while (end < line.size() && ((line[end] >= '0' && line[end] <= '9') || line[end] == ';')) {
        if (line[end] == ';') {
          // Only the last number of a list counts: "5;3" before a "C" moves 3 columns.
          count = 0;
        } else {
          // The cap keeps a long run of digits from overflowing the int.
          count = std::min(count * 10 + (line[end] - '0'), 10000);
          has_count = true;
        }
        ++end;
      }
      // A sequence cut short by the end of the line has no final letter to read at `end`.
      if (end == line.size()) break;
      // A missing count and a count of 0 both move one column.
      const int moves = has_count && count > 0 ? count : 1;
      if (line[end] == 'C') column += moves;
      if (line[end] == 'D') column = std::max(0, column - moves);
      // Leaves `i` on the final letter, which the loop's own increment then passes.
      i = end;
      continue;
    }
    if (byte < 0x20) {
      const auto width = host.find(byte);
      if (width == host.end()) continue;
      column += width->second;
    } else {
      ++column;
    }
    widest = std::max(widest, column);
  }
  return widest;
}

const ByteText& field_text(const CallerSummary& s, SummaryField field) {
  switch (field) {
    case SummaryField::kSecurityLevel: return s.SecurityLevel;
    case SummaryField::kOwnerName: return s.OwnerName;
    case SummaryField::kBoardName: return s.BoardName;
    case SummaryField::kLevelDescription: return s.LevelDescription;
    case SummaryField::kDailyTimeLimit: return s.DailyTimeLimit;
    case SummaryField::kDailyDownloadLimit: return s.DailyDownloadLimit;
    case SummaryField::kEnforcedUploads: return s.EnforcedUploads;
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when SummaryField grows. The return below the switch serves this last value.
    case SummaryField::kEnforcedDownloads: break;
  }
  return s.EnforcedDownloads;
}

std::vector<WideLine> find_wide_lines(const CallerSummary& summary, HostWidths host) {
  const std::vector<int> widths = line_widths(summary, host);
  const std::size_t colour_lines = colour_display_lines(summary).size();
  // A text is in a line when one more character in it makes the line wider.
  std::vector<std::vector<SummaryField>> fields(widths.size());
  for (SummaryField field : kFields) {
    CallerSummary longer = summary;
    // For the security level this also widens its host code, since line_widths takes that width
    // from the text's size. The longer text must leave the number of lines as it was, because both
    // width lists share one index.
    field_of(longer, field) += 'X';
    const std::vector<int> longer_widths = line_widths(longer, host);
    for (std::size_t i = 0; i < widths.size(); ++i)
      if (longer_widths[i] > widths[i]) fields[i].push_back(field);
  }
  std::vector<WideLine> wide;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= kScreenColumns) continue;
    const bool in_colour = i < colour_lines;
    const int line = static_cast<int>(in_colour ? i : i - colour_lines) + 1;
    if (!in_colour) {
      // The colour lines come first in `widths`, so a match is already in `wide` by now. Width and
      // fields must both agree, because one record then speaks for both files.
      const auto same = std::find_if(wide.begin(), wide.end(), [&](const WideLine& w) {
        return w.InColour && w.Line == line && w.Columns == widths[i] && w.Fields == fields[i];
      });
      if (same != wide.end()) {
        same->InBoth = true;
        continue;
      }
    }
    wide.push_back({in_colour, false, line, widths[i], fields[i]});
  }
  return wide;
}

std::string wide_line_text(const WideLine& wide) {
  return "line " + std::to_string(wide.Line) + " of " +
         (wide.InBoth ? "both display files " : wide.InColour ? "the colour file " : "the plain file ") +
         std::to_string(wide.Columns) + " columns wide, " +
         std::to_string(wide.Columns - kScreenColumns) + " more than the caller's " +
         std::to_string(kScreenColumns) + "-column screen";
}

std::string fitting_text(std::size_t characters, const WideLine& wide, bool several) {
  const std::size_t over = static_cast<std::size_t>(wide.Columns - kScreenColumns);
  // A text of 59 characters in a line of 108 columns is 28 over, so 31 fit. When the rest of the
  // line is too wide by itself the answer is 0, not an unsigned wrap-around.
  const std::size_t fit = characters > over ? characters - over : 0;
  return "at most " + std::to_string(fit) + (fit == 1 ? " character fits" : " characters fit") +
         " there" + (several ? " for them together" : "");
}

std::string shorten_text(const std::vector<std::string>& names, std::size_t characters,
                         const WideLine& wide) {
  const std::size_t over = static_cast<std::size_t>(wide.Columns - kScreenColumns);
  const std::size_t fit = characters > over ? characters - over : 0;
  std::string named;
  // Joins the names as "a", "a and b" or "a, b and c".
  for (std::size_t k = 0; k < names.size(); ++k)
    named += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  const bool several = names.size() > 1;
  return "shorten " + named + " to at most " + count_of(fit, "character", "characters") +
         (several ? " together: they make " : ": it makes ") + wide_line_text(wide) +
         ", where the line wraps and breaks up the display";
}
