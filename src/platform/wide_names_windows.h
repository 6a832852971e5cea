#ifndef VANTRELL_PLATFORM_WIDE_NAMES_WINDOWS_H_
#define VANTRELL_PLATFORM_WIDE_NAMES_WINDOWS_H_

// Names between the door's code page 437 bytes and the UTF-16 that Windows'
// calls take. For the Windows sources of src/platform only.

#include <optional>
#include <string>
#include <string_view>

// Every byte as its code page 437 character.
std::wstring wide(const std::string& bytes);

// The name as code page 437 bytes, or nothing when it holds a character that
// code page 437 has no form for (no name the door is given can be that one).
std::optional<std::string> narrow(std::wstring_view units);

// The same, with "?" for such a character: for a path that is only counted or
// shown, never matched.
std::string narrow_shown(std::wstring_view units);

#endif
