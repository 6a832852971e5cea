#include "summary/numeric_value.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "base/door_failure.h"

namespace {

// The host's BASIC never looks further into a text than this.
constexpr std::size_t kExaminedBytes = 255;
// Digits after this many significant ones only move the decimal point.
constexpr std::size_t kSignificantDigits = 18;
// An exponent this large already puts any 255-byte number far outside a
// double, so counting further digits changes nothing.
constexpr int kExponentCap = 100000;
constexpr std::uint64_t kMax16Bits = 0xFFFF;
constexpr std::uint64_t kMax32Bits = 0xFFFFFFFF;

// Reads digits, "e" and a power of ten (no sign, point or blank but the
// power's sign) as the nearest double. False when it is out of a double's
// range, too large or too small. libc++ builds (those of fuzzing services)
// may lack the floating-point from_chars; the C library's strtod rounds the
// same, and such a text holds nothing that a locale reads differently.
bool decimal_to_double(const char* text, const char* end, double& value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  const std::string copy(text, end);
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  // strtod also flags a value below the normal doubles that it still gives;
  // from_chars takes that one and refuses only what became 0 or infinite.
  return errno != ERANGE || (value != 0 && std::isfinite(value));
#else
  return std::from_chars(text, end, value).ec != std::errc::result_out_of_range;
#endif
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Once a decimal number has begun, these bytes are passed over wherever they
// stand in it; a CR counts here although it is not skipped before the number.
bool is_inner_blank(char c) { return is_leading_blank(c) || c == '\r'; }

void skip_inner_blanks(std::string_view& rest) {
  while (!rest.empty() && is_inner_blank(rest[0])) rest.remove_prefix(1);
}

// The value of a hexadecimal digit in either case, or -1.
int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes the "&H", "&O" or "&" before a digit from `rest` and returns 16 or 8.
// Any other "&" starts no number: it returns 0 and leaves `rest` alone.
int take_radix_prefix(std::string_view& rest) {
  if (rest.size() < 2) return 0;
  const char marker = rest[1];
  if (marker == 'H' || marker == 'h') {
    rest.remove_prefix(2);
    return 16;
  }
  if (marker == 'O' || marker == 'o') {
    rest.remove_prefix(2);
    return 8;
  }
  if (is_digit(marker)) {
    // "&8" and "&9" still choose octal; they then hold no octal digit, so 0.
    rest.remove_prefix(1);
    return 8;
  }
  return 0;
}

// Reads the digits of a hexadecimal or octal number, which allows no blanks.
// The host reads up to 16 bits as a signed 16-bit value and up to 32 bits as
// a signed 32-bit one, so &HFFFF and &HFFFFFFFF are both -1.
double read_radix_digits(std::string_view& rest, int radix, std::string_view what) {
  std::uint64_t magnitude = 0;
  bool wider_than_32_bits = false;
  while (!rest.empty()) {
    const int digit = digit_value(rest[0]);
    if (digit < 0 || digit >= radix) break;
    if (!wider_than_32_bits) {
      magnitude = magnitude * radix + digit;
      wider_than_32_bits = magnitude > kMax32Bits;
    }
    rest.remove_prefix(1);
  }
  if (wider_than_32_bits) {
    throw DoorFailure(std::string(what) + ": hexadecimal or octal number wider than 32 bits");
  }
  if (magnitude <= kMax16Bits) return static_cast<std::int16_t>(magnitude);
  return static_cast<std::int32_t>(magnitude);
}

// Reads an optional sign, digits with at most one point and an optional E or
// D exponent. Leaves `rest` at the first byte, blanks passed over, that cannot
// continue the number. A text with no digit before the exponent is 0.
double read_decimal_number(std::string_view& rest, std::string_view what) {
  bool negative = false;
  bool begun = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
    begun = true;
  }

  // value = significant * 10^scale
  std::string significant;
  int scale = 0;
  bool seen_point = false;
  while (true) {
    if (begun) skip_inner_blanks(rest);
    if (rest.empty()) break;
    const char c = rest[0];
    if (is_digit(c)) {
      if (significant.empty() && c == '0') {
        if (seen_point) --scale;
      } else if (significant.size() < kSignificantDigits) {
        significant += c;
        if (seen_point) --scale;
      } else if (!seen_point) {
        ++scale;
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    rest.remove_prefix(1);
    begun = true;
  }

  int exponent = 0;
  if (!rest.empty() &&
      (rest[0] == 'E' || rest[0] == 'e' || rest[0] == 'D' || rest[0] == 'd')) {
    rest.remove_prefix(1);
    skip_inner_blanks(rest);
    bool negative_exponent = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      negative_exponent = rest[0] == '-';
      rest.remove_prefix(1);
      skip_inner_blanks(rest);
    }
    while (!rest.empty() && is_digit(rest[0])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (rest[0] - '0');
      rest.remove_prefix(1);
      skip_inner_blanks(rest);
    }
    if (negative_exponent) exponent = -exponent;
  }

  if (significant.empty()) return 0;
  const int power = scale + exponent;
  char text[kSignificantDigits + 16];
  char* end = text;
  for (char c : significant) *end++ = c;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, power).ptr;

  double value = 0;
  if (!decimal_to_double(text, end, value)) {
    // power plus the digit count is the number of digits before the point;
    // with none the value is below 1 and merely underflowed, which reads 0.
    if (power + static_cast<int>(significant.size()) > 0) {
      throw DoorFailure(std::string(what) + ": number too large for a double");
    }
    value = 0;
  }
  return negative ? -value : value;
}

bool is_whole_in(double value, double low, double high) {
  return value >= low && value <= high && value == std::floor(value);
}

// "%" and "&" mark the number as a 16-bit and a 32-bit integer in the host's
// BASIC, which refuses one whose value is not such an integer. Blanks after
// the number were passed over by the reader, so "2.5 %" still carries a "%".
void check_type_suffix(double value, std::string_view rest, std::string_view what) {
  if (rest.empty()) return;
  if (rest[0] == '%' && !is_whole_in(value, -32768.0, 32767.0)) {
    throw DoorFailure(std::string(what) + ": \"%\" after a number that is not a "
                      "whole 16-bit value");
  }
  if (rest[0] == '&' && !is_whole_in(value, -2147483648.0, 2147483647.0)) {
    throw DoorFailure(std::string(what) + ": \"&\" after a number that is not a "
                      "whole 32-bit value");
  }
}

// Rounds half to even without depending on the floating-point rounding mode.
// Every whole number of 32 bits is exact in a double, so the range check
// after rounding is exact too.
double round_half_even(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    whole += 1.0;
  }
  return whole;
}

// The number at the start of `text`, before rounding.
double read_number(const ByteText& text, std::string_view what) {
  std::string_view rest = std::string_view(text).substr(0, kExaminedBytes);
  while (!rest.empty() && is_leading_blank(rest[0])) rest.remove_prefix(1);

  double value = 0;
  if (!rest.empty() && rest[0] == '&') {
    const int radix = take_radix_prefix(rest);
    if (radix == 0) return 0;  // "&X" or a lone "&": no number at the start
    value = read_radix_digits(rest, radix, what);
  } else {
    value = read_decimal_number(rest, what);
  }
  check_type_suffix(value, rest, what);
  return value;
}

}  // namespace

std::int16_t numeric_value(const ByteText& text, std::string_view what) {
  const double whole = round_half_even(read_number(text, what));
  if (whole < -32768.0 || whole > 32767.0) {
    throw DoorFailure(std::string(what) + ": outside -32768..32767 after rounding");
  }
  return static_cast<std::int16_t>(whole);
}

std::int32_t wide_numeric_value(const ByteText& text, std::string_view what) {
  const double whole = round_half_even(read_number(text, what));
  if (whole < -2147483648.0 || whole > 2147483647.0) {
    throw DoorFailure(std::string(what) + ": outside -2147483648..2147483647 after rounding");
  }
  return static_cast<std::int32_t>(whole);
}
