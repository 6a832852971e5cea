/*
 * Turns a board text, UTF-8 lines of "key: value", into a Board whose values are CP437 bytes, and
 * writes a Board back out in that form. Reading goes line by line: header keys first, then one
 * block per level, with each value decoded by the quoting rules at the top. The helpers report a
 * fault by throwing ToolFailure; the reader catches it, notes the message and goes on, so one pass
 * can gather several errors. The strict entry point joins those errors into a single throw. The
 * writer quotes values that the reader would otherwise trim or take for syntax.
 */
#include "board_text.h"

#include <map>
#include <optional>

#include "cp437_text.h"
#include "platform/file_lookup.h"
#include "text_encoding.h"
#include "tool_failure.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const char kWhatABoardTextHolds[] =
    "a board text starts with \"owner:\", \"board:\" and \"colour prefix:\" lines, then a "
    "\"level:\" block for each security level (the example board's BOARD.txt shows one)";

// Declared here because the definition stands in a later unnamed namespace block; within one
// source file these blocks are the same namespace.
std::string quote(const ByteText& bytes, bool escape_quotes);

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's buffer. Only spaces and tabs go, so a carriage return has
// to be removed beforehand.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted value at the start of `text` (its first byte is the quote)
// and removes it from `text`.
ByteText take_quoted(std::string_view& text, const std::string& where) {
  // Dropped without a check, so the caller must have seen the opening quote at the front.
  text.remove_prefix(1);
  ByteText bytes;
  std::string literal;
  // Plain text is gathered and encoded as a run, because a UTF-8 character can span several bytes
  // and the loop takes one byte at a time.
  auto flush = [&] {
    bytes += encode_cp437(literal, where);
    literal.clear();
  };
  for (;;) {
    if (text.empty()) throw ToolFailure(where + ": the quoted value has no closing quote");
    const char c = text.front();
    text.remove_prefix(1);
    if (c == '"') break;
    if (c != '\\') {
      literal += c;
      continue;
    }
    if (text.empty()) throw ToolFailure(where + ": a backslash ends the line inside quotes");
    const char escaped = text.front();
    text.remove_prefix(1);
    if (escaped == '\\' || escaped == '"') {
      literal += escaped;
    } else if (escaped == 'x' && text.size() >= 2 && hex_digit(text[0]) >= 0 &&
               hex_digit(text[1]) >= 0) {
      // Text before the escape is encoded first to keep the bytes in order. The escaped byte
      // itself bypasses the encoding: \x1B gives 1 * 16 + 11 = 27. With fewer than two hexadecimal
      // digits, as in \x4", the branch is not taken and the escape is refused.
      flush();
      bytes += static_cast<char>(hex_digit(text[0]) * 16 + hex_digit(text[1]));
      text.remove_prefix(2);
    } else {
      throw ToolFailure(where + ": inside quotes a backslash starts \\\\, \\\" or \\xNN "
                                "(two hexadecimal digits)");
    }
  }
  flush();
  return bytes;
}

// A whole value: quoted, with nothing but blanks after it, or the text as it
// stands without the blanks at its ends.
ByteText parse_value(std::string_view text, const std::string& where) {
  text = trim(text);
  // Escapes count only inside quotes; in a bare value a backslash is an ordinary character.
  if (text.empty() || text.front() != '"') return encode_cp437(text, where);
  ByteText bytes = take_quoted(text, where);
  if (!trim(text).empty())
    throw ToolFailure(where + ": text after the closing quote");
  return bytes;
}

// Splits "UPLOADS to DOWNLOADS" and fills the ratio fields of the level. "10 to 1" gives uploads
// 10 and downloads 1; in "10 to rest "x"" the word rest sets DownloadsUnframed and x becomes the
// downloads. "none" returns before either side is touched.
void parse_ratio(std::string_view text, const std::string& where, int line, BoardLevel& level) {
  text = trim(text);
  if (text == "none") {
    level.HasRatio = false;
    return;
  }
  const std::string missing =
      where + ": the ratio has no downloads side; write \"ratio: UPLOADS to DOWNLOADS\" or "
              "\"ratio: none\"";
  std::string_view downloads;
  if (!text.empty() && text.front() == '"') {
    level.EnforcedUploads = {take_quoted(text, where), line};
    const std::string_view after = trim(text);
    // take_quoted has already consumed the uploads, so "to" must come next with a blank behind it.
    // A bare "to" at the end fails here, since the trim took its blank.
    if (after.substr(0, 3) != "to " && after.substr(0, 3) != "to\t") throw ToolFailure(missing);
    downloads = after.substr(3);
  } else {
    // Bare uploads end at the first " to ", with plain spaces: "a to b to c" gives uploads "a" and
    // downloads "b to c". Uploads that hold " to " themselves need quotes.
    const std::size_t to = text.find(" to ");
    if (to == std::string_view::npos) throw ToolFailure(missing);
    level.EnforcedUploads = {encode_cp437(trim(text.substr(0, to)), where), line};
    downloads = text.substr(to + 4);
  }
  downloads = trim(downloads);
  level.DownloadsUnframed = false;
  // "rest" is a marker only when a blank and then a quote follow it. "rest 5" stays a plain
  // downloads value.
  if (downloads.substr(0, 4) == "rest" && trim(downloads.substr(4)).substr(0, 1) == "\"" &&
      downloads.size() > 4 && is_blank(downloads[4])) {
    level.DownloadsUnframed = true;
    downloads = trim(downloads.substr(4));
  }
  level.EnforcedDownloads = {parse_value(downloads, where), line};
  // Compared after decoding, so a quoted "0" is refused as well. HasRatio is set only once this
  // check has passed.
  if (level.EnforcedUploads.Bytes == "0")
    throw ToolFailure(where + ": enforced uploads of 0 mean no enforced ratio (the door shows "
                              "N/A and never reads the downloads); write \"ratio: none\"");
  level.HasRatio = true;
}

enum class Key { kOwner, kBoard, kColourPrefix, kLevel, kDescription, kDownloadLimit,
                 kTimeLimit, kRatio };

// Names are in lower case because the reader lowers a line's key before the lookup. Both spellings
// of the colour key share one Key, so using both in one header counts as a second line.
const std::map<std::string, Key, std::less<>> kKeys = {
    {"owner", Key::kOwner},
    {"board", Key::kBoard},
    {"colour prefix", Key::kColourPrefix},
    {"color prefix", Key::kColourPrefix},
    {"level", Key::kLevel},
    {"description", Key::kDescription},
    {"download limit", Key::kDownloadLimit},
    {"time limit", Key::kTimeLimit},
    {"ratio", Key::kRatio},
};

const char* key_name(Key key) {
  switch (key) {
    case Key::kOwner: return "owner";
    case Key::kBoard: return "board";
    case Key::kColourPrefix: return "colour prefix";
    case Key::kLevel: return "level";
    case Key::kDescription: return "description";
    case Key::kDownloadLimit: return "download limit";
    case Key::kTimeLimit: return "time limit";
    case Key::kRatio: return "ratio";
  }
  return "";
}

bool is_header_key(Key key) {
  return key == Key::kOwner || key == Key::kBoard || key == Key::kColourPrefix;
}

// The lines each key of the header or of the current level block stood on.
using SeenKeys = std::map<Key, int>;

// Names every key of `keys` that `seen` lacks in one error.
void require(const SeenKeys& seen, std::initializer_list<Key> keys, const std::string& where,
             const std::string& what) {
  std::vector<std::string> missing;
  for (Key key : keys)
    if (seen.count(key) == 0) missing.push_back(std::string("\"") + key_name(key) + ":\"");
  if (missing.empty()) return;
  // Joins the names into one phrase. With all three header keys absent it reads: has no "owner:",
  // no "board:" and no "colour prefix:" lines.
  std::string named;
  for (std::size_t k = 0; k < missing.size(); ++k)
    named += (k == 0 ? "" : k + 1 == missing.size() ? " and no " : ", no ") + missing[k];
  throw ToolFailure(where + ": " + what + " has no " + named + (missing.size() == 1 ? " line" : " lines"));
}

// A block without some of its keys is told at its last line, after the errors
// of its lines: a line meant for a key but not read as one is the cause.
void finish_level(const SeenKeys& seen, const std::string& source_name, const BoardLevel& level,
                  int last_line) {
  require(seen, {Key::kDescription, Key::kDownloadLimit, Key::kTimeLimit, Key::kRatio},
          source_name + ":" + std::to_string(last_line),
          "level " + decode_cp437(level.Key.Bytes) +
              (last_line == level.Line ? "" : " (line " + std::to_string(level.Line) + ")"));
}

// True where bare text would not come back the same: parse_value trims blanks at the ends and
// takes a leading quote as the start of a quoted value. Control bytes, 0x7F and 0xFF need quotes
// because they are written as \xNN, which is read only there.
bool needs_quotes(const ByteText& bytes) {
  if (bytes.empty() || is_blank(bytes.front()) || is_blank(bytes.back()) || bytes.front() == '"')
    return true;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0xFF) return true;
  }
  return false;
}

std::string shown(const ByteText& bytes) {
  return needs_quotes(bytes) ? quoted(bytes) : decode_cp437(bytes);
}

// Adds the cases peculiar to ratios: uploads holding " to " would be split too early by
// parse_ratio, and downloads starting with "rest" could pass for the marker. Unframed downloads
// are quoted in any case, since the marker requires it.
std::string shown_ratio(const BoardLevel& level) {
  if (!level.HasRatio) return "none";
  const ByteText& uploads = level.EnforcedUploads.Bytes;
  const ByteText& downloads = level.EnforcedDownloads.Bytes;
  const bool quote_uploads = needs_quotes(uploads) || uploads.find(" to ") != ByteText::npos ||
                             uploads == "none";
  std::string text = (quote_uploads ? quoted(uploads) : decode_cp437(uploads)) + " to ";
  if (level.DownloadsUnframed) return text + "rest " + quoted(downloads);
  const bool quote_downloads = needs_quotes(downloads) || downloads.substr(0, 4) == "rest";
  return text + (quote_downloads ? quoted(downloads) : decode_cp437(downloads));
}

}  // namespace

BoardText read_board_text(std::string_view text, const std::string& source_name) {
  BoardText reading;
  Board& board = reading.Contents;
  if (text.empty()) {
    reading.Errors.push_back(source_name + ": the file is empty; " + kWhatABoardTextHolds);
    return reading;
  }
  if (const auto foreign = foreign_encoding(text)) {
    reading.Errors.push_back(source_name + ": the file " + *foreign);
    return reading;
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  SeenKeys header;
  SeenKeys block;
  bool any_setting = false;
  // A level is identified by the line it starts on, as two blocks may carry the same key. Blocks
  // are read in order, so comparing with the last entry is enough to avoid listing one twice.
  auto mark_level_faulty = [&] {
    if (!board.Levels.empty() &&
        (reading.FaultyLevels.empty() || reading.FaultyLevels.back() != board.Levels.back().Line))
      reading.FaultyLevels.push_back(board.Levels.back().Line);
  };
  // Runs one step and notes its error. `spoils`: the error leaves a text of
  // the current level block unread, so its record cannot be judged.
  auto attempt = [&](auto&& step, bool spoils) {
    try {
      step();
    } catch (const ToolFailure& failure) {
      reading.Errors.push_back(failure.what());
      if (spoils) mark_level_faulty();
    }
  };
  int number = 0;
  int last_line = 0;  // the last line that is neither blank nor a comment
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = source_name + ":" + std::to_string(number);
    const std::string_view content = trim(line);
    // A # starts a comment only as the first character that is not blank; later in a line it
    // belongs to the value. Skipped lines still count in the line number.
    if (content.empty() || content.front() == '#') continue;
    any_setting = true;
    const int previous_line = last_line;
    last_line = number;

    const std::size_t colon = content.find(':');
    // The first colon divides the line, so a value may hold more: "board: A: B" has the value "A:
    // B".
    const std::string name =
        colon == std::string_view::npos ? "" : ascii_lower(std::string(trim(content.substr(0, colon))));
    const auto found = kKeys.find(name);
    if (colon == std::string_view::npos || found == kKeys.end()) {
      attempt([&] {
        if (colon == std::string_view::npos) {
          // Catches a known key without its colon: "Level 20" is lowered, starts with "level" and
          // gets the more exact message.
          const std::string start = ascii_lower(std::string(content));
          for (const auto& [known, ignored] : kKeys)
            if (start.compare(0, known.size(), known) == 0)
              throw ToolFailure(where + ": expected \"" + known + ": VALUE\"; the colon is missing");
          throw ToolFailure(where + ": expected \"key: value\", such as \"owner: Mara Quill\"");
        }
        throw ToolFailure(where + ": unknown key \"" + name + "\"; the keys are owner, board, "
                          "colour prefix, level, description, download limit, time limit, ratio");
      }, false);
      continue;
    }
    const Key key = found->second;
    const std::string_view value = content.substr(colon + 1);

    if (is_header_key(key)) {
      attempt([&] {
        if (!board.Levels.empty())
          throw ToolFailure(where + ": \"" + key_name(key) + ":\" belongs before the first level");
        if (header.count(key))
          throw ToolFailure(where + ": a second \"" + key_name(key) + ":\" line (the first is line " +
                            std::to_string(header[key]) + ")");
        // Noted before the value is parsed, so that a value that fails is not also reported as a
        // missing line. A repeated key has thrown by now, and the first value stays.
        header[key] = number;
        BoardValue& target = key == Key::kOwner ? board.OwnerName
                             : key == Key::kBoard ? board.BoardName
                                                  : board.ColourPathPrefix;
        target = {parse_value(value, where), number};
      }, false);
      continue;
    }
    if (key == Key::kLevel) {
      // Closes the previous block before the new level is added, because a failure marks
      // board.Levels.back() as faulty. For the first level there is nothing to mark, and the
      // header is checked instead.
      attempt([&] {
        if (board.Levels.empty()) {
          require(header, {Key::kOwner, Key::kBoard, Key::kColourPrefix}, where,
                  "the header before the first level");
        } else {
          finish_level(block, source_name, board.Levels.back(), previous_line);
        }
      }, true);
      block.clear();
      // Added outside the guarded step, so the level exists even when its key cannot be parsed and
      // the lines below do not land in the level before.
      BoardLevel& level = board.Levels.emplace_back();
      level.Line = number;
      attempt([&] { level.Key = {parse_value(value, where), number}; }, true);
      continue;
    }
    // Placing and parsing are separate steps because they differ in what an error spoils. A
    // repeated key leaves the first value intact and the level can still be judged; a value that
    // fails to parse marks the level faulty.
    bool placed = false;
    attempt([&] {
      if (board.Levels.empty())
        throw ToolFailure(where + ": \"" + key_name(key) + ":\" before the first \"level:\" line");
      if (block.count(key))
        throw ToolFailure(where + ": a second \"" + key_name(key) + ":\" for level " +
                          decode_cp437(board.Levels.back().Key.Bytes) + " (the first is line " +
                          std::to_string(block[key]) + ")");
      block[key] = number;
      placed = true;
    }, false);
    if (!placed) continue;
    attempt([&] {
      BoardLevel& level = board.Levels.back();
      switch (key) {
        case Key::kDescription: level.Description = {parse_value(value, where), number}; break;
        case Key::kDownloadLimit: level.DownloadLimit = {parse_value(value, where), number}; break;
        case Key::kTimeLimit: level.TimeLimit = {parse_value(value, where), number}; break;
        // Only the ratio gets here, since header keys and "level:" have already continued the
        // loop.
        default: parse_ratio(value, where, number, level); break;
      }
    }, true);
  }
  if (!any_setting) {
    reading.Errors.push_back(source_name + ": the file holds only blank lines and comments; " +
                             kWhatABoardTextHolds);
    return reading;
  }
  // No "level:" line follows the last block, so it is closed here. A text without levels has its
  // header checked instead, which otherwise happens at the first level.
  attempt([&] {
    if (board.Levels.empty()) {
      require(header, {Key::kOwner, Key::kBoard, Key::kColourPrefix}, source_name, "the file");
      return;
    }
    finish_level(block, source_name, board.Levels.back(), last_line);
  }, true);
  return reading;
}

Board parse_board_text(std::string_view text, const std::string& source_name) {
  BoardText reading = read_board_text(text, source_name);
  // Contents is a member, not a local variable, so without the move it would be copied.
  if (reading.Errors.empty()) return std::move(reading.Contents);
  std::string message;
  for (const std::string& error : reading.Errors) message += (message.empty() ? "" : "\n") + error;
  throw ToolFailure(message);
}

std::string quoted(const ByteText& bytes) { return quote(bytes, true); }

// Leaves quotes and backslashes as they are, for messages. Its output is not meant for
// take_quoted, which would end the value at an inner quote.
std::string quoted_for_reading(const ByteText& bytes) { return quote(bytes, false); }

namespace {

std::string quote(const ByteText& bytes, bool escape_quotes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string out = "\"";
  std::string upper_half;
  auto flush = [&] {
    out += decode_cp437(upper_half);
    upper_half.clear();
  };
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes of the upper half are gathered and decoded to UTF-8 as a run; 0xFF is kept out and
    // written as \xFF. Any other byte flushes the run first, so the order holds.
    if (byte >= 0x80 && byte != 0xFF) {
      upper_half += c;
      continue;
    }
    flush();
    if (escape_quotes && (c == '\\' || c == '"')) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F || byte == 0xFF) {
      out += "\\x";
      // The high four bits give the first digit and the low four the second: byte 27 becomes \x1B,
      // the form take_quoted reads.
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  flush();
  return out + "\"";
}

}  // namespace

std::string format_board_text(const Board& board) {
  std::string out = "owner: " + shown(board.OwnerName.Bytes) + "\n" +
                    "board: " + shown(board.BoardName.Bytes) + "\n" +
                    "colour prefix: " + shown(board.ColourPathPrefix.Bytes) + "\n";
  for (const BoardLevel& level : board.Levels) {
    out += "\n";
    // Notes become comment lines, which the reader skips, so they are not in a Board read back
    // from this text. Each must be a single line, as only its start gets the #.
    for (const std::string& note : level.Notes) out += "# " + note + "\n";
    out += "level: " + shown(level.Key.Bytes) + "\n" +
           "description: " + shown(level.Description.Bytes) + "\n" +
           "download limit: " + shown(level.DownloadLimit.Bytes) + "\n" +
           "time limit: " + shown(level.TimeLimit.Bytes) + "\n" +
           "ratio: " + shown_ratio(level) + "\n";
  }
  return out;
}
