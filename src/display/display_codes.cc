#include "display/display_codes.h"

#include <array>

namespace {

struct CodeRow {
  const char* Classic;
  const char* Synchronet;
  const char* Pcboard;
};

// One row a place, in CodePlace order.
constexpr std::array<CodeRow, kCodePlaceCount> kCodeTable = {{
    {"\x10\x05\x02\x03", "@CLS@", "@CLS@"},
    {"\x19", "@SEC@", "@SECURITY@"},
    {"\x11", "@MINLEFT@", "@MINLEFT@"},
    {"\x06", "@FROM@", "@CITY@"},
    {"\x0F", "@FIRSTDATEON@", ""},  // no macro for the first call
    {"\x13", "@LASTDATEON@", "@LASTDATEON@"},
    {"\x0A", "@UPS@", "@UPFILES@"},
    {"\x17", "@UPK@", ""},  // door line 29
    {"\x0B", "@DOWNS@", "@DLFILES@"},
    {"\x18", "@DOWNK@", ""},  // door line 30
    {"\x10", "@PAUSE@", "@PAUSE@"},
}};

}  // namespace

ByteText host_code(DisplayCodes codes, CodePlace place) {
  const CodeRow& row = kCodeTable[static_cast<std::size_t>(place)];
  switch (codes) {
    case DisplayCodes::kSynchronet: return row.Synchronet;
    case DisplayCodes::kPcboard: return row.Pcboard;
    case DisplayCodes::kClassic: break;
  }
  return row.Classic;
}

ByteText placed_code(DisplayCodes codes, CodePlace place, const ByteText& kilobytes_uploaded,
                     const ByteText& kilobytes_downloaded) {
  if (codes == DisplayCodes::kPcboard) {
    if (place == CodePlace::kKilobytesUploaded) return kilobytes_uploaded;
    if (place == CodePlace::kKilobytesDownloaded) return kilobytes_downloaded;
  }
  return host_code(codes, place);
}

int last_door_line_placed(DisplayCodes codes) {
  return codes == DisplayCodes::kPcboard ? kKilobytesDownloadedLine : 0;
}

std::optional<DisplayCodes> display_codes_named(std::string_view name) {
  for (DisplayCodes codes : {DisplayCodes::kClassic, DisplayCodes::kSynchronet,
                             DisplayCodes::kPcboard})
    if (name == display_codes_name(codes)) return codes;
  return std::nullopt;
}

const char* display_codes_name(DisplayCodes codes) {
  switch (codes) {
    case DisplayCodes::kSynchronet: return "synchronet";
    case DisplayCodes::kPcboard: return "pcboard";
    case DisplayCodes::kClassic: break;
  }
  return "classic";
}
