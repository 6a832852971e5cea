#include "config_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_text.h"
#include "input/config.h"
#include "test_support.h"
#include "tool_failure.h"

namespace {

const char kExampleText[] =
    "owner: Mara Quill\n"
    "board: The Lantern Room\n"
    "colour prefix: DISPLAY\\\n"
    "\n"
    "level: 30\n"
    "description: Trusted Member\n"
    "download limit: 100\n"
    "time limit: 120\n"
    "ratio: 1 to 5\n"
    "\n"
    "level: 20\n"
    "description: Regular Member\n"
    "download limit: 25\n"
    "time limit: 60\n"
    "ratio: 1 to 3\n"
    "\n"
    "level: 10\n"
    "description: New caller, not yet verified\n"
    "download limit: 5\n"
    "time limit: 30\n"
    "ratio: none\n";

std::string example_file(const std::string& name) {
  return read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name).value_or("missing");
}

TEST(BuildConfig, WritesTheExampleBoardsFile) {
  const BuiltConfig built = build_config(parse_board_text(kExampleText, "BOARD.txt"), "BOARD.txt");
  EXPECT_EQ(visible(example_file("vantrell.cfg")), visible(built.Bytes));
  EXPECT_TRUE(built.Warnings.empty());
}

// One level in the text form, lines 4 to 8, after a three-line header.
std::string board_with(const std::string& key, const std::string& description,
                       const std::string& downloads, const std::string& time,
                       const std::string& ratio, const std::string& owner = "O") {
  return "owner: " + owner + "\nboard: B\ncolour prefix: DISPLAY\\\n" + "level: " + key +
         "\ndescription: " + description + "\ndownload limit: " + downloads +
         "\ntime limit: " + time + "\nratio: " + ratio + "\n";
}

TEST(BuildConfig, RefusesWhatTheDoorCannotReadBack) {
  const std::string letters26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  struct Case {
    const char* why;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"empty field", board_with("10", "\"\"", "5", "30", "none"),
       "BOARD.txt:5: the description of level \"10\" is empty"},
      {"26 bytes", board_with("10", letters26, "5", "30", "none"),
       "BOARD.txt:5: the description of level \"10\" has 26 bytes; its length byte would be a Ctrl-Z"},
      {"more than 255 bytes", board_with("10", std::string(256, 'x'), "5", "30", "none"),
       "BOARD.txt:5: the description of level \"10\" has 256 bytes"},
      {"13-byte key", board_with("ABCDEFGHIJKLM", "D", "5", "30", "none"),
       "BOARD.txt:4: the key of level \"ABCDEFGHIJKLM\" has 13 bytes; its length byte would be a CR"},
      {"13 bytes after no line feed", board_with("10", "D", "5", "ABCDEFGHIJKLM", "none"),
       "BOARD.txt:7: the time limit of level \"10\" has 13 bytes"},
      {"NUL", board_with("10", "\"A\\x00B\"", "5", "30", "none"),
       "BOARD.txt:5: the description of level \"10\" holds a NUL byte"},
      {"Ctrl-Z", board_with("10", "D", "\"5\\x1A\"", "30", "none"),
       "BOARD.txt:6: the download limit of level \"10\" holds a Ctrl-Z"},
      {"CR not after a line feed", board_with("10", "D", "5", "\"3\\x0D0\"", "none"),
       "BOARD.txt:7: the time limit of level \"10\" holds a CR (\\x0D) that does not follow a line feed"},
      {"record ending in a line feed", board_with("10", "D", "5", "30", "1 to \"3\\x0A\""),
       "BOARD.txt:8: the record of level \"10\" ends in a line feed"},
      {"header line with a CR", board_with("10", "D", "5", "30", "none", "\"O\\x0D\""),
       "BOARD.txt:1: the owner holds a CR"},
      {"header line over 32767 bytes", board_with("10", "D", "5", "30", "none", std::string(32768, 'o')),
       "BOARD.txt:1: the owner has 32768 bytes; the door reads at most 32767 bytes a line"},
      {"rest that points inside itself", board_with("10", "D", "5", "30", "1 to rest \"\\x05" + std::string(25, 'x') + "\""),
       "BOARD.txt:8: the enforced downloads of level \"10\" are written as the rest of the record, but"},
      {"rest that could have a length byte", board_with("10", "D", "5", "30", "1 to rest \"ZZ\""),
       "BOARD.txt:8: the enforced downloads of level \"10\" can have a length byte of their own"},
      {"no level", "owner: O\nboard: B\ncolour prefix: P\n", "BOARD.txt: no level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      build_config(parse_board_text(c.text, "BOARD.txt"), "BOARD.txt");
      ADD_FAILURE() << "built";
    } catch (const ToolFailure& failure) {
      EXPECT_EQ(0u, std::string(failure.what()).find(c.message)) << failure.what();
    }
  }
}

// Records at the edge of what the line reader allows: built, then read by the
// door's own configuration reader, they give back exactly their fields.
TEST(BuildConfig, UnusualRecordsReadBackByTheDoor) {
  const std::string letters26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string shade255;  // U+2591, code page 437 0xB0
  for (int i = 0; i < 255; ++i) shade255 += "\xE2\x96\x91";
  struct Case {
    const char* why;
    std::string ratio_and_fields;  // description, download limit, time limit, ratio
    LevelRecord expected;
  };
  const Case cases[] = {
      {"13 bytes after a line feed",
       "\"D\\x0A\"|\"ABCDEFGHIJKLM\"|30|none",
       {"10", "D\n", "ABCDEFGHIJKLM", "30", "0", ""}},
      {"CR right after a line feed", "\"A\\x0A\\x0DB\"|5|30|none", {"10", "A\n\rB", "5", "30", "0", ""}},
      {"CR after a length byte of 10", "\"\\x0D23456789X\"|5|30|none",
       {"10", "\r23456789X", "5", "30", "0", ""}},
      {"255 bytes and upper-half bytes", shade255 + "|5|30|1 to \xE2\x96\x91",
       {"10", std::string(255, '\xB0'), "5", "30", "1", "\xB0"}},
      {"downloads as the rest of the record", "D|5|30|1 to rest \"" + letters26 + "\"",
       {"10", "D", "5", "30", "1", letters26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> parts;
    std::string rest = c.ratio_and_fields;
    for (std::size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
      parts.push_back(rest.substr(0, bar));
    parts.push_back(rest);
    ASSERT_EQ(4u, parts.size());
    const std::string text = board_with("10", parts[0], parts[1], parts[2], parts[3]);
    TempDir dir;
    write_file("vantrell.cfg", build_config(parse_board_text(text, "BOARD.txt"), "BOARD.txt").Bytes);
    const ConfigFile read = read_config("10");
    EXPECT_TRUE(read.Matched);
    EXPECT_EQ(visible(c.expected.LevelDescription), visible(read.Level.LevelDescription));
    EXPECT_EQ(visible(c.expected.DailyDownloadLimit), visible(read.Level.DailyDownloadLimit));
    EXPECT_EQ(visible(c.expected.DailyTimeLimit), visible(read.Level.DailyTimeLimit));
    EXPECT_EQ(visible(c.expected.EnforcedUploads), visible(read.Level.EnforcedUploads));
    EXPECT_EQ(visible(c.expected.EnforcedDownloads), visible(read.Level.EnforcedDownloads));
  }
}

TEST(BuildConfig, WarnsAboutKeysTheDoorCannotServe) {
  const std::string text =
      "owner: O\nboard: B\ncolour prefix: DISPLAY\\\n"
      "level: 10\ndescription: D\ndownload limit: 5\ntime limit: 30\nratio: none\n"     // 4
      "level: 10\ndescription: E\ndownload limit: 5\ntime limit: 30\nratio: none\n"     // 9
      "level: LONGER\ndescription: F\ndownload limit: 5\ntime limit: 30\nratio: none\n" // 14
      "level: SUB/2\ndescription: G\ndownload limit: 5\ntime limit: 30\nratio: none\n"  // 19
      "level: 10\ndescription: H\ndownload limit: 5\ntime limit: 30\nratio: none\n";    // 24
  const BuiltConfig built = build_config(parse_board_text(text, "BOARD.txt"), "BOARD.txt");
  ASSERT_EQ(4u, built.Warnings.size());
  EXPECT_EQ(0u, built.Warnings[0].find("BOARD.txt:9: level \"10\" was given before, on line 4; "
                                       "the door takes the first, so this block is never used"))
      << built.Warnings[0];
  EXPECT_EQ(0u, built.Warnings[1].find("BOARD.txt:14: level \"LONGER\" cannot name a colour file "
                                       "with the colour prefix \"DISPLAY\\\\\": display file name"))
      << built.Warnings[1];
  EXPECT_EQ(0u, built.Warnings[2].find("BOARD.txt:19: level \"SUB/2\" cannot name a colour file"))
      << built.Warnings[2];
  EXPECT_EQ(0u, built.Warnings[3].find("BOARD.txt:24: level \"10\" was given before, on line 4; "
                                       "the door takes the first, so this block serves only "
                                       "callers whose level no record matches"))
      << built.Warnings[3];
}

}  // namespace
