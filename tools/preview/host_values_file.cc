/*
 * Reads the caller's values for the host's display codes and puts them into a display file's
 * bytes. read_host_values lays a values file over `defaults`, keyed by one-byte code.
 * expand_codes_for_screen hands classic files to expand_for_screen; for the other sets it pairs
 * each code with the value of its classic counterpart and replaces it in one pass. Values are
 * UTF-8, display files code page 437, so the bytes between codes are converted on the way out.
 */
#include "host_values_file.h"

#include <map>
#include <set>
#include <vector>

#include "cp437_text.h"
#include "platform/file_lookup.h"
#include "base/cp437.h"
#include "tool_failure.h"

namespace {

// Keys are in lower case, because read_host_values lowers a name before it looks it up.
const std::map<std::string, unsigned char, std::less<>> kCodes = {
    {"security level", 0x19}, {"minutes left", 0x11},     {"home town", 0x06},
    {"first call", 0x0F},     {"last call", 0x13},        {"files uploaded", 0x0A},
    {"kb uploaded", 0x17},    {"files downloaded", 0x0B}, {"kb downloaded", 0x18},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

HostValues read_host_values(std::string_view text, const std::string& source_name,
                            HostValues defaults) {
  std::set<unsigned char> given;
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    // Tested after trim, so an indented "#" also starts a comment. The loop header still counts
    // the skipped line, which keeps the numbers in messages right.
    if (line.empty() || line.front() == '#') continue;
    const std::string where = source_name + ":" + std::to_string(number);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      throw ToolFailure(where + ": expected \"name: value\", such as \"home town: HARBOR FALLS\"");
    const std::string name = ascii_lower(std::string(trim(line.substr(0, colon))));
    const auto code = kCodes.find(name);
    if (code == kCodes.end())
      throw ToolFailure(where + ": unknown name \"" + name + "\"; the names are security level, "
                        "minutes left, home town, first call, last call, files uploaded, "
                        "kb uploaded, files downloaded, kb downloaded");
    // Keyed by the code, so "Last Call" after "last call" is a repeat.
    if (!given.insert(code->second).second)
      throw ToolFailure(where + ": \"" + name + "\" is given twice");
    const std::string_view value = trim(line.substr(colon + 1));
    encode_cp437(value, where);  // only to refuse what the host could not write
    defaults[code->second] = std::string(value);
  }
  return defaults;
}

std::string expand_codes_for_screen(std::string_view display_file, DisplayCodes codes,
                                    const HostValues& values) {
  if (codes == DisplayCodes::kClassic) return expand_for_screen(display_file, values);
  const bool any_case = codes == DisplayCodes::kPcboard;
  struct Filled {
    std::string Code;
    std::string Value;
  };
  std::vector<Filled> filled;
  std::string starts;  // the first bytes of the set's codes: "@" or "|"
  for (CodePlace place : kCodePlaces) {
    const std::string code = host_code(codes, place);
    if (code.empty()) continue;
    // `code` is not empty here, so code[0] below exists.
    filled.push_back({any_case ? ascii_lower(code) : code,
                      expand_for_screen(host_code(DisplayCodes::kClassic, place), values)});
    if (starts.find(code[0]) == std::string::npos) starts += code[0];
  }
  std::string out;
  std::size_t plain_from = 0;  // bytes not yet passed on
  for (std::size_t i = 0; i < display_file.size(); ++i) {
    if (starts.find(display_file[i]) == std::string::npos) continue;
    for (const Filled& f : filled) {
      // Near the end of the file substr returns fewer bytes, which then cannot equal the whole
      // code.
      std::string here(display_file.substr(i, f.Code.size()));
      if (any_case) here = ascii_lower(here);
      if (here != f.Code) continue;
      out += cp437_to_utf8(display_file.substr(plain_from, i - plain_from)) + f.Value;
      // Leaves `i` on the code's last byte for ++i to pass: five-byte "@UPS@" at 4 gives i = 8 and
      // plain_from = 9.
      i += f.Code.size() - 1;
      plain_from = i + 1;
      break;
    }
  }
  // The bytes after the last code, or the whole file when none was found.
  return out + cp437_to_utf8(display_file.substr(plain_from));
}
