#include "base/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

TEST(EscapeControlBytes, LeavesNoByteATerminalTakesForAControl) {
  struct Case {
    const char* why;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"printable ASCII stays", "20 sec.bbs ~!", "20 sec.bbs ~!"},
      {"C0 controls and DEL", std::string("a\0\x1b[2J\n\x7f", 8), "a\\x00\\x1B[2J\\x0A\\x7F"},
      {"CSI of an 8-bit terminal", "20\x9b" "2J", "20\\x9B2J"},
      {"every byte 0x80-0x9F alone", "\x80\x9f", "\\x80\\x9F"},
      {"a code page 437 letter is no UTF-8", "caf\x82", "caf\\x82"},
      {"well-formed UTF-8 stays, continuation bytes of 0x80-0x9F too",
       "\xc3\xa9 \xd0\x90 \xe2\x94\x80 \xf0\x9f\x98\x80",
       "\xc3\xa9 \xd0\x90 \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"a C1 control written in UTF-8", "\xc2\x9b" "2J \xc2\xa0", "\\xC2\\x9B2J \xc2\xa0"},
      {"overlong forms", "\xc0\xaf \xe0\x80\xaf", "\\xC0\\xAF \\xE0\\x80\\xAF"},
      {"a surrogate and past U+10FFFF", "\xed\xa0\x80 \xf4\x90\x80\x80",
       "\\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},
      {"a sequence cut short, then ASCII", "\xe2\x94" "A \xe2", "\\xE2\\x94A \\xE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.shown, escape_control_bytes(c.text));
  }
}
