/*
 * Checks numeric_value and wide_numeric_value with tables of texts, each row carrying a reason
 * that is shown when it fails. The 16-bit reader has one table of texts with their values, one of
 * texts it must refuse with a DoorFailure, and a loop over the whole 16-bit range. The wide reader
 * has the same two kinds of table, kept to what its range changes and to some rules that must
 * stay. Some rows sit exactly on the limits of 255 examined bytes and 18 significant digits, so a
 * change to either limit needs new rows.
 */
#include "summary/numeric_value.h"

#include <charconv>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "base/door_failure.h"

namespace {

// Moves a number to a chosen byte: blanks(254) + "7" puts the 7 on byte 255, the last one
// examined, and one more blank hides it, which reads as 0.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Places a digit at an exact distance from the point or the start. In "0." + zeros(38) + "5E40"
// the 5 is the 39th decimal, so the value is 5 times 10 to the power of 40 - 39, which is 50.
std::string zeros(std::size_t count) { return std::string(count, '0'); }

// Rounding comes before the range check, so -32768.5 goes to the even -32768 and passes. A
// negative half works through the floor: -2.5 has floor -3, which is odd, so 1 is added and the
// result is -2.
TEST(NumericValue, ReadsTextsAsTheHostsBasicDoes) {
  // The text is a std::string with its own length because one row holds a NUL byte. In that row
  // the literal is split after \0, or the 2 would become part of the octal escape.
  struct Case { const char* why; std::string text; std::int16_t value; };
  // The rows for the 18th and 19th digit rest on the spacing of doubles near 32766.5, about
  // 3.638E-12. An excess above half of that, 1.819E-12, moves the value off the half. Ending in 19
  // adds 1.9E-12, so the result is 32767. Ending in 182 would add 1.82E-12, but without its 19th
  // digit it adds only 1.8E-12, falls back to 32766.5 and rounds to the even 32766.
  const Case cases[] = {
      // Counts as the host writes them in the door file.
      {"plain count", "4", 4},
      {"two digits", "10", 10},
      {"leading blank", " 7", 7},
      {"letters end the number", "12abc", 12},
      {"letters only", "Uploads", 0},
      {"empty text", "", 0},
      {"plus sign", "+7", 7},
      {"leading zeros", "007", 7},
      {"high byte ends the number", "7\xFA", 7},
      {"NUL ends the number", std::string("1\0" "2", 3), 1},
      {"lowest value", "-32768", -32768},
      {"highest value", "32767", 32767},

      // Rounding: nearest, halves to the even neighbour.
      {"half down to even", "2.5", 2},
      {"half up to even", "3.5", 4},
      {"negative half to even", "-2.5", -2},
      {"negative half away to even", "-3.5", -4},
      {"half of zero", "0.5", 0},
      {"negative half of zero", "-.5", 0},
      {"just over half", "2.51", 3},
      {"just under half", "2.49", 2},
      {"lowest half rounds into range", "-32768.5", -32768},
      {"highest fraction that stays in range", "32767.49", 32767},

      // Where blanks count.
      {"tab and LF before the number", " \t\n7", 7},
      {"CR before the number is no leading blank", "\r7", 0},
      {"blank between digits", "1 2", 12},
      {"tab, LF and CR between digits", "1\t2\n3\r4", 1234},
      {"blank after the sign", "- 5", -5},
      {"blanks around the point", "1 . 5", 2},
      {"blank after E", "1E 3", 1000},
      {"blank between exponent digits", "1E0 3", 1000},
      {"blanks around the exponent sign", "12E - 1", 1},
      {"blank and then letters", "12 abc", 12},

      // What ends a decimal number.
      {"second point", "1.5.5", 2},
      {"sign after digits", "1-2", 1},
      {"second sign", "--5", 0},
      {"point alone", ".", 0},
      {"sign alone", "-", 0},
      {"sign then letters", "+x", 0},
      {"sign before &H is decimal", "-&H10", 0},

      // Exponents.
      {"E exponent", "1E3", 1000},
      {"lower-case e", "1e3", 1000},
      {"D exponent", "1D3", 1000},
      {"lower-case d", "1d3", 1000},
      {"fraction with D", "1.5D1", 15},
      {"negative exponent, then half to even", "25E-1", 2},
      {"plus exponent", "1E+2", 100},
      {"exponent with leading zeros", "1E0002", 100},
      {"E without digits", "1E", 1},
      {"E and sign without digits", "1E-", 1},
      {"no digits before E", "E5", 0},
      {"second E ends the number", "1E2E3", 100},
      {"point after the exponent ends it", "1E2.5", 100},
      {"zero with a huge exponent", "0E999", 0},
      {"tiny value underflows to 0", "1E-400", 0},
      {"exponent beyond any int", "1E-99999999999999999999", 0},
      {"exponent moves the point left", "123456E-2", 1235},

      // Significant digits: 18 count, leading zeros do not.
      {"leading zeros are not significant", zeros(21) + "7", 7},
      {"zeros after the point move it", "0." + zeros(38) + "5E40", 50},
      {"digits past the 18th keep the size", "1" + zeros(20) + "E-19", 10},
      {"18th digit counts", "32766.5" + zeros(10) + "19", 32767},
      {"19th digit is dropped", "32766.5" + zeros(10) + "182", 32766},

      // Type suffixes that the value satisfies.
      {"% after a whole 16-bit value", "12%", 12},
      {"% after the lowest value", "-32768%", -32768},
      {"% after a whole value with a point", "2.0%", 2},
      {"& after a whole value", "12&", 12},
      {"& that starts a hexadecimal text", "12&H5", 12},
      {"% not directly after the number", "2.5x%", 2},

      // Hexadecimal and octal.
      {"hexadecimal", "&H1F", 31},
      {"lower-case h and digits", "&hff", 255},
      {"highest positive in 16 bits", "&H7FFF", 32767},
      {"16 bits read as signed", "&H8000", -32768},
      {"all 16 bits set", "&HFFFF", -1},
      {"all 32 bits set", "&HFFFFFFFF", -1},
      {"32 bits read as signed", "&HFFFF8000", -32768},
      {"leading zeros beyond 32 bits", "&H00000000000000FF", 255},
      {"&H without digits", "&H", 0},
      {"&H before a non-digit", "&HG", 0},
      {"letter after hexadecimal digits", "&H1FG", 31},
      {"no blank after &H", "&H 1F", 0},
      {"blank ends a hexadecimal number", "&H1 2", 1},
      {"leading blanks before &H", " &H10", 16},
      {"% after hexadecimal", "&H1F%", 31},
      {"octal", "&O17", 15},
      {"lower-case o", "&o17", 15},
      {"& and a digit is octal", "&17", 15},
      {"octal 16 bits", "&O177777", -1},
      {"octal 32 bits", "&O37777777777", -1},
      {"8 ends an octal number", "&O178", 15},
      {"&O before 8", "&O8", 0},
      {"& before 8 chooses octal, holds no digit", "&8", 0},
      {"& before another letter", "&X5", 0},
      {"lone &", "&", 0},

      // Only the first 255 bytes are looked at.
      {"255th byte is read", blanks(254) + "7", 7},
      {"256th byte is not", blanks(255) + "7", 0},
      {"number cut at the 255th byte", blanks(253) + "123", 12},
      {"% past the 255th byte is not seen", blanks(252) + "2.5%", 2},
      {"hexadecimal cut at the 255th byte", blanks(251) + "&H7FF", 127},
  };
  for (const Case& c : cases) {
    // Rows share one EXPECT line, so the reason is what tells them apart in a failure. EXPECT lets
    // the later rows run after a mismatch.
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.value, numeric_value(c.text)) << "text: \"" << c.text << '"';
  }
}

// A refusal can come from four places: the range check after rounding, a decimal too large for a
// double, a radix number wider than 32 bits, or a suffix that does not fit the value.
TEST(NumericValue, FailsOnValuesTheDoorCannotHold) {
  struct Case { const char* why; std::string text; };
  // The suffix is checked before rounding, so "0.5%" fails although 0.5 alone reads as 0. With 251
  // blanks the "%" is byte 255 and is seen; the table above has 252 blanks, which push it out of
  // sight. &HFFFF7FFF fits in 32 bits and is read as -32769, so it is the range check that refuses
  // it.
  const Case cases[] = {
      {"count too large", "40000"},
      {"one past the highest", "32768"},
      {"one below the lowest", "-32769"},
      {"half above the highest rounds to even 32768", "32767.5"},
      {"just below the lowest half", "-32768.51"},
      {"exponent makes it too large", "1E5"},
      {"blanks inside a too-large number", "4 0 0 0 0"},
      {"too large for a double", "1E400"},
      {"exponent beyond any int", "1E99999999999999999999"},
      {"20 digits keep their size", "99999999999999999999"},
      {"% after a fraction", "2.5%"},
      {"% after a fraction below one", "0.5%"},
      {"blank between the number and %", "2.5 %"},
      {"& after a fraction", "2.5&"},
      {"& after a negative fraction", "-0.5&"},
      {"% seen inside the 255 bytes", blanks(251) + "2.5%"},
      {"hexadecimal 17 bits", "&H10000"},
      {"32 bits read as signed, below the lowest", "&HFFFF7FFF"},
      {"hexadecimal wider than 32 bits", "&H100000000"},
      {"octal 17 bits", "&O200000"},
      {"octal wider than 32 bits", "&O40000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THROW(numeric_value(c.text), DoorFailure)
        << "text: \"" << c.text << '"';
  }
}

TEST(NumericValue, ReadsBackEverySixteenBitDecimal) {
  // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
  for (int number = -32768; number <= 32767; ++number) {
    char digits[8];
    // to_chars writes no closing NUL, so the text is bounded by the returned end. The longest
    // number, -32768, takes six of the eight bytes.
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const std::string text(digits, end);
    // ASSERT stops at the first mismatch, where EXPECT could report up to 65536 of them.
    ASSERT_EQ(number, numeric_value(text)) << "text: \"" << text << '"';
  }
}

// The wide reading: the same numbers, a 32-bit range after rounding; every
// other rule of the 16-bit reading stays.
TEST(WideNumericValue, WidensOnlyTheRange) {
  struct Case {
    const char* why;
    std::string text;
    std::int32_t value;
  };
  // The lowest value is written as -2147483647 - 1 because 2147483648, before its minus sign is
  // applied, does not fit a 32-bit int. &H10000, refused in 16 bits, is 65536 here, while &HFFFF
  // stays -1 because the sign rule for radix digits does not depend on the range.
  const Case cases[] = {
      {"beyond 16 bits", "38950", 38950},
      {"highest", "2147483647", 2147483647},
      {"lowest", "-2147483648", -2147483647 - 1},
      {"rounds half to even below the highest", "2147483646.5", 2147483646},
      {"exponent", "1.5E6", 1500000},
      {"blanks inside", " 4 0 000", 40000},
      {"text after the number", "38950 files", 38950},
      {"no number", "abc", 0},
      {"& after a whole 32-bit value", "40000&", 40000},
      {"hexadecimal 16 bits still signed", "&HFFFF", -1},
      {"hexadecimal 17 bits", "&H10000", 65536},
      {"all 32 bits set", "&HFFFFFFFF", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.value, wide_numeric_value(c.text)) << "text: \"" << c.text << '"';
  }
}

// Both readers share the parsing and the suffix check, so only the final range differs between
// them.
TEST(WideNumericValue, FailsBeyond32BitsAndOnTheSuffixRules) {
  struct Case { const char* why; std::string text; };
  // 2147483647.5 is exact in a double; its whole part is odd, so it rounds up to 2147483648 and is
  // then out of range. The 19-digit count loses its last digit but keeps its size through the
  // power of ten, so it is still refused. "40000%" fails because "%" asks for a 16-bit value even
  // in the wide reading.
  const Case cases[] = {
      {"one past the highest", "2147483648"},
      {"one below the lowest", "-2147483649"},
      {"half above the highest rounds to even 2147483648", "2147483647.5"},
      {"a 64-bit count", "9223372036854775807"},
      {"% after a value beyond 16 bits", "40000%"},
      {"& after a fraction", "2.5&"},
      {"hexadecimal wider than 32 bits", "&H100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THROW(wide_numeric_value(c.text), DoorFailure) << "text: \"" << c.text << '"';
  }
}

}  // namespace
