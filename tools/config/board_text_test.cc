/*
 * Checks the text form of a board in both directions. Hand-written texts go through
 * parse_board_text, and the results are compared as bytes and line numbers, or as the start of the
 * ToolFailure message. A board built in memory then goes through format_board_text and back
 * through the parser. Writer and parser could agree on a wrong form, so that round trip also looks
 * for particular lines in the written text. The texts are UTF-8, while the expected values are
 * code page 437 bytes.
 */
#include "board_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "tool_failure.h"

namespace {

TEST(ParseBoardText, ReadsHeaderAndLevels) {
  const std::string text =
      "\xEF\xBB\xBF# the board's settings\r\n"
      "owner:   Mara Quill  \r\n"
      "board: \"  The Lantern Room\"\r\n"
      "color prefix: C:\\BBS\\TEXT\\\r\n"
      "\r\n"
      "level: 10\n"
      "  description: Caf\xC3\xA9 \xE2\x94\x80 new\n"  // é and ─
      "  download limit: 5\n"
      "  time limit: \"30 \"\n"
      "  ratio: none\n"
      "level: \"20\\x0A\"\n"
      "  ratio: 1 to 3 to 4\n"
      "  description: \"say \\\"hi\\\" \\\\o/\"\n"
      "  download limit: 25\n"
      "  time limit: 60\n";
  const Board board = parse_board_text(text, "BOARD.txt");
  EXPECT_EQ("Mara Quill", board.OwnerName.Bytes);
  EXPECT_EQ(2, board.OwnerName.Line);
  EXPECT_EQ("  The Lantern Room", board.BoardName.Bytes);
  // Outside quotes a backslash is an ordinary character, even as the last one of the line.
  EXPECT_EQ("C:\\BBS\\TEXT\\", board.ColourPathPrefix.Bytes);
  ASSERT_EQ(2u, board.Levels.size());

  const BoardLevel& first = board.Levels[0];
  EXPECT_EQ(6, first.Line);
  EXPECT_EQ("10", first.Key.Bytes);
  // The two UTF-8 characters become one byte each in code page 437: 82 and C4.
  EXPECT_EQ("Caf\x82 \xC4 new", first.Description.Bytes);
  EXPECT_EQ("5", first.DownloadLimit.Bytes);
  EXPECT_EQ("30 ", first.TimeLimit.Bytes);
  EXPECT_FALSE(first.HasRatio);

  const BoardLevel& second = board.Levels[1];
  // The escape \x0A puts a real line feed into the key, which an unquoted value could not hold.
  EXPECT_EQ("20\n", second.Key.Bytes);
  EXPECT_EQ("say \"hi\" \\o/", second.Description.Bytes);
  EXPECT_EQ(13, second.Description.Line);
  EXPECT_TRUE(second.HasRatio);
  EXPECT_EQ("1", second.EnforcedUploads.Bytes);
  // The ratio is split at the first " to ", so "1 to 3 to 4" gives uploads "1" and downloads "3 to
  // 4".
  EXPECT_EQ("3 to 4", second.EnforcedDownloads.Bytes);
  EXPECT_FALSE(second.DownloadsUnframed);
}

TEST(ParseBoardText, RefusesWithFileAndLine) {
  const std::string header = "owner: O\nboard: B\ncolour prefix: P\n";
  const std::string level = "level: 10\ndescription: D\ndownload limit: 5\ntime limit: 30\n";
  struct Case {
    const char* why;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"no colon", header + "hello\n", "BOARD.txt:4: expected \"key: value\""},
      {"a key without its colon", header + "level 10\n",
       "BOARD.txt:4: expected \"level: VALUE\"; the colon is missing"},
      {"unknown key", header + "sysop: me\n", "BOARD.txt:4: unknown key \"sysop\""},
      {"header after a level", header + level + "ratio: none\nowner: X\n",
       "BOARD.txt:9: \"owner:\" belongs before the first level"},
      {"header key twice", "owner: O\nowner: P\n", "BOARD.txt:2: a second \"owner:\" line (the first is line 1)"},
      {"level key before a level", header + "time limit: 3\n",
       "BOARD.txt:4: \"time limit:\" before the first \"level:\" line"},
      {"level key twice", header + level + "time limit: 31\n",
       "BOARD.txt:8: a second \"time limit:\" for level 10 (the first is line 7)"},
      // Told at the block's last line, after the errors of its lines.
      {"level without a ratio", header + level + "level: 20\n",
       "BOARD.txt:7: level 10 (line 4) has no \"ratio:\" line"},
      {"last level without a ratio", header + level,
       "BOARD.txt:7: level 10 (line 4) has no \"ratio:\" line"},
      {"level without three keys", header + "level: 10\ndescription: D\n",
       "BOARD.txt:5: level 10 (line 4) has no \"download limit:\", no \"time limit:\" and no "
       "\"ratio:\" lines"},
      {"header without the board", "owner: O\ncolour prefix: P\n" + level,
       "BOARD.txt:3: the header before the first level has no \"board:\" line"},
      {"no quote at the end", header + level + "ratio: \"1 to 2\n", "BOARD.txt:8: the quoted value has no closing quote"},
      {"text after the quote", "owner: \"O\" x\n", "BOARD.txt:1: text after the closing quote"},
      {"unknown escape", "owner: \"O\\n\"\n", "BOARD.txt:1: inside quotes a backslash starts"},
      {"short escape", "owner: \"\\x4\"\n", "BOARD.txt:1: inside quotes a backslash starts"},
      {"no code page 437 form", "owner: 5 \xE2\x82\xAC\n",
       "BOARD.txt:1: \"\xE2\x82\xAC\" has no code page 437 form"},
      {"not UTF-8", "owner: O\nboard: \xC3(\n",
       "BOARD.txt: the file is not UTF-8 text (the byte C3 on line 2 is no part of a UTF-8 "
       "character): it may be saved in what Windows Notepad calls \"ANSI\"; save it as UTF-8 (in "
       "Notepad: Save As, Encoding UTF-8)"},
      {"ratio without downloads", header + level + "ratio: 1\n",
       "BOARD.txt:8: the ratio has no downloads side"},
      {"quoted ratio without downloads", header + level + "ratio: \"1 to 2\"\n",
       "BOARD.txt:8: the ratio has no downloads side"},
      {"uploads 0 with downloads", header + level + "ratio: 0 to 3\n",
       "BOARD.txt:8: enforced uploads of 0 mean no enforced ratio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      parse_board_text(c.text, "BOARD.txt");
      // Reached only when the parser returns without throwing; the loop then goes on with the next
      // case.
      ADD_FAILURE() << "accepted";
    } catch (const ToolFailure& failure) {
      // The message must start with the expected text, not merely contain it. More may follow,
      // because the failure holds all errors of the text: a header with two owners also lacks its
      // other keys.
      EXPECT_EQ(0u, std::string(failure.what()).find(c.message)) << failure.what();
    }
  }
}

// Leaves the ratio members as BoardLevel sets them; the test fills them in for the levels that
// need a ratio.
BoardLevel level_with(const ByteText& key, const ByteText& description) {
  BoardLevel level;
  level.Key.Bytes = key;
  level.Description.Bytes = description;
  level.DownloadLimit.Bytes = "5";
  level.TimeLimit.Bytes = "30";
  return level;
}

// The text form must give back every text exactly, whatever bytes it holds.
TEST(FormatBoardText, GivesBackEveryText) {
  ByteText every_byte;
  // Covers the bytes 1 to 255. The counter is an int because an 8-bit one could never reach 256
  // and end the loop.
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  Board board;
  board.OwnerName.Bytes = "";
  board.BoardName.Bytes = "\"quoted\" board ";
  board.ColourPathPrefix.Bytes = "DISPLAY\\";
  // These values look like syntax or lose something when written plainly: a key with a leading
  // blank, the word "none", a "#" at the start, and a description shaped like the rest "..." form.
  board.Levels = {level_with("10", every_byte), level_with(" 20", "\xDA\xC4\xBF box"),
                  level_with("none", "#not a comment"), level_with("30", "rest \"x\"")};
  board.Levels[1].HasRatio = true;
  // Written without quotes, these uploads would be split at their own " to " and come back as "1".
  // The downloads begin with the word that marks unframed downloads, so they need quotes too.
  board.Levels[1].EnforcedUploads.Bytes = "1 to 2";
  board.Levels[1].EnforcedDownloads.Bytes = "rest of it";
  board.Levels[2].HasRatio = true;
  board.Levels[2].EnforcedUploads.Bytes = "none";
  board.Levels[2].EnforcedDownloads.Bytes = "\xFF";
  board.Levels[3].HasRatio = true;
  board.Levels[3].EnforcedUploads.Bytes = "1";
  board.Levels[3].EnforcedDownloads.Bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Asks for the rest "..." form, which must come back with the flag set as well as the text.
  board.Levels[3].DownloadsUnframed = true;
  board.Levels[3].Notes = {"a remark"};

  const std::string text = format_board_text(board);
  EXPECT_TRUE(same_texts(board, parse_board_text(text, "shown"))) << text;
  // Plain texts stay plain; the others are quoted.
  EXPECT_EQ(0u, text.find("owner: \"\"\n"));
  EXPECT_NE(std::string::npos, text.find("\ncolour prefix: DISPLAY\\\n"));
  EXPECT_NE(std::string::npos, text.find("\nlevel: \" 20\"\n"));
  // The box bytes DA C4 BF have printable forms, so they appear as UTF-8 characters without quotes
  // or escapes.
  EXPECT_NE(std::string::npos, text.find("\ndescription: \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 box\n"));
  EXPECT_NE(std::string::npos, text.find("\nratio: \"1 to 2\" to \"rest of it\"\n"));
  EXPECT_NE(std::string::npos, text.find("\n# a remark\nlevel: 30\n"));
  EXPECT_NE(std::string::npos, text.find("\nratio: 1 to rest \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n"));
}

}  // namespace
