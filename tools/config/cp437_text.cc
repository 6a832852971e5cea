#include "cp437_text.h"

#include <optional>

#include "base/cp437.h"
#include "tool_failure.h"

namespace {

// The length of the UTF-8 sequence starting at `text`, or 0 when it is not
// a valid one.
std::size_t utf8_sequence_length(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                     : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  return length;
}

// The code point of one whole sequence. An overlong form, a surrogate or a
// value past U+10FFFF gives a value no table holds, so it is reported as a
// character without a code page 437 form.
char32_t code_point(std::string_view sequence) {
  constexpr char32_t kNoCharacter = 0xFFFFFFFF;
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  const unsigned char lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  char32_t c = lead & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i)
    c = c << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  if (c < kSmallest[sequence.size()] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
    return kNoCharacter;
  return c;
}

}  // namespace

std::string decode_cp437(std::string_view bytes) { return cp437_to_utf8(bytes); }

ByteText encode_cp437(std::string_view utf8, const std::string& where) {
  ByteText out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t length = utf8_sequence_length(utf8);
    if (length == 0) throw ToolFailure(where + ": the text is not UTF-8");
    const std::string_view sequence = utf8.substr(0, length);
    const std::optional<unsigned char> byte = unicode_to_cp437(code_point(sequence));
    if (!byte)
      throw ToolFailure(where + ": \"" + std::string(sequence) + "\" has no code page 437 form");
    out += static_cast<char>(*byte);
    utf8.remove_prefix(length);
  }
  return out;
}

std::size_t first_byte_not_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}
