#include "platform/wide_names_windows.h"

#include "base/cp437.h"

std::wstring wide(const std::string& bytes) {
  const std::u16string units = cp437_to_utf16(bytes);
  // wchar_t has 16 bits on Windows, so each UTF-16 unit is copied as it stands.
  return std::wstring(units.begin(), units.end());
}

std::optional<std::string> narrow(std::wstring_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (wchar_t unit : units) {
    const std::optional<unsigned char> byte = unicode_to_cp437(static_cast<char32_t>(unit));
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

std::string narrow_shown(std::wstring_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (wchar_t unit : units) {
    const std::optional<unsigned char> byte = unicode_to_cp437(static_cast<char32_t>(unit));
    bytes += byte ? static_cast<char>(*byte) : '?';
  }
  return bytes;
}
