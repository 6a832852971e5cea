#ifndef VANTRELL_TOOLS_CONFIG_BOARD_TEXT_H_
#define VANTRELL_TOOLS_CONFIG_BOARD_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "board.h"

// The readable form of a configuration, UTF-8 text:
//
//   owner: Mara Quill
//   board: The Lantern Room
//   colour prefix: DISPLAY\      (level 20 gets DISPLAY\20sec.clr)
//
//   level: 20
//   description: Regular Member
//   download limit: 25
//   time limit: 60
//   ratio: 1 to 3          (or "ratio: none")
//
// One "key: value" a line; blank lines and lines starting with "#" are
// ignored, as are blanks around keys and values. The three header keys come
// first, each once; then every "level:" starts a block holding each of the
// other keys once. A value is taken as it stands, or written in double quotes
// to keep blanks at its ends or to hold any byte: inside quotes \\ is a
// backslash, \" a quote and \xNN the byte NN. The downloads side of a ratio
// may be written rest "..." (see BoardLevel::DownloadsUnframed).
// Characters are converted to code page 437.

// A text form as read, with every error found in it.
struct BoardText {
  Board Contents;
  // "source_name:line: ...", in the order of the lines: a line that is no
  // "key: value", an unknown, misplaced or repeated key, a level block or
  // header without one of its keys, a value that is not UTF-8 or has a
  // character without a code page 437 form, a bad quote or escape, a ratio
  // without its downloads side, or a ratio whose uploads side is "0" (that is
  // "none": the door never reads the downloads). A file that is empty, holds
  // nothing but blank lines and comments, or is in another encoding (UTF-16,
  // UTF-32, NUL bytes) has one error, "source_name: ...", saying so.
  std::vector<std::string> Errors;
  // The "level:" lines of the blocks that hold an error; their texts may be
  // incomplete.
  std::vector<int> FaultyLevels;
};

// Reads the text form, going on after each error. `source_name` starts each
// message.
BoardText read_board_text(std::string_view text, const std::string& source_name);

// Reads the text form. Throws ToolFailure holding every error of
// read_board_text, one a line, when there is any.
Board parse_board_text(std::string_view text, const std::string& source_name);

// Writes the text form; parse_board_text reads it back to the same texts.
// Notes become comments before their level.
std::string format_board_text(const Board& board);

// `bytes` as a quoted value of the text form: "DISPLAY\\", "20 ", "\x0D".
std::string quoted(const ByteText& bytes);

// `bytes` in quotes for a sysop to read, only bytes without a printable form
// escaped: "DISPLAY\", "\x0D".
std::string quoted_for_reading(const ByteText& bytes);

#endif
