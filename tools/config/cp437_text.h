#ifndef VANTRELL_TOOLS_CONFIG_CP437_TEXT_H_
#define VANTRELL_TOOLS_CONFIG_CP437_TEXT_H_

#include <string>
#include <string_view>

#include "input/records.h"

// Code page 437 and UTF-8, converted through the door's own code page 437
// table. Bytes below 0x80 are the same in both.

// Returns `bytes` (code page 437) as UTF-8; every byte has a form.
std::string decode_cp437(std::string_view bytes);

// Returns `utf8` as code page 437. Throws ToolFailure, its message starting
// with `where`, naming the first character that code page 437 has no form
// for (an overlong form or a surrogate counts as such a character), or saying
// that the text is not UTF-8 (a byte that starts no sequence, a sequence cut
// short).
ByteText encode_cp437(std::string_view utf8, const std::string& where);

// The offset of the first byte of `text` that starts no UTF-8 sequence or
// starts one cut short; std::string_view::npos when there is none.
std::size_t first_byte_not_utf8(std::string_view text);

#endif
