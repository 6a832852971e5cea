/*
 * Checks what becomes of a board text once it is turned into the door's configuration: the exact
 * bytes written, the refusals with their line numbers, and the warnings. A text goes through
 * parse_board_text and then build_config or find_config_faults. Texts that should build are
 * compared with a stored file or read back by the door's own reader, so writer and reader are held
 * to one format. Expected messages are compared from their first character and may stop early, so
 * the wording after that point is free to change.
 */
#include "config_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_text.h"
#include "input/config.h"
#include "test_support.h"
#include "tool_failure.h"

namespace {

// The doubled backslash is one backslash in the text; the \n after it ends the line. The bytes
// built from this text must equal the stored vantrell.cfg, so a change here needs the same change
// there.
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

// A file that can't be read gives the word "missing", so the comparison fails and shows that word
// instead of an empty optional being dereferenced.
std::string example_file(const std::string& name) {
  return read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name).value_or("missing");
}

TEST(BuildConfig, WritesTheExampleBoardsFile) {
  const BuiltConfig built = build_config(parse_board_text(kExampleText, "BOARD.txt"), "BOARD.txt");
  // Compares whole files, so length bytes, line ends and the order of the records all count, not
  // only the texts.
  EXPECT_EQ(visible(example_file("vantrell.cfg")), visible(built.Bytes));
  EXPECT_TRUE(built.Warnings.empty());
}

// One level in the text form, lines 4 to 8, after a three-line header.
std::string board_with(const std::string& key, const std::string& description,
                       const std::string& downloads, const std::string& time,
                       const std::string& ratio, const std::string& owner = "O") {
  // The arguments go in as they are, so a caller that needs an empty text or a control byte passes
  // the quotes and \x escapes too. The order fixes the line numbers that the expected messages
  // name: owner 1, key 4, description 5, downloads 6, time 7, ratio 8. An argument holding a real
  // newline would shift them.
  return "owner: " + owner + "\nboard: B\ncolour prefix: DISPLAY\\\n" + "level: " + key +
         "\ndescription: " + description + "\ndownload limit: " + downloads +
         "\ntime limit: " + time + "\nratio: " + ratio + "\n";
}

TEST(BuildConfig, RefusesWhatTheDoorCannotReadBack) {
  const std::string letters26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The text is what the sysop would write; the message is how the failure must begin.
  struct Case {
    const char* why;
    std::string text;
    std::string message;
  };
  // The texts sit just past a limit: 256 against 255, 32768 against 32767. The 13-byte time limit
  // follows the "5" of the downloads, so no line feed stands before its length byte. The first
  // rest is 1 + 25 = 26 bytes, which can't have a length byte, and its leading 5 points inside
  // those 26. "ZZ" is 2 bytes, a length that could be written, so there the word "rest" itself is
  // refused.
  const Case cases[] = {
      {"empty field", board_with("10", "\"\"", "5", "30", "none"),
       "BOARD.txt:5: give the description of level \"10\" at least one character: an empty text"},
      {"26 bytes", board_with("10", letters26, "5", "30", "none"),
       "BOARD.txt:5: make the description of level \"10\" one character longer or shorter (27 or 25 "
       "bytes; it has 26): a length byte of 26 is a Ctrl-Z"},
      {"more than 255 bytes", board_with("10", std::string(256, 'x'), "5", "30", "none"),
       "BOARD.txt:5: shorten the description of level \"10\" to at most 255 bytes (it has 256)"},
      {"13-byte key", board_with("ABCDEFGHIJKLM", "D", "5", "30", "none"),
       "BOARD.txt:4: make the key of level \"ABCDEFGHIJKLM\" one character longer or shorter (14 or "
       "12 bytes; it has 13): a length byte of 13 is a CR"},
      {"13 bytes after no line feed", board_with("10", "D", "5", "ABCDEFGHIJKLM", "none"),
       "BOARD.txt:7: make the time limit of level \"10\" one character longer or shorter"},
      {"NUL", board_with("10", "\"A\\x00B\"", "5", "30", "none"),
       "BOARD.txt:5: take the NUL byte (\\x00) out of the description of level \"10\""},
      {"Ctrl-Z", board_with("10", "D", "\"5\\x1A\"", "30", "none"),
       "BOARD.txt:6: take the Ctrl-Z (\\x1A) out of the download limit of level \"10\""},
      {"CR not after a line feed", board_with("10", "D", "5", "\"3\\x0D0\"", "none"),
       "BOARD.txt:7: take the CR (\\x0D) out of the time limit of level \"10\", or put a line feed "
       "right before it"},
      {"record ending in a line feed", board_with("10", "D", "5", "30", "1 to \"3\\x0A\""),
       "BOARD.txt:8: take the line feed (\\x0A) off the end of the record of level \"10\""},
      {"header line with a CR", board_with("10", "D", "5", "30", "none", "\"O\\x0D\""),
       "BOARD.txt:1: take the CR (\\x0D) out of the owner"},
      {"header line over 32767 bytes", board_with("10", "D", "5", "30", "none", std::string(32768, 'o')),
       "BOARD.txt:1: shorten the owner to at most 32767 bytes (it has 32768): the door reads no "
       "longer line"},
      {"rest that points inside itself", board_with("10", "D", "5", "30", "1 to rest \"\\x05" + std::string(25, 'x') + "\""),
       "BOARD.txt:8: change the enforced downloads of level \"10\": they are written as the rest of "
       "the record, but"},
      {"rest that could have a length byte", board_with("10", "D", "5", "30", "1 to rest \"ZZ\""),
       "BOARD.txt:8: write the enforced downloads of level \"10\" without \"rest\": they can have a "
       "length byte of their own"},
      {"no level", "owner: O\nboard: B\ncolour prefix: P\n",
       "BOARD.txt: add a level: without one the door fails for every caller"},
      {"an empty key", board_with("\"\"", "D", "5", "30", "none"),
       "BOARD.txt:4: give the level its key (the security level it is for)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      build_config(parse_board_text(c.text, "BOARD.txt"), "BOARD.txt");
      // Reached only when nothing was thrown. It records a failure without leaving the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "built";
    } catch (const ToolFailure& failure) {
      // Demands position 0, so the expected fault has to be the first one when the exception holds
      // several. Text that isn't found gives npos, which fails as well.
      EXPECT_EQ(0u, std::string(failure.what()).find(c.message)) << failure.what();
    }
  }
}

// Records at the edge of what the line reader allows: built, then read by the
// door's own configuration reader, they give back exactly their fields.
TEST(BuildConfig, UnusualRecordsReadBackByTheDoor) {
  const std::string letters26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string shade255;  // U+2591, code page 437 0xB0
  // Three UTF-8 bytes a turn make 765 in the text but 255 once encoded, which shows that the limit
  // counts encoded bytes.
  for (int i = 0; i < 255; ++i) shade255 += "\xE2\x96\x91";
  struct Case {
    const char* why;
    // The four parts are separated by '|', so none of them may contain that character.
    std::string ratio_and_fields;  // description, download limit, time limit, ratio
    LevelRecord expected;
  };
  // In the first case the description ends in a line feed, so the length byte 13 after it is
  // allowed. "\x0D23456789X" is 10 bytes: its length byte is itself a line feed, which makes the
  // CR behind it legal. The 26 letters begin with 'A', 65 when read as a length; that points past
  // their end, so the reader takes them whole. A ratio of none reads back as "0" uploads and empty
  // downloads.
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
    // The erase runs after the push_back, dropping the part just stored along with its bar. What
    // is left when no bar remains is the ratio, added after the loop.
    for (std::size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
      parts.push_back(rest.substr(0, bar));
    parts.push_back(rest);
    // Stops before parts[3] is indexed if a case was written with too few fields.
    ASSERT_EQ(4u, parts.size());
    const std::string text = board_with("10", parts[0], parts[1], parts[2], parts[3]);
    TempDir dir;
    // read_config is given only a key, not a path, so the file must carry this name and be written
    // before the read.
    write_file("vantrell.cfg", build_config(parse_board_text(text, "BOARD.txt"), "BOARD.txt").Bytes);
    const ConfigFile read = read_config("10");
    // The key was the search argument, so Matched stands for it and only the other fields are
    // compared below.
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
      "level: 10\ndescription: H\ndownload limit: 5\ntime limit: 30\nratio: none\n";    // 14
  const BuiltConfig built = build_config(parse_board_text(text, "BOARD.txt"), "BOARD.txt");
  ASSERT_EQ(2u, built.Warnings.size());
  EXPECT_EQ(0u, built.Warnings[0].find("BOARD.txt:9: give level \"10\" one record only: it was "
                                       "given before, on line 4, and the door takes the first, "
                                       "so this one is never used"))
      << built.Warnings[0];
  // The last record is worded differently because the door falls back on it for a level that
  // matches no record; the middle one is never reached.
  EXPECT_EQ(0u, built.Warnings[1].find("BOARD.txt:14: give level \"10\" one record only: it was "
                                       "given before, on line 4, and the door takes the first, so "
                                       "this one serves only callers whose level no record matches"))
      << built.Warnings[1];
}

// A colour file name the door refuses fails every caller of the level: a
// fault with its fix, at the prefix when every level fails, else at the key.
TEST(BuildConfig, RefusesAColourFileNameTheDoorRefuses) {
  // The first key stays 20 and the second varies, so a case can make both levels fail or just one.
  auto board = [](const std::string& prefix, const std::string& second_key) {
    return "owner: O\nboard: B\ncolour prefix: " + prefix + "\n"
           "level: 20\ndescription: D\ndownload limit: 5\ntime limit: 30\nratio: none\n"  // 4
           "level: " + second_key + "\ndescription: F\ndownload limit: 5\ntime limit: 30\n"
           "ratio: none\n";  // 9
  };
  std::string deep;  // 43 directories: the full name passes 129 characters
  for (int i = 0; i < 43; ++i) deep += "AB\\";
  struct Case {
    const char* why;
    std::string text;
    std::string fault;  // the only one
  };
  // The part before the dot is prefix, key and "sec", at most 8 characters. TEXT + 20 + sec is 9,
  // so both levels fail. VTR + 20 + sec is 8 and fits, while VTR + 100 + sec is 9, so only level
  // 100 is named. After a separator the key has 8 - 3 = 5 characters to itself, and LONGER has 6.
  const Case cases[] = {
      {"a prefix without its separator", board("TEXT", "10"),
       "BOARD.txt:3: end the colour prefix with \\ (\"TEXT\\\") so that the colour files go in "
       "the directory \"TEXT\": as it stands every caller gets the failure report, because the "
       "door refuses the name it makes (display file name \"TEXT20sec.clr\" refused: the "
       "component \"TEXT20SEC.CLR\" has more than eight characters before its dot)"},
      {"the separator missing for one level", board("VTR", "100"),
       "BOARD.txt:3: end the colour prefix with \\ (\"VTR\\\") so that the colour files go in "
       "the directory \"VTR\": as it stands callers of level \"100\" get the failure report"},
      {"a key too long", board("DISPLAY\\", "LONGER"),
       "BOARD.txt:9: give level \"LONGER\" a key of at most 5 characters: the door names its "
       "colour file after the level"},
      {"a key with a separator", board("DISPLAY\\", "SUB/2"),
       "BOARD.txt:9: take the \\ or / out of the key of level \"SUB/2\""},
      {"a prefix too long", board(deep, "10"),
       "BOARD.txt:3: shorten the colour prefix (129 characters): it is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Asks for the list rather than catching the exception, so that the number of faults can be
    // checked: a bad prefix must be told once, not again for each level.
    const std::vector<std::string> faults =
        find_config_faults(parse_board_text(c.text, "BOARD.txt"), "BOARD.txt");
    ASSERT_EQ(1u, faults.size()) << (faults.empty() ? "" : faults[0] + "\n" + faults.back());
    EXPECT_EQ(0u, faults[0].find(c.fault)) << faults[0];
  }
  // A path of this system is the door's own name under --native: a warning.
  const BuiltConfig built = build_config(
      parse_board_text(board("/srv/bbs.door.d/", "10"), "BOARD.txt"), "BOARD.txt");
  // build_config returning at all shows that this prefix is no fault. The warnings come one per
  // level, at the key's line rather than the prefix's.
  ASSERT_EQ(2u, built.Warnings.size());
  EXPECT_EQ(0u, built.Warnings[0].find("BOARD.txt:4: run the door with --native for level \"20\", "
                                       "or change the colour prefix \"/srv/bbs.door.d/\": "
                                       "without --native the door refuses the name they make"))
      << built.Warnings[0];
}

}  // namespace
