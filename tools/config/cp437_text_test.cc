/*
 * Checks the two conversions against each other over every byte value, and the exact message for
 * text that encode_cp437 refuses.
 */
#include "cp437_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tool_failure.h"

namespace {

TEST(Cp437Text, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = decode_cp437(all);
  EXPECT_EQ("\xE2\x94\x8C", decode_cp437("\xDA"));
  EXPECT_EQ("\xC2\xA0", decode_cp437("\xFF"));
  EXPECT_EQ(all, encode_cp437(utf8, "here"));
}

TEST(Cp437Text, RefusesWhatCodePage437CannotHold) {
  struct Case {
    const char* why;
    std::string utf8;
    std::string message;
  };
  // The overlong, surrogate and past U+10FFFF cases have the shape of a sequence but a value UTF-8
  // does not allow: E0 81 81 works out as 0x41, F4 90 80 80 as 0x110000. They are reported as
  // characters, while the last two cases break the sequence itself.
  const Case cases[] = {
      {"a character outside the table", "a\xE2\x82\xAC", "here: \"\xE2\x82\xAC\" has no code page 437 form"},
      {"an overlong A", "\xE0\x81\x81", "here: \"\xE0\x81\x81\" has no code page 437 form"},
      {"a surrogate", "\xED\xA0\x80", "here: \"\xED\xA0\x80\" has no code page 437 form"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "here: \"\xF4\x90\x80\x80\" has no code page 437 form"},
      {"a stray continuation byte", "a\x80", "here: the text is not UTF-8"},
      {"a sequence cut short", "\xE2\x94", "here: the text is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      encode_cp437(c.utf8, "here");
      ADD_FAILURE() << "accepted";
    } catch (const ToolFailure& failure) {
      EXPECT_EQ(c.message, failure.what());
    }
  }
}

}  // namespace
