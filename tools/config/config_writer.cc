#include "config_writer.h"

#include <algorithm>
#include <set>

#include "board_text.h"
#include "cp437_text.h"
#include "display/colour_display.h"
#include "display_width.h"
#include "text_encoding.h"
#include "display/output_name.h"
#include "base/door_failure.h"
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
                                  "CR of its line end as data and run on into the next line",
                      true};
  if (line.size() > kMaxLineBytes)
    return WriteFault{line_number,
                      what_line + " has " + std::to_string(line.size()) +
                          " bytes; the door reads at most 32767 bytes a line",
                      true};
  return std::nullopt;
}

std::string level_name(const BoardLevel& level) { return "level " + quoted(level.Key.Bytes); }

struct EncodedRecord {
  ByteText Bytes;
  std::vector<WriteFault> Faults;  // in the order of the fields
};

EncodedRecord encode_record(const BoardLevel& level, bool downloads_unframed) {
  const std::string name = level_name(level);
  EncodedRecord record;
  std::vector<Piece> pieces;
  auto add_field = [&](const BoardValue& value, const std::string& what) {
    const std::size_t length = value.Bytes.size();
    if (length == 0) {
      record.Faults.push_back(WriteFault{value.Line, what + " is empty; its length byte would be a NUL, "
                                                   "which the door's reader drops"});
    } else if (length > kMaxFieldBytes) {
      record.Faults.push_back(WriteFault{value.Line, what + " has " + std::to_string(length) +
                                                " bytes; a length byte counts at most 255"});
    } else if (length == kEndMarkLength) {
      record.Faults.push_back(WriteFault{value.Line, what + " has 26 bytes; its length byte would be a "
                                                   "Ctrl-Z, where the door's reader ends the file. "
                                                   "One character more or fewer (27 or 25 bytes) "
                                                   "is fine"});
    } else if (length == kCrLength && (record.Bytes.empty() || record.Bytes.back() != kLf)) {
      record.Faults.push_back(WriteFault{
          value.Line, what + " has 13 bytes; its length byte would be a CR, which ends the line "
                             "for the door's reader unless a line feed comes right before it" +
                             (record.Bytes.empty() ? " (so a level key can never have 13 bytes)"
                                                   : "") +
                             ". One character more or fewer (14 or 12 bytes) is fine"});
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
    } else {
      const ByteText& bytes = level.EnforcedDownloads.Bytes;
      const int line = level.EnforcedDownloads.Line;
      if (bytes.empty() ||
          static_cast<std::size_t>(static_cast<unsigned char>(bytes.front())) + 1 <= bytes.size())
        record.Faults.push_back(WriteFault{line, what + " are written as the rest of the record, but their "
                                               "first byte, read as a length, does not point past "
                                               "their end, so the door would read a different value"});
      else if (encode_record(level, false).Faults.empty())
        record.Faults.push_back(WriteFault{line, what + " can have a length byte of their own; write them "
                                               "without \"rest\""});
      pieces.push_back({record.Bytes.size(), record.Bytes.size() + bytes.size(), what, line});
      record.Bytes += bytes;
    }
  }
  if (const auto fault = find_line_fault(record.Bytes, pieces, "the record of " + name, level.Line))
    record.Faults.push_back(*fault);
  return record;
}

std::string located(const std::string& source_name, const WriteFault& fault) {
  return source_name + ":" + std::to_string(fault.Line) + ": " + fault.Sentence;
}

std::optional<WriteFault> header_fault(const BoardValue& value, const std::string& what) {
  const std::vector<Piece> pieces = {{0, value.Bytes.size(), what, value.Line}};
  return find_line_fault(value.Bytes, pieces, what, value.Line);
}

// What the text names a summary field by, and the line it stands on.
struct FieldPlace {
  std::string Name;
  int Line = 0;
};

FieldPlace field_place(const Board& board, const BoardLevel& level, SummaryField field) {
  const std::string of = " of " + level_name(level);
  switch (field) {
    case SummaryField::kSecurityLevel: return {"the level key " + quoted(level.Key.Bytes), level.Key.Line};
    case SummaryField::kOwnerName: return {"the owner", board.OwnerName.Line};
    case SummaryField::kBoardName: return {"the board name", board.BoardName.Line};
    case SummaryField::kLevelDescription: return {"the description" + of, level.Description.Line};
    case SummaryField::kDailyTimeLimit: return {"the time limit" + of, level.TimeLimit.Line};
    case SummaryField::kDailyDownloadLimit:
      return {"the download limit" + of, level.DownloadLimit.Line};
    case SummaryField::kEnforcedUploads: return {"the ratio" + of, level.EnforcedUploads.Line};
    case SummaryField::kEnforcedDownloads: break;
  }
  return {"the ratio" + of, level.EnforcedDownloads.Line};
}

// A caller of `level` whose ratio numbers are the widest the counts allow.
CallerSummary widest_caller(const Board& board, const BoardLevel& level) {
  CallerSummary summary;
  summary.SecurityLevel = level.Key.Bytes;
  summary.OwnerName = board.OwnerName.Bytes;
  summary.BoardName = board.BoardName.Bytes;
  summary.ColourPathPrefix = board.ColourPathPrefix.Bytes;
  summary.LevelDescription = level.Description.Bytes;
  summary.DailyDownloadLimit = level.DownloadLimit.Bytes;
  summary.DailyTimeLimit = level.TimeLimit.Bytes;
  summary.EnforcedUploads = level.HasRatio ? level.EnforcedUploads.Bytes : "0";
  summary.EnforcedDownloads = level.HasRatio ? level.EnforcedDownloads.Bytes : "";
  summary.RatioUploads = 1;
  summary.RatioDownloads = 32767;
  return summary;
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

std::vector<WriteFault> find_record_faults(const BoardLevel& level) {
  return encode_record(level, level.HasRatio && level.DownloadsUnframed).Faults;
}

std::vector<std::string> find_config_faults(const Board& board, const std::string& source_name,
                                            const std::vector<int>& faulty_levels) {
  std::vector<std::string> faults;
  const std::pair<const BoardValue*, const char*> header[] = {
      {&board.OwnerName, "the owner"},
      {&board.BoardName, "the board name"},
      {&board.ColourPathPrefix, "the colour prefix"}};
  for (const auto& [value, what] : header)
    if (const auto fault = header_fault(*value, what)) faults.push_back(located(source_name, *fault));
  if (board.Levels.empty())
    faults.push_back(source_name + ": no level; the door would fail for every caller");
  for (const BoardLevel& level : board.Levels) {
    const bool faulty =
        std::find(faulty_levels.begin(), faulty_levels.end(), level.Line) != faulty_levels.end();
    // A text never read has no line; its own error was told already.
    for (const WriteFault& fault : find_record_faults(level))
      if (!faulty || (fault.Line != 0 && !fault.OfWholeRecord))
        faults.push_back(located(source_name, fault));
  }
  return faults;
}

BuiltConfig build_config(const Board& board, const std::string& source_name) {
  const std::vector<std::string> faults = find_config_faults(board, source_name);
  if (!faults.empty()) {
    std::string message;
    for (const std::string& fault : faults) message += (message.empty() ? "" : "\n") + fault;
    throw ToolFailure(message);
  }
  BuiltConfig built;
  for (const BoardValue* value : {&board.OwnerName, &board.BoardName, &board.ColourPathPrefix})
    built.Bytes += value->Bytes + "\r\n";
  std::set<std::string> wide_lines_told;
  for (std::size_t i = 0; i < board.Levels.size(); ++i) {
    const BoardLevel& level = board.Levels[i];
    built.Bytes += encode_record(level, level.HasRatio && level.DownloadsUnframed).Bytes + "\r\n";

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

    const CallerSummary caller = widest_caller(board, level);
    for (const WideLine& wide : find_wide_lines(caller, typical_host_widths())) {
      if (wide.Fields.empty()) continue;  // only the host's own values make it wide
      std::vector<std::string> names;
      std::size_t total = 0;
      int line = 0;
      for (SummaryField field : wide.Fields) {
        const FieldPlace place = field_place(board, level, field);
        const bool ratio =
            field == SummaryField::kEnforcedUploads || field == SummaryField::kEnforcedDownloads;
        const std::size_t characters =
            ratio ? enforced_ratio_text(caller.EnforcedUploads, caller.EnforcedDownloads).size()
                  : field_text(caller, field).size();
        const std::string name = place.Name + " (" + count_of(characters, "character", "characters") + ")";
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (line == 0) line = place.Line;
        names.push_back(name);
        total += characters;
      }
      std::string named;
      for (std::size_t k = 0; k < names.size(); ++k)
        named += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
      const std::string warning =
          source_name + ":" + std::to_string(line) + ": " + named +
          (names.size() == 1 ? " makes " : " make ") + wide_line_text(wide) + "; " +
          fitting_text(total, wide, names.size() > 1) +
          ", or the line wraps on the caller's screen and breaks up the display";
      if (wide_lines_told.insert(warning).second) built.Warnings.push_back(warning);
    }
  }
  return built;
}
