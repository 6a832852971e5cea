#include "base/control_bytes.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (no
// overlong form, no surrogate, nothing past U+10FFFF), or 0 where none
// starts there.
std::size_t utf8_sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string escape_control_bytes(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const unsigned char byte = static_cast<unsigned char>(text.front());
    std::size_t length = 1;  // of the character at the front
    bool kept = byte >= 0x20 && byte < 0x7F;
    if (byte >= 0x80) {
      const std::size_t sequence = utf8_sequence_length(text);
      // U+0080 to U+009F, written in UTF-8, are the C1 controls again.
      const bool c1 = sequence == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
      kept = sequence > 0 && !c1;
      if (sequence > 0) length = sequence;
    }
    if (kept) {
      out.append(text.substr(0, length));
    } else {
      for (const char c : text.substr(0, length)) {
        out += "\\x";
        out += kHexDigits[static_cast<unsigned char>(c) >> 4];
        out += kHexDigits[static_cast<unsigned char>(c) & 0x0F];
      }
    }
    text.remove_prefix(length);
  }
  return out;
}
