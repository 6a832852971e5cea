/*
 * Decides what text stands at each place of the display files where the caller's data or a screen
 * command belongs. Mostly that is a fixed code from one table, looked up by place and code set;
 * otherwise it is text from the door file, chosen by placed_code and, under kValues, stripped of
 * control bytes by written_value. value_line and last_door_line_placed mirror those choices as
 * door line numbers, so a change to the values placed_code writes needs the matching change there.
 * The rest converts between code sets and their names.
 */
#include "display/display_codes.h"

#include <algorithm>
#include <array>

namespace {

// The field order is the column order of kCodeTable, whose rows are filled by position. kValues
// has no column.
struct CodeRow {
  const char* Classic;
  const char* Synchronet;
  const char* Pcboard;
  const char* Wwiv;
  const char* Mystic;
};

// One row a place, in CodePlace order. WWIV's codes are a pipe and "@" and a
// letter (its clear screen an ANSI sequence behind a pipe), Mystic's a pipe
// and two capitals; both are case-sensitive.
constexpr std::array<CodeRow, kCodePlaceCount> kCodeTable = {{
    {"\x10\x05\x02\x03", "@CLS@", "@CLS@", "|[2J", "|CL"},
    {"\x19", "@SEC@", "@SECURITY@", "|@S", "|SL"},
    {"\x11", "@MINLEFT@", "@MINLEFT@", "|@%", "|TL"},
    {"\x06", "@FROM@", "@CITY@", "|@C", "|UC"},
    {"\x0F", "@FIRSTDATEON@", "", "|@f", "|FO"},  // pcboard: no macro for the first call
    {"\x13", "@LASTDATEON@", "@LASTDATEON@", "|@L", "|LO"},
    {"\x0A", "@UPS@", "@UPFILES@", "|@U", "|FU"},
    {"\x17", "@UPK@", "", "|@K", "|FK"},  // pcboard: the door line
    {"\x0B", "@DOWNS@", "@DLFILES@", "|@D", "|DL"},
    {"\x18", "@DOWNK@", "", "|@k", "|DK"},  // pcboard: the door line
    {"\x10", "@PAUSE@", "@PAUSE@", "|@!", "|PA"},
}};

const char kValuesClearScreen[] = "\x1b[2J\x1b[H";

}  // namespace

// External linkage comes from the header's extern declaration; a const array without one would be
// private to this file.
const char kDisplayCodeNames[] = "classic, synchronet, pcboard, wwiv, mystic and values";

ByteText host_code(DisplayCodes codes, CodePlace place) {
  // The enumerator is the row index: kHomeTown is 3 and takes the fourth row, where kPcboard finds
  // "@CITY@". A place inserted in the enum without its row here would shift the codes of the
  // places after it.
  const CodeRow& row = kCodeTable[static_cast<std::size_t>(place)];
  switch (codes) {
    case DisplayCodes::kSynchronet: return row.Synchronet;
    case DisplayCodes::kPcboard: return row.Pcboard;
    case DisplayCodes::kWwiv: return row.Wwiv;
    case DisplayCodes::kMystic: return row.Mystic;
    case DisplayCodes::kValues: return "";
    case DisplayCodes::kClassic: break;
  }
  return row.Classic;
}

ByteText placed_code(DisplayCodes codes, CodePlace place, DisplayKind file,
                     const CallerSummary& s) {
  // The table is empty for kPcboard at these two places, so the door lines stand in for codes,
  // without passing through written_value.
  if (codes == DisplayCodes::kPcboard) {
    if (place == CodePlace::kKilobytesUploaded) return s.KilobytesUploaded;
    if (place == CodePlace::kKilobytesDownloaded) return s.KilobytesDownloaded;
  }
  if (codes != DisplayCodes::kValues) return host_code(codes, place);
  auto value = [codes](const ByteText& text) { return written_value(codes, text); };
  switch (place) {
    case CodePlace::kFirstLine: return file == DisplayKind::kColour ? kValuesClearScreen : "";
    case CodePlace::kSecurityLevel: return value(s.SecurityLevel);
    case CodePlace::kMinutesLeft: return value(s.MinutesLeft);
    case CodePlace::kHomeTown: return value(s.HomeTown);
    case CodePlace::kLastCall: return value(s.LastCall);
    case CodePlace::kFilesUploaded: return value(s.UploadCountText);
    case CodePlace::kKilobytesUploaded: return value(s.KilobytesUploaded);
    case CodePlace::kFilesDownloaded: return value(s.DownloadCountText);
    case CodePlace::kKilobytesDownloaded: return value(s.KilobytesDownloaded);
    case CodePlace::kFirstCall:
    case CodePlace::kLastLine: break;
  }
  return "";
}

ByteText written_value(DisplayCodes codes, const ByteText& value) {
  if (codes != DisplayCodes::kValues) return value;
  ByteText out;
  for (char byte : value) {
    // Where char is signed, 0x8E would be negative, compare below 0x20 and be dropped as a control
    // byte.
    const unsigned char code = static_cast<unsigned char>(byte);
    // Only the control byte itself goes: ESC "[2J" leaves a visible "[2J" in the text.
    if (code >= 0x20 && code != 0x7F) out += byte;
  }
  return out;
}

int value_line(const DoorFileLayout& layout, CodePlace place) {
  switch (place) {
    case CodePlace::kSecurityLevel: return layout.SecurityLevelLine;
    case CodePlace::kMinutesLeft: return layout.MinutesLeftLine;
    case CodePlace::kHomeTown: return layout.HomeTownLine;
    case CodePlace::kLastCall: return layout.LastCallLine;
    case CodePlace::kFilesUploaded: return layout.UploadCountLine;
    case CodePlace::kKilobytesUploaded: return layout.KilobytesUploadedLine;
    case CodePlace::kFilesDownloaded: return layout.DownloadCountLine;
    case CodePlace::kKilobytesDownloaded: return layout.KilobytesDownloadedLine;
    case CodePlace::kFirstLine:
    case CodePlace::kFirstCall:
    case CodePlace::kLastLine: break;
  }
  return 0;
}

int last_door_line_placed(DisplayCodes codes, const DoorFileLayout& layout) {
  if (codes == DisplayCodes::kPcboard)
    return std::max(layout.KilobytesUploadedLine, layout.KilobytesDownloadedLine);
  int last = 0;
  // Places without a door line give 0, which cannot raise the maximum, so they need no test of
  // their own.
  if (codes == DisplayCodes::kValues)
    for (CodePlace place : kCodePlaces) last = std::max(last, value_line(layout, place));
  return last;
}

std::optional<DisplayCodes> display_codes_named(std::string_view name) {
  // Compares with display_codes_name, so both directions share one spelling. Case and length
  // count: "WWIV" and "pcboard " find nothing.
  for (DisplayCodes codes : kDisplayCodeSets)
    if (name == display_codes_name(codes)) return codes;
  return std::nullopt;
}

const char* display_codes_name(DisplayCodes codes) {
  switch (codes) {
    case DisplayCodes::kSynchronet: return "synchronet";
    case DisplayCodes::kPcboard: return "pcboard";
    case DisplayCodes::kWwiv: return "wwiv";
    case DisplayCodes::kMystic: return "mystic";
    case DisplayCodes::kValues: return "values";
    case DisplayCodes::kClassic: break;
  }
  return "classic";
}
