#ifndef VANTRELL_BASE_CP437_H_
#define VANTRELL_BASE_CP437_H_

#include <optional>
#include <string>
#include <string_view>

// Code page 437 and Unicode. Bytes below 0x80 are the same in both and pass
// through unchanged, control bytes included.

// Returns the Unicode code point of a code page 437 byte.
char32_t cp437_to_unicode(unsigned char byte);

// Returns the code page 437 byte of the code point `c`, or nothing when code
// page 437 has no form for it.
std::optional<unsigned char> unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of the code point `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// Returns `text` (code page 437) as UTF-8.
std::string cp437_to_utf8(std::string_view text);

// Returns `text` (code page 437) as UTF-16, one unit for each byte (every
// character of code page 437 is in the Basic Multilingual Plane).
std::u16string cp437_to_utf16(std::string_view text);

// Returns `text` (UTF-8) as code page 437. Meant for the door's own fixed
// texts: throws std::logic_error on a character code page 437 does not have.
std::string utf8_to_cp437(std::string_view text);

#endif
