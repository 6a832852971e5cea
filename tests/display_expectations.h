#ifndef VANTRELL_TESTS_DISPLAY_EXPECTATIONS_H_
#define VANTRELL_TESTS_DISPLAY_EXPECTATIONS_H_

// The two display files as they must come out, written out by hand from their
// layouts, piece by piece, for the tests to compare the door's bytes with. Box
// characters are code page 437 bytes: 0xDA top left, 0xBF top right, 0xC0
// bottom left, 0xD9 bottom right, 0xC4 horizontal, 0xB3 vertical.

#include <string>
#include <vector>

#include "summary/caller_summary.h"

struct ExpectedLine {
  std::string Text;  // without its CR LF
  int Marks;         // progress marks shown once it is written
};

inline std::string dashes(int count) { return std::string(count, '\xC4'); }

inline std::string box_top() { return "\xDA" + dashes(74) + "\xBF"; }
inline std::string box_bottom() { return "\xC0" + dashes(74) + "\xD9"; }

inline const char kPhoneNumber[] = "(555) 010-4477";
inline const char kNodeAddress[] = "7:2011/3";

inline std::string ad_line_plain() {
  return std::string("\xB3") + "      Quillmarsh BBS " + kPhoneNumber + "    SF-NET: " +
         kNodeAddress + "   FREE ACCESS     " + "\xB3";
}

inline std::string ad_line_colour() {
  return std::string("\xB3") + "      Quillmarsh BBS " + kPhoneNumber + "\x1b[3C" "SF-NET: " +
         kNodeAddress + "   FREE ACCESS      " + "\xB3";
}

// The drawing at the left of lines 7 to 18, 20 columns a row:
//   ┌─┐ ┌─┐┌─┐   ┌─┐ ┌─┐
//   │ │ │ ││ │   │ │ │ │
//   │ └─┘ ││ │   │ │ │ │
//   │ ┌─┐ ││ └──┐│ └─┘ │
//   └─┘ └─┘└────┘└─────┘
//   (blank)
//    ┌───┐       ┌─────┐
//    └─┐ │       │ ┌───┘
//      │ │       │ └───┐
//      │ │       └───┐ │
//    ┌─┘ └─┐ ┌─┐ ┌───┘ │
//    └─────┘ └─┘ └─────┘
inline std::string art_row(int row) {
  switch (row) {
    case 1: return "\xDA\xC4\xBF \xDA\xC4\xBF\xDA\xC4\xBF   \xDA\xC4\xBF \xDA\xC4\xBF";
    case 2: return "\xB3 \xB3 \xB3 \xB3\xB3 \xB3   \xB3 \xB3 \xB3 \xB3";
    case 3: return "\xB3 \xC0\xC4\xD9 \xB3\xB3 \xB3   \xB3 \xB3 \xB3 \xB3";
    case 4: return "\xB3 \xDA\xC4\xBF \xB3\xB3 \xC0\xC4\xC4\xBF\xB3 \xC0\xC4\xD9 \xB3";
    case 5: return "\xC0\xC4\xD9 \xC0\xC4\xD9\xC0\xC4\xC4\xC4\xC4\xD9\xC0\xC4\xC4\xC4\xC4\xC4\xD9";
    case 6: return std::string(20, ' ');
    case 7: return " \xDA\xC4\xC4\xC4\xBF       \xDA\xC4\xC4\xC4\xC4\xC4\xBF";
    case 8: return " \xC0\xC4\xBF \xB3       \xB3 \xDA\xC4\xC4\xC4\xD9";
    case 9: return "   \xB3 \xB3       \xB3 \xC0\xC4\xC4\xC4\xBF";
    case 10: return "   \xB3 \xB3       \xC0\xC4\xC4\xC4\xBF \xB3";
    case 11: return " \xDA\xC4\xD9 \xC0\xC4\xBF \xDA\xC4\xBF \xDA\xC4\xC4\xC4\xD9 \xB3";
    default: return " \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xC0\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xD9";
  }
}

// A sign position, the digits, a blank.
inline std::string shown_number(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

inline std::string enforced_ratio(const CallerSummary& s) {
  if (s.EnforcedUploads == "0") return "N/A";
  return s.EnforcedUploads + " Uplds to " + s.EnforcedDownloads + " Dnlds";
}

inline std::string registration(const CallerSummary& s) {
  return " Registered To: " + s.OwnerName + " for use on " + s.BoardName + ".";
}

// What the files hold where the layouts place a host code, for each code set.
struct ExpectedCodes {
  std::string FirstLine;  // the whole first line
  std::string SecurityLevel;  // plain file only
  std::string MinutesLeft;
  std::string HomeTown;
  std::string FirstCall;
  std::string LastCall;
  std::string FilesUploaded;
  std::string KilobytesUploaded;
  std::string FilesDownloaded;
  std::string KilobytesDownloaded;
  std::string LastLine;  // the plain file's whole last line; the colour file's after " " ESC "[D"
};

// The original host's one-byte codes, what the door writes without --codes.
inline ExpectedCodes classic_codes() {
  return {"\x10\x05\x02\x03", "\x19", "\x11", "\x06", "\x0F", "\x13",
          "\x0A",             "\x17", "\x0B", "\x18", "\x10"};
}

// Synchronet's @-codes.
inline ExpectedCodes synchronet_codes() {
  return {"@CLS@", "@SEC@",   "@MINLEFT@", "@FROM@",  "@FIRSTDATEON@", "@LASTDATEON@",
          "@UPS@", "@UPK@",   "@DOWNS@",   "@DOWNK@", "@PAUSE@"};
}

// The PCBoard-style macros. There is none for the first call (nothing stands
// there) nor for the kilobytes: door lines 29 and 30 stand there as read.
inline ExpectedCodes pcboard_codes(const std::string& door_line_29,
                                   const std::string& door_line_30) {
  return {"@CLS@",     "@SECURITY@",  "@MINLEFT@", "@CITY@",     "", "@LASTDATEON@",
          "@UPFILES@", door_line_29, "@DLFILES@", door_line_30, "@PAUSE@"};
}

// WWIV's pipe codes.
inline ExpectedCodes wwiv_codes() {
  return {"|[2J", "|@S", "|@%", "|@C", "|@f", "|@L", "|@U", "|@K", "|@D", "|@k", "|@!"};
}

// Mystic's pipe codes.
inline ExpectedCodes mystic_codes() {
  return {"|CL", "|SL", "|TL", "|UC", "|FO", "|LO", "|FU", "|FK", "|DL", "|DK", "|PA"};
}

// The values the door writes itself, each the door line's text as read: the
// colour file's first line clears the screen with ESC "[2J" ESC "[H", the
// plain file's is empty, and nothing stands for the first call or the pause.
inline ExpectedCodes values_codes(bool colour, const std::string& level,
                                  const std::string& minutes_left, const std::string& home_town,
                                  const std::string& last_call, const std::string& files_uploaded,
                                  const std::string& kilobytes_uploaded,
                                  const std::string& files_downloaded,
                                  const std::string& kilobytes_downloaded) {
  return {colour ? "\x1b[2J\x1b[H" : "", level, minutes_left, home_town, "", last_call,
          files_uploaded, kilobytes_uploaded, files_downloaded, kilobytes_downloaded, ""};
}

inline std::vector<ExpectedLine> expected_colour_lines(const CallerSummary& s,
                                                 const ExpectedCodes& c = classic_codes()) {
  const std::string art = "\x1b[0;35m";
  const std::string label = "\x1b[1;32m";
  const std::string value = "\x1b[36m";
  const std::string blank_back = "\x1b[36m \x1b[D";
  return {
      {c.FirstLine, 0},
      {"\x1b[34m" + box_top(), 4},
      {"\xB3  Vantrell Security Display v1.5" + std::string(5, ' ') + "\x1b[5C" +
           "1995 HLU Software" + std::string(15, ' ') + "\xB3", 1},
      {box_bottom(), 1},
      {registration(s), 0},
      {"", 1},
      {"  " + art + art_row(1) + "  " + label + "Your Security Level    : " + blank_back +
           s.SecurityLevel, 1},
      {"  " + art + art_row(2) + "  " + label + "Sec. Lev. Description  : " + value +
           s.LevelDescription, 1},
      {"  " + art + art_row(3) + "  " + label + "Daily Time Limit" + "\x1b[7C: " + value +
           s.DailyTimeLimit + " Minutes", 1},
      {"  " + art + art_row(4) + "  " + label + "Minutes Left This Call : " + blank_back +
           c.MinutesLeft + " Minutes", 1},
      {"  " + art + art_row(5) + "  " + label + "Daily Download Limit   : " + value +
           s.DailyDownloadLimit + " Files", 1},
      {"\x1b[24C" "\x1b[32mYour Home Town Is In   : " + blank_back + c.HomeTown, 1},
      {"   " + art + "\xDA\xC4\xC4\xC4\xBF" "\x1b[7C" "\xDA\xC4\xC4\xC4\xC4\xC4\xBF  " + label +
           "You First Called On    : " + blank_back + c.FirstCall, 1},
      {"   " + art + "\xC0\xC4\xBF \xB3" "\x1b[7C" "\xB3 \xDA\xC4\xC4\xC4\xD9  " + label +
           "Your Last Call Was On  : " + blank_back + c.LastCall, 1},
      {"\x1b[5C" + art + "\xB3 \xB3" "\x1b[7C" "\xB3 \xC0\xC4\xC4\xC4\xBF  " + label +
           "You've Uploaded" + "\x1b[8C: " + blank_back + c.FilesUploaded + " Files,  " "\x1b[D" +
           c.KilobytesUploaded + " KB", 1},
      {"\x1b[5C" + art + "\xB3 \xB3" "\x1b[7C" "\xC0\xC4\xC4\xC4\xBF \xB3  " + label +
           "You've Downloaded" + "\x1b[6C: " + blank_back + c.FilesDownloaded + " Files,  " "\x1b[D" +
           c.KilobytesDownloaded + " KB", 1},
      {"   " + art + "\xDA\xC4\xD9 \xC0\xC4\xBF \xDA\xC4\xBF \xDA\xC4\xC4\xC4\xD9 \xB3  " + label +
           "Your Up/Dn Ratio is    : " + value + "\x1b[D" + shown_number(s.RatioUploads) +
           "Uplds to " + "\x1b[D" + shown_number(s.RatioDownloads) + "Dnlds", 1},
      {"   " + art + "\xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xC0\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xD9  " +
           label + "Enforced Up/Down Ratio : " + value + enforced_ratio(s), 1},
      {"", 1},
      {"\x1b[1;34m" + box_top(), 1},
      {ad_line_colour(), 1},
      {box_bottom(), 2},
      {"\x1b[36m \x1b[D" + c.LastLine + "\x1b[0m" "\x1b[255D", 0},
  };
}

inline std::vector<ExpectedLine> expected_plain_lines(const CallerSummary& s,
                                                const ExpectedCodes& c = classic_codes()) {
  auto row = [](int art, const char* label) { return "  " + art_row(art) + "  " + label; };
  return {
      {c.FirstLine, 1},
      {box_top(), 1},
      {"\xB3  Vantrell Security Display v1.5" + std::string(10, ' ') + "1995 HLU" +
           std::string(24, ' ') + "\xB3", 1},
      {box_bottom(), 1},
      {registration(s), 2},
      {"", 1},
      {row(1, "Your Security Level    : ") + c.SecurityLevel, 1},
      {row(2, "Sec. Lev. Description  : ") + s.LevelDescription, 1},
      {row(3, "Daily Time Limit       : ") + s.DailyTimeLimit + " Minutes", 1},
      {row(4, "Minutes Left This Call : ") + c.MinutesLeft + " Minutes", 1},
      {row(5, "Daily Download Limit   : ") + s.DailyDownloadLimit + " Files", 1},
      {std::string(24, ' ') + "Your Home Town Is In   : " + c.HomeTown, 1},
      {row(7, "You First Called On    : ") + c.FirstCall, 1},
      {row(8, "Your Last Call Was On  : ") + c.LastCall, 1},
      {row(9, "You've Uploaded        : ") + c.FilesUploaded + " Files,  " +
           c.KilobytesUploaded + " KB", 1},
      {row(10, "You've Downloaded      : ") + c.FilesDownloaded + " Files, " +
           c.KilobytesDownloaded + " KB", 1},
      {row(11, "Your Up/Dn Ratio is    :") + shown_number(s.RatioUploads) + "Uplds to" +
           shown_number(s.RatioDownloads) + "Dnlds", 1},
      {row(12, "Enforced Up/Down Ratio : ") + enforced_ratio(s), 1},
      {box_top(), 1},
      {ad_line_plain(), 1},
      {box_bottom(), 0},
      {"", 1},
      {c.LastLine, 0},
  };
}

// The file: every line followed by CR LF, nothing after the last.
inline std::string file_bytes(const std::vector<ExpectedLine>& lines) {
  std::string out;
  for (const ExpectedLine& line : lines) out += line.Text + "\r\n";
  return out;
}

// The example board's caller: level 20 of the records 10, 20 and 30, four
// uploads and ten downloads.
inline CallerSummary typical_caller() {
  CallerSummary s;
  s.SecurityLevel = "20";
  s.PlainPathPrefix = "DISPLAY\\";
  s.OwnerName = "Mara Quill";
  s.BoardName = "The Lantern Room";
  s.ColourPathPrefix = "DISPLAY\\";
  s.LevelDescription = "Regular Member";
  s.DailyDownloadLimit = "25";
  s.DailyTimeLimit = "60";
  s.EnforcedUploads = "1";
  s.EnforcedDownloads = "3";
  s.UploadCount = 4;
  s.DownloadCount = 10;
  s.RatioUploads = 1;
  s.RatioDownloads = 2;
  return s;
}

#endif
