/*
 * Tells what an input is when it may not be the UTF-8 board text that is wanted, and supplies
 * wording for messages. door_file_kind goes by the file's name and then by its first lines, while
 * foreign_encoding looks for byte order marks, then NUL bytes, then the first byte that breaks
 * UTF-8. Its answer is a phrase starting with "is" or "holds", meant to follow the name of the
 * file. The functions only look at the bytes; none converts them.
 */
#include "text_encoding.h"

#include <algorithm>
#include <vector>

#include "cp437_text.h"

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) {
  // substr stops at the end of `bytes`, so an input shorter than the prefix simply does not match.
  return bytes.substr(0, prefix.size()) == prefix;
}

// The last component of `path`, in lower case.
std::string base_name_lower(const std::string& path) {
  // Both separators count on every platform, so a Windows path is split correctly anywhere.
  const std::size_t separator = path.find_last_of("/\\");
  std::string base = separator == std::string::npos ? path : path.substr(separator + 1);
  for (char& c : base)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return base;
}

bool is_board_text_line(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // Six characters is the length of both words with their colon, so "  Level: 20" gives "level:".
  std::string start(line.substr(0, 6));
  for (char& c : start)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return start == "owner:" || start == "level:";
}

}  // namespace

DoorFileKind door_file_kind(std::string_view bytes, const std::string& path) {
  const std::string base = base_name_lower(path);
  if (base == "vantrell.cfg") return DoorFileKind::kConfiguration;
  if (base == "sfdoors.dat" || base == "door.sys") return DoorFileKind::kDoorFile;
  std::vector<std::string_view> lines;
  // Looks at 64 lines at most, which bounds the work on a large file. A last line without a line
  // feed is kept too.
  for (std::string_view rest = bytes; !rest.empty() && lines.size() < 64;) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  for (std::string_view line : lines)
    if (is_board_text_line(line)) return DoorFileKind::kBoardText;
  // A record starts with its key's length byte, a control byte for a key of
  // fewer than 32 bytes; ESC starts many a display line and is left out.
  if (lines.size() >= 4 && bytes.find("\r\n") != std::string_view::npos && !lines[3].empty()) {
    const unsigned char length = static_cast<unsigned char>(lines[3].front());
    // The line must go on past the key: a first byte of 5 needs at least 7 bytes, the length, the
    // key and one more.
    if (length >= 1 && length < 0x20 && length != 0x1B && length + 1u < lines[3].size())
      return DoorFileKind::kConfiguration;
  }
  return DoorFileKind::kOther;
}

std::optional<std::string> foreign_encoding(std::string_view bytes) {
  const char* const save = "; save it as UTF-8 (in Notepad: Save As, Encoding UTF-8)";
  // UTF-32's marks first: little-endian UTF-32 starts with UTF-16's mark.
  if (starts_with(bytes, std::string_view("\xFF\xFE\0\0", 4)))
    return std::string("is UTF-32 text (little-endian; it starts with the byte order mark "
                       "FF FE 00 00)") + save;
  // The length is given because the mark holds NUL bytes, at the first of which a plain literal
  // would end.
  if (starts_with(bytes, std::string_view("\0\0\xFE\xFF", 4)))
    return std::string("is UTF-32 text (big-endian; it starts with the byte order mark "
                       "00 00 FE FF)") + save;
  if (starts_with(bytes, "\xFF\xFE"))
    return std::string("is UTF-16 text (little-endian; it starts with the byte order mark FF FE, "
                       "as Windows Notepad writes what it calls \"Unicode\")") + save;
  if (starts_with(bytes, "\xFE\xFF"))
    return std::string("is UTF-16 text (big-endian; it starts with the byte order mark FE FF)") +
           save;
  // Must come before the UTF-8 test, which a NUL passes as a valid one-byte character. UTF-16 text
  // in plain English has one in every pair of bytes.
  const std::size_t nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
  if (nuls > 0)
    return "holds " + count_of(nuls, "NUL byte", "NUL bytes") +
           ", which no UTF-8 text has: it may be UTF-16 without a byte order mark" + save;
  const std::size_t bad = first_byte_not_utf8(bytes);
  if (bad != std::string_view::npos) {
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char byte = static_cast<unsigned char>(bytes[bad]);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + bad, '\n'));
    return std::string("is not UTF-8 text (the byte ") + kHex[byte >> 4] + kHex[byte & 0x0F] +
           " on line " + std::to_string(line) + " is no part of a UTF-8 character): it may be "
           "saved in what Windows Notepad calls \"ANSI\"" + save;
  }
  return std::nullopt;
}

std::string count_of(std::size_t count, const std::string& one, const std::string& many) {
  // Zero takes the plural, as in "0 characters".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
