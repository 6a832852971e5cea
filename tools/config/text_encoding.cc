#include "text_encoding.h"

#include <algorithm>

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> foreign_encoding(std::string_view bytes) {
  const char* const save = "; save it as UTF-8 (in Notepad: Save As, Encoding UTF-8)";
  // UTF-32's marks first: little-endian UTF-32 starts with UTF-16's mark.
  if (starts_with(bytes, std::string_view("\xFF\xFE\0\0", 4)))
    return std::string("is UTF-32 text (little-endian; it starts with the byte order mark "
                       "FF FE 00 00)") + save;
  if (starts_with(bytes, std::string_view("\0\0\xFE\xFF", 4)))
    return std::string("is UTF-32 text (big-endian; it starts with the byte order mark "
                       "00 00 FE FF)") + save;
  if (starts_with(bytes, "\xFF\xFE"))
    return std::string("is UTF-16 text (little-endian; it starts with the byte order mark FF FE, "
                       "as Windows Notepad writes what it calls \"Unicode\")") + save;
  if (starts_with(bytes, "\xFE\xFF"))
    return std::string("is UTF-16 text (big-endian; it starts with the byte order mark FE FF)") +
           save;
  const std::size_t nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
  if (nuls > 0)
    return "holds " + count_of(nuls, "NUL byte", "NUL bytes") +
           ", which no UTF-8 text has: it may be UTF-16 without a byte order mark" + save;
  return std::nullopt;
}

bool lines_end_in_lf_alone(std::string_view bytes) {
  return bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
}

std::string count_of(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
