/*
 * Builds the fixed screen pieces once at program start and formats the small variable ones. The
 * box characters are UTF-8 here and become one code page 437 byte each, so bytes can be counted as
 * columns. The constants fill from top to bottom, so the phone number and node address must stay
 * above the ad lines that join them, and a static initialiser in another source file cannot count
 * on them being filled yet.
 */
#include "display/display_lines.h"

#include "base/cp437.h"

const ByteText kAdPhoneNumber = "(555) 010-4477";
const ByteText kAdNodeAddress = "7:2011/3";

namespace {

ByteText repeat(const char* utf8, int times) {
  const ByteText one = utf8_to_cp437(utf8);
  ByteText out;
  for (int i = 0; i < times; ++i) out += one;
  return out;
}

}  // namespace

const ByteText kBoxTop = utf8_to_cp437("┌") + repeat("─", 74) + utf8_to_cp437("┐");
const ByteText kBoxBottom = utf8_to_cp437("└") + repeat("─", 74) + utf8_to_cp437("┘");
const ByteText kAdLinePlain = utf8_to_cp437("│      Quillmarsh BBS ") + kAdPhoneNumber +
                              "    SF-NET: " + kAdNodeAddress +
                              utf8_to_cp437("   FREE ACCESS     │");
// The escape moves the cursor three columns where the plain line has four blanks, and a sixth
// blank before the border makes up for it: 22 + 14 + 3 + 8 + 8 + 21 is 76.
const ByteText kAdLineColour = utf8_to_cp437("│      Quillmarsh BBS ") + kAdPhoneNumber +
                               "\x1b[3CSF-NET: " + kAdNodeAddress +
                               utf8_to_cp437("   FREE ACCESS      │");

const std::vector<ByteText> kArtRows = {
    utf8_to_cp437("┌─┐ ┌─┐┌─┐   ┌─┐ ┌─┐"),
    utf8_to_cp437("│ │ │ ││ │   │ │ │ │"),
    utf8_to_cp437("│ └─┘ ││ │   │ │ │ │"),
    utf8_to_cp437("│ ┌─┐ ││ └──┐│ └─┘ │"),
    utf8_to_cp437("└─┘ └─┘└────┘└─────┘"),
    ByteText(20, ' '),
    utf8_to_cp437(" ┌───┐       ┌─────┐"),
    utf8_to_cp437(" └─┐ │       │ ┌───┘"),
    utf8_to_cp437("   │ │       │ └───┐"),
    utf8_to_cp437("   │ │       └───┐ │"),
    utf8_to_cp437(" ┌─┘ └─┐ ┌─┐ ┌───┘ │"),
    utf8_to_cp437(" └─────┘ └─┘ └─────┘"),
};

ByteText render_number(std::int32_t value) {
  // Wider than the value, so the lowest one can be negated.
  const std::int64_t wide = value;
  const ByteText digits = std::to_string(wide < 0 ? -wide : wide);
  return (wide < 0 ? "-" : " ") + digits + " ";
}

ByteText enforced_ratio_text(const ByteText& enforced_uploads,
                             const ByteText& enforced_downloads) {
  // Compared as text, so "00" still gives a ratio.
  if (enforced_uploads == "0") return "N/A";
  return enforced_uploads + " Uplds to " + enforced_downloads + " Dnlds";
}

ByteText registration_line(const ByteText& owner_name, const ByteText& board_name) {
  return " Registered To: " + owner_name + " for use on " + board_name + ".";
}
