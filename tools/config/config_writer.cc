#include "config_writer.h"

#include "board_text.h"
#include "cp437_text.h"
#include "display/colour_display.h"
#include "display/output_name.h"
#include "run/door_failure.h"
#include "tool_failure.h"

namespace {

constexpr char kNul = '\0';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = '\x1a';
constexpr std::size_t kMaxFieldBytes = 255;
constexpr std::size_t kEndMarkLength = 26;
constexpr std::size_t kCrLength = 13;

// One text of a line: where it stands in the line and what it is.
struct Piece {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::string What;  // "the description of level \"20\""
  int Line = 0;
};

// The rules of the door's line reader over the texts of one line.
std::optional<WriteFault> find_line_fault(const ByteText& line, const std::vector<Piece>& pieces,
                                          const std::string& what_line, int line_number) {
  for (const Piece& piece : pieces) {
    for (std::size_t i = piece.Begin; i < piece.End; ++i) {
      const char c = line[i];
      if (c == kNul)
        return WriteFault{piece.Line, piece.What + " holds a NUL byte (\\x00), which the door's "
                                                   "reader drops"};
      if (c == kEndMark)
        return WriteFault{piece.Line, piece.What + " holds a Ctrl-Z (\\x1A), where the door's "
                                                   "reader ends the file"};
      if (c == kCr && (i == 0 || line[i - 1] != kLf))
        return WriteFault{piece.Line, piece.What + " holds a CR (\\x0D) that does not follow a "
                                                   "line feed; the door's reader ends the line there"};
    }
  }
  if (!line.empty() && line.back() == kLf)
    return WriteFault{pieces.back().Line,
                      what_line + " ends in a line feed (\\x0A): the door's reader would keep the "
                                  "CR of its line end as data and run on into the next line"};
  if (line.size() > kMaxLineBytes)
    return WriteFault{line_number, what_line + " has " + std::to_string(line.size()) +
                                       " bytes; the door reads at most 32767 bytes a line"};
  return std::nullopt;
}

std::string level_name(const BoardLevel& level) { return "level " + quoted(level.Key.Bytes); }

struct EncodedRecord {
  ByteText Bytes;
  std::optional<WriteFault> Fault;
};

EncodedRecord encode_record(const BoardLevel& level, bool downloads_unframed) {
  const std::string name = level_name(level);
  EncodedRecord record;
  std::vector<Piece> pieces;
  auto add_field = [&](const BoardValue& value, const std::string& what) {
    if (record.Fault) return;
    const std::size_t length = value.Bytes.size();
    if (length == 0) {
      record.Fault = WriteFault{value.Line, what + " is empty; its length byte would be a NUL, "
                                                   "which the door's reader drops"};
    } else if (length > kMaxFieldBytes) {
      record.Fault = WriteFault{value.Line, what + " has " + std::to_string(length) +
                                                " bytes; a length byte counts at most 255"};
    } else if (length == kEndMarkLength) {
      record.Fault = WriteFault{value.Line, what + " has 26 bytes; its length byte would be a "
                                                   "Ctrl-Z, where the door's reader ends the file"};
    } else if (length == kCrLength && (record.Bytes.empty() || record.Bytes.back() != kLf)) {
      record.Fault = WriteFault{
          value.Line, what + " has 13 bytes; its length byte would be a CR, which ends the line "
                             "for the door's reader unless a line feed comes right before it" +
                             (record.Bytes.empty() ? " (so a level key can never have 13 bytes)"
                                                   : "")};
    }
    record.Bytes += static_cast<char>(length);
    pieces.push_back({record.Bytes.size(), record.Bytes.size() + length, what, value.Line});
    record.Bytes += value.Bytes;
  };
  add_field(level.Key, "the key of " + name);
  add_field(level.Description, "the description of " + name);
  add_field(level.DownloadLimit, "the download limit of " + name);
  add_field(level.TimeLimit, "the time limit of " + name);
  if (!level.HasRatio) {
    add_field(BoardValue{"0", level.Line}, "the enforced uploads of " + name);
  } else {
    add_field(level.EnforcedUploads, "the enforced uploads of " + name);
    const std::string what = "the enforced downloads of " + name;
    if (!downloads_unframed) {
      add_field(level.EnforcedDownloads, what);
    } else if (!record.Fault) {
      const ByteText& bytes = level.EnforcedDownloads.Bytes;
      const int line = level.EnforcedDownloads.Line;
      if (bytes.empty() ||
          static_cast<std::size_t>(static_cast<unsigned char>(bytes.front())) + 1 <= bytes.size())
        record.Fault = WriteFault{line, what + " are written as the rest of the record, but their "
                                               "first byte, read as a length, does not point past "
                                               "their end, so the door would read a different value"};
      else if (!encode_record(level, false).Fault)
        record.Fault = WriteFault{line, what + " can have a length byte of their own; write them "
                                               "without \"rest\""};
      pieces.push_back({record.Bytes.size(), record.Bytes.size() + bytes.size(), what, line});
      record.Bytes += bytes;
    }
  }
  if (!record.Fault) record.Fault = find_line_fault(record.Bytes, pieces, "the record of " + name,
                                                    level.Line);
  return record;
}

[[noreturn]] void refuse(const std::string& source_name, const WriteFault& fault) {
  throw ToolFailure(source_name + ":" + std::to_string(fault.Line) + ": " + fault.Sentence);
}

void add_header_line(ByteText& out, const BoardValue& value, const std::string& what,
                     const std::string& source_name) {
  const std::vector<Piece> pieces = {{0, value.Bytes.size(), what, value.Line}};
  if (const auto fault = find_line_fault(value.Bytes, pieces, what, value.Line))
    refuse(source_name, *fault);
  out += value.Bytes + "\r\n";
}

// The door joins prefix, level and "sec.clr" for a caller of this level.
std::optional<std::string> colour_name_problem(const ByteText& prefix, const ByteText& level) {
  try {
    check_colour_level(level);
    // The real board directory only adds to the length; check looks at that.
    apply_name_rules(prefix + level + "sec.clr", "/");
    return std::nullopt;
  } catch (const DoorFailure& failure) {
    return decode_cp437(failure.what());
  }
}

}  // namespace

std::optional<WriteFault> find_record_fault(const BoardLevel& level) {
  return encode_record(level, level.HasRatio && level.DownloadsUnframed).Fault;
}

BuiltConfig build_config(const Board& board, const std::string& source_name) {
  BuiltConfig built;
  add_header_line(built.Bytes, board.OwnerName, "the owner", source_name);
  add_header_line(built.Bytes, board.BoardName, "the board name", source_name);
  add_header_line(built.Bytes, board.ColourPathPrefix, "the colour prefix", source_name);
  if (board.Levels.empty())
    throw ToolFailure(source_name + ": no level; the door would fail for every caller");
  for (std::size_t i = 0; i < board.Levels.size(); ++i) {
    const BoardLevel& level = board.Levels[i];
    const EncodedRecord record = encode_record(level, level.HasRatio && level.DownloadsUnframed);
    if (record.Fault) refuse(source_name, *record.Fault);
    built.Bytes += record.Bytes + "\r\n";

    const std::string where = source_name + ":" + std::to_string(level.Line) + ": ";
    for (std::size_t j = 0; j < i; ++j) {
      if (board.Levels[j].Key.Bytes != level.Key.Bytes) continue;
      built.Warnings.push_back(
          where + level_name(level) + " was given before, on line " +
          std::to_string(board.Levels[j].Line) + "; the door takes the first, so this block " +
          (i + 1 == board.Levels.size()
               ? "serves only callers whose level no record matches (the last record)"
               : "is never used"));
      break;
    }
    if (const auto problem = colour_name_problem(board.ColourPathPrefix.Bytes, level.Key.Bytes))
      built.Warnings.push_back(where + level_name(level) +
                               " cannot name a colour file with the colour prefix " +
                               quoted(board.ColourPathPrefix.Bytes) + ": " + *problem +
                               "; callers of this level would get the failure report");
  }
  return built;
}
