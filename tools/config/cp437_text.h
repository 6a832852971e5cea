#ifndef VANTRELL_TOOLS_CONFIG_CP437_TEXT_H_
#define VANTRELL_TOOLS_CONFIG_CP437_TEXT_H_

#include <string>
#include <string_view>

#include "input/records.h"

// Code page 437 and UTF-8, converted by the C library's iconv. Bytes below
// 0x80 are the same in both.

// Returns `bytes` (code page 437) as UTF-8; every byte has a form.
std::string decode_cp437(std::string_view bytes);

// Returns `utf8` as code page 437. Throws ToolFailure, its message starting
// with `where`, naming the first character that code page 437 has no form
// for, or saying that the text is not UTF-8.
ByteText encode_cp437(std::string_view utf8, const std::string& where);

#endif
