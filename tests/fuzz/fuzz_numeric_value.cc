// numeric_value on any text, and on the texts of 16-bit integers; the wide
// reading against it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "base/door_failure.h"
#include "summary/numeric_value.h"

namespace {

constexpr std::size_t kExaminedBytes = 255;

// The value, or nothing when numeric_value fails. Any other exception is a
// finding.
std::optional<std::int16_t> value_of(const std::string& text) {
  try {
    return numeric_value(text);
  } catch (const DoorFailure&) {
    return std::nullopt;
  }
}

std::optional<std::int32_t> wide_value_of(const std::string& text) {
  try {
    return wide_numeric_value(text);
  } catch (const DoorFailure&) {
    return std::nullopt;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string in_radix(std::uint16_t value, int radix) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value % radix]);
    value = static_cast<std::uint16_t>(value / radix);
  } while (value != 0);
  return out;
}

// The texts of an integer that must all read as it: decimal with blanks before
// and inside it and an ending that continues no number, hexadecimal, octal.
void check_integer_texts(std::int16_t value, const std::uint8_t* choice, std::size_t choices) {
  auto pick = [&](std::size_t i) { return i < choices ? choice[i] : 0; };
  static const char* const kLeading[] = {"", " ", "\t", "\n", "  \t\n "};
  static const char* const kEndings[] = {"", " ", "%", "!", "#", "x", ",", ".0", "E0", "D+0",
                                          "&", " %", "\r\n", "\x1a", ":"};
  const std::string digits = std::to_string(value);
  std::string text = kLeading[pick(0) % 5];
  if (value >= 0 && (pick(1) & 1)) text += '+';
  // Blanks, tabs and line feeds inside a decimal number are passed over.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    text += digits[i];
    if (i + 1 < digits.size() && (pick(2 + i) & 1)) text += (pick(2 + i) & 2) ? "\t" : " ";
  }
  text += kEndings[pick(8) % 15];
  require(value_of(text) == value, "the decimal text of a 16-bit integer is that integer");

  const std::uint16_t bits = static_cast<std::uint16_t>(value);
  require(value_of("&H" + in_radix(bits, 16)) == value, "&H and 16 bits are the 16-bit integer");
  require(value_of("&h" + in_radix(bits, 16) + "G") == value, "hexadecimal stops at a non-digit");
  require(value_of("&O" + in_radix(bits, 8)) == value, "&O and 16 bits are the 16-bit integer");
  require(value_of("&" + in_radix(bits, 8)) == value, "& and an octal digit is octal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int16_t> value = value_of(text);
  const std::optional<std::int32_t> wide = wide_value_of(text);
  if (value) require(wide == *value, "the wide reading agrees where the 16-bit one succeeds");
  if (wide && *wide >= -32768 && *wide <= 32767)
    require(value == wide, "the 16-bit reading agrees on a wide value in its range");

  if (size >= kExaminedBytes) {
    require(value_of(text.substr(0, kExaminedBytes) + "9.9E99x") == value,
            "bytes past the 255th are never looked at");
  } else {
    for (const char* blank : {" ", "\t", "\n"})
      require(value_of(blank + text) == value, "leading blanks, tabs and line feeds are skipped");
    if (!text.empty() && (is_digit(text[0]) || text[0] == '.') && value) {
      const std::optional<std::int16_t> negative = value_of("-" + text);
      require(negative && *negative == -*value, "a minus sign negates the value");
    }
  }

  if (size >= 2) {
    const std::int16_t integer = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    check_integer_texts(integer, data + 2, size - 2);
  }
  return 0;
}
