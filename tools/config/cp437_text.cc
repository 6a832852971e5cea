#include "cp437_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tool_failure.h"

namespace {

struct Converter {
  Converter(const char* to, const char* from) : handle(::iconv_open(to, from)) {
    if (handle == reinterpret_cast<iconv_t>(-1))
      throw ToolFailure(std::string("iconv cannot convert from ") + from + " to " + to + ": " +
                        std::strerror(errno));
  }
  ~Converter() { ::iconv_close(handle); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t handle;
};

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

// Runs `text` through `converter`. Returns false, with `stopped` at the
// offending input, when a character cannot be converted or is malformed.
bool convert(Converter& converter, std::string_view text, std::string& out, std::size_t& stopped) {
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* next = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t result = ::iconv(converter.handle, &in, &in_left, &next, &out_left);
    out.append(buffer.data(), next);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      stopped = text.size() - in_left;
      return false;
    }
  }
  return true;
}

}  // namespace

std::string decode_cp437(std::string_view bytes) {
  Converter converter("UTF-8", "CP437");
  std::string out;
  std::size_t stopped = 0;
  if (!convert(converter, bytes, out, stopped))
    throw ToolFailure("iconv cannot read code page 437 byte " + std::to_string(
                          static_cast<unsigned char>(bytes[stopped])));
  return out;
}

ByteText encode_cp437(std::string_view utf8, const std::string& where) {
  Converter converter("CP437", "UTF-8");
  ByteText out;
  std::size_t stopped = 0;
  if (convert(converter, utf8, out, stopped)) return out;
  const std::string_view rest = utf8.substr(stopped);
  const std::size_t length = utf8_sequence_length(rest);
  if (length == 0) throw ToolFailure(where + ": the text is not UTF-8");
  throw ToolFailure(where + ": \"" + std::string(rest.substr(0, length)) +
                    "\" has no code page 437 form");
}
