/*
 * Builds the plain, non-color display as a fixed list of lines and writes it out while reporting
 * progress on the console. One function joins the file name, another turns the caller's summary
 * and the chosen code set into lines, and the writer opens the file, then sends each line followed
 * by its progress marks. Text and mark count travel together in a DisplayLine, so the template
 * alone sets the pace of the progress display.
 */
#include "display/plain_display.h"

#include "display/display_file.h"
#include "base/cp437.h"

namespace {

// An art row, then its label padded to 23 columns, then ": ".
ByteText row(int art_row, const char* label) {
  // Art rows are numbered from 1, so row(1, ...) takes kArtRows[0]. The label must arrive already
  // padded.
  return "  " + kArtRows[art_row - 1] + "  " + label;
}

}  // namespace

ByteText plain_file_name(const CallerSummary& summary, NameRule rule) {
  // The prefix is joined as it stands, with no separator added: "TEXT\" gives "TEXT\sec.bbs", but
  // "TEXT" gives "TEXTsec.bbs".
  return summary.PlainPathPrefix + (rule == NameRule::kDos ? "sec.bbs" : "SEC.BBS");
}

std::vector<DisplayLine> plain_display_lines(const CallerSummary& s, DisplayCodes codes) {
  auto code = [&](CodePlace place) {
    return placed_code(codes, place, DisplayKind::kPlain, s);
  };
  // The number after each text is its count of progress marks. The registration line's 2 and the
  // two zeros near the end make 22 marks for 23 lines.
  return {
      {code(CodePlace::kFirstLine), 1},
      {kBoxTop, 1},
      {utf8_to_cp437("│  Vantrell Security Display v1.5          1995 HLU") + ByteText(24, ' ') +
           utf8_to_cp437("│"), 1},
      {kBoxBottom, 1},
      {registration_line(s.OwnerName, s.BoardName), 2},
      {"", 1},
      {row(1, "Your Security Level    : ") + code(CodePlace::kSecurityLevel), 1},
      {row(2, "Sec. Lev. Description  : ") + s.LevelDescription, 1},
      {row(3, "Daily Time Limit       : ") + s.DailyTimeLimit + " Minutes", 1},
      {row(4, "Minutes Left This Call : ") + code(CodePlace::kMinutesLeft) + " Minutes", 1},
      {row(5, "Daily Download Limit   : ") + s.DailyDownloadLimit + " Files", 1},
      {row(6, "Your Home Town Is In   : ") + code(CodePlace::kHomeTown), 1},
      {row(7, "You First Called On    : ") + code(CodePlace::kFirstCall), 1},
      {row(8, "Your Last Call Was On  : ") + code(CodePlace::kLastCall), 1},
      {row(9, "You've Uploaded        : ") + code(CodePlace::kFilesUploaded) + " Files,  " +
           code(CodePlace::kKilobytesUploaded) + " KB", 1},
      {row(10, "You've Downloaded      : ") + code(CodePlace::kFilesDownloaded) + " Files, " +
           code(CodePlace::kKilobytesDownloaded) + " KB", 1},
      // No blank after the colon or after "Uplds to": the numbers bring them.
      {row(11, "Your Up/Dn Ratio is    :") + render_number(s.RatioUploads) + "Uplds to" +
           render_number(s.RatioDownloads) + "Dnlds", 1},
      {row(12, "Enforced Up/Down Ratio : ") +
           enforced_ratio_text(s.EnforcedUploads, s.EnforcedDownloads), 1},
      {kBoxTop, 1},
      {kAdLinePlain, 1},
      {kBoxBottom, 0},
      {"", 1},
      {code(CodePlace::kLastLine), 0},
  };
}

std::string write_plain_display(const CallerSummary& summary, Console& console,
                         const NameMapping& names, DisplayCodes codes) {
  const ByteText name = plain_file_name(summary, names.Names);
  write_text(console, "Building Non-Color Display");
  // A refused name throws here, after the "Building" text is shown but before any mark.
  DisplayFile file = open_display(name, names);
  for (const DisplayLine& line : plain_display_lines(summary, codes)) {
    write_display_line(file, line.Text);
    for (int i = 0; i < line.Marks; ++i) write_progress_mark(console);
  }
  write_text(console, "DONE!");
  end_line(console);
  close_display(file);
  return file.Replacement.Shown;
}
