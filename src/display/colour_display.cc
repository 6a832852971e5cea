/*
 * Builds the colour screen for one caller and writes it to a file named after the security level.
 * colour_display_lines composes the whole screen in memory, pairing each line's bytes with a
 * number of progress marks; write_colour_display checks the level, opens the file, then writes
 * line by line while the marks run on the console. Box and art characters become code page 437
 * bytes, and colours and cursor moves are ANSI sequences inside the text.
 */
#include "display/colour_display.h"

#include "display/display_file.h"
#include "platform/file_lookup.h"
#include "base/cp437.h"
#include "base/door_failure.h"

namespace {

const ByteText kEsc = "\x1b";
const ByteText kArt = kEsc + "[0;35m";
const ByteText kLabel = kEsc + "[1;32m";
// Sets the colour only, so the bold that kLabel switched on stays on for the value; the 0 in kArt
// ends it on the next row.
const ByteText kValue = kEsc + "[36m";
const ByteText kBack = kEsc + "[D";

// Art rows 1 to 5 and 7 to 12 in front of their labels; rows with long runs
// of blanks use cursor moves instead.
ByteText art(int row) {
  // Rows 6 to 12 each move the cursor on by 24 columns so that the labels line up: row 7 is 3
  // blanks + 5 of art + 7 skipped + 9 of art and blanks. The default case needs a row from 1 to 5,
  // as it indexes kArtRows with row - 1.
  switch (row) {
    // Sets no colour, so the bold from row 5's label is still on and this row's label needs only
    // "[32m".
    case 6: return kEsc + "[24C";
    case 7: return "   " + kArt + utf8_to_cp437("┌───┐") + kEsc + "[7C" + utf8_to_cp437("┌─────┐  ");
    case 8: return "   " + kArt + utf8_to_cp437("└─┐ │") + kEsc + "[7C" + utf8_to_cp437("│ ┌───┘  ");
    case 9: return kEsc + "[5C" + kArt + utf8_to_cp437("│ │") + kEsc + "[7C" + utf8_to_cp437("│ └───┐  ");
    case 10: return kEsc + "[5C" + kArt + utf8_to_cp437("│ │") + kEsc + "[7C" + utf8_to_cp437("└───┐ │  ");
    case 11: return "   " + kArt + utf8_to_cp437("┌─┘ └─┐ ┌─┐ ┌───┘ │  ");
    case 12: return "   " + kArt + utf8_to_cp437("└─────┘ └─┘ └─────┘  ");
    default: return "  " + kArt + kArtRows[row - 1] + "  ";
  }
}

}  // namespace

ByteText colour_file_name(const CallerSummary& summary, NameRule rule) {
  // Only the part after ColourPathPrefix is put in capitals: level "20a" gives "20ASEC.CLR" here
  // and "20asec.clr" below, with the prefix as it stands.
  if (rule == NameRule::kNative)
    return summary.ColourPathPrefix + ascii_upper(summary.SecurityLevel + "SEC.CLR");
  return summary.ColourPathPrefix + summary.SecurityLevel + "sec.clr";
}

std::vector<DisplayLine> colour_display_lines(const CallerSummary& s, DisplayCodes codes) {
  auto code = [&](CodePlace place) {
    return placed_code(codes, place, DisplayKind::kColour, s);
  };
  const ByteText value_here = kValue + " " + kBack;  // the value starts on the blank's cell
  return {
      {code(CodePlace::kFirstLine), 0},
      {kEsc + "[34m" + kBoxTop, 4},
      {utf8_to_cp437("│  Vantrell Security Display v1.5     ") + kEsc + "[5C" +
           utf8_to_cp437("1995 HLU Software               │"), 1},
      {kBoxBottom, 1},
      {registration_line(s.OwnerName, s.BoardName), 0},
      {"", 1},
      {art(1) + kLabel + "Your Security Level    : " + value_here +
           written_value(codes, s.SecurityLevel), 1},
      {art(2) + kLabel + "Sec. Lev. Description  : " + kValue + s.LevelDescription, 1},
      {art(3) + kLabel + "Daily Time Limit" + kEsc + "[7C: " + kValue + s.DailyTimeLimit +
           " Minutes", 1},
      {art(4) + kLabel + "Minutes Left This Call : " + value_here +
           code(CodePlace::kMinutesLeft) + " Minutes", 1},
      {art(5) + kLabel + "Daily Download Limit   : " + kValue + s.DailyDownloadLimit +
           " Files", 1},
      {art(6) + kEsc + "[32mYour Home Town Is In   : " + value_here +
           code(CodePlace::kHomeTown), 1},
      {art(7) + kLabel + "You First Called On    : " + value_here +
           code(CodePlace::kFirstCall), 1},
      {art(8) + kLabel + "Your Last Call Was On  : " + value_here +
           code(CodePlace::kLastCall), 1},
      {art(9) + kLabel + "You've Uploaded" + kEsc + "[8C: " + value_here +
           code(CodePlace::kFilesUploaded) + " Files,  " + kBack +
           code(CodePlace::kKilobytesUploaded) + " KB", 1},
      {art(10) + kLabel + "You've Downloaded" + kEsc + "[6C: " + value_here +
           code(CodePlace::kFilesDownloaded) + " Files,  " + kBack +
           code(CodePlace::kKilobytesDownloaded) + " KB", 1},
      {art(11) + kLabel + "Your Up/Dn Ratio is    : " + kValue + kBack +
           render_number(s.RatioUploads) + "Uplds to " + kBack +
           render_number(s.RatioDownloads) + "Dnlds", 1},
      {art(12) + kLabel + "Enforced Up/Down Ratio : " + kValue +
           enforced_ratio_text(s.EnforcedUploads, s.EnforcedDownloads), 1},
      {"", 1},
      {kEsc + "[1;34m" + kBoxTop, 1},
      {kAdLineColour, 1},
      {kBoxBottom, 2},
      {value_here + code(CodePlace::kLastLine) + kEsc + "[0m" + kEsc + "[255D", 0},
  };
}

void check_colour_level(const ByteText& level) {
  // Either character alone is enough to refuse the level; an empty level passes.
  if (level.find_first_of("\\/") != ByteText::npos)
    throw DoorFailure("security level \"" + level +
                      "\" holds a directory separator; it cannot name a colour file");
}

std::string write_colour_display(const CallerSummary& summary, Console& console,
                          const NameMapping& names, DisplayCodes codes) {
  // Comes before the file is opened, so a refused level creates nothing.
  check_colour_level(summary.SecurityLevel);
  DisplayFile file = open_display(colour_file_name(summary, names.Names), names);
  set_colour(console, kLightGreen, kBlack);
  write_text(console, "Building Color Display");
  // From column 0 the heading takes 22 columns and the 24 marks two each, reaching 70, so "DONE!"
  // ends at 75 and the report stays on one 80-column line. A few more marks would wrap it.
  for (const DisplayLine& line : colour_display_lines(summary, codes)) {
    write_display_line(file, line.Text);
    for (int i = 0; i < line.Marks; ++i) write_progress_mark(console);
  }
  // Closing can still fail and throw, so "DONE!" waits for it.
  close_display(file);
  write_text(console, "DONE!");
  end_line(console);
  return file.Replacement.Shown;
}
