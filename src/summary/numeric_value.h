#ifndef VANTRELL_SUMMARY_NUMERIC_VALUE_H_
#define VANTRELL_SUMMARY_NUMERIC_VALUE_H_

#include <cstdint>
#include <string_view>

#include "input/records.h"

// Returns the number at the start of `text` as the host's BASIC reads it,
// rounded half to even to a 16-bit signed integer; a text without a number at
// its start is 0. Leading blanks, tabs and line feeds are skipped; "&H" gives
// hexadecimal, "&O" or "&" and a digit octal; otherwise a decimal number with
// sign, one decimal point and an E or D exponent, blanks, tabs, LF and CR
// inside it skipped. Only the first 255 bytes are looked at, and at most 18
// significant digits count.
// Throws DoorFailure when the value is outside -32768..32767, too large for a
// double, or followed by "%" while not a whole 16-bit value or by "&" while
// not a whole 32-bit value; the message starts with `what`.
std::int16_t numeric_value(const ByteText& text, std::string_view what = "numeric value");

// The same reading with -2147483648..2147483647 in place of the 16-bit range
// (for counts from a host whose counts are unbounded). Only that range is
// wider: a "%" still needs a whole 16-bit value and a hexadecimal or octal
// number is still read as numeric_value reads it (&HFFFF is -1).
std::int32_t wide_numeric_value(const ByteText& text,
                                std::string_view what = "numeric value");

#endif
