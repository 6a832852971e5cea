/*
 * Turns a board's settings into the bytes of the door's config file, and puts into sentences
 * whatever prevents that or deserves a warning. The result is three plain header lines followed by
 * one packed line per level, where texts are joined with a length byte in front. build_config asks
 * find_config_faults first and throws if it gets an answer, so bytes are put together only for a
 * board without faults. One encoder yields both the bytes and the faults of a level, which keeps
 * what is judged equal to what is written. Colour file names are tried against the door's name
 * rules, and warnings come last and do not stop the build.
 */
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
// The length stands in a single byte, so 255 is the highest count it can hold.
constexpr std::size_t kMaxFieldBytes = 255;
// These two are lengths that turn into control bytes once written: 26 is hex 1A, the same byte as
// kEndMark, and 13 is hex 0D, the same as kCr.
constexpr std::size_t kEndMarkLength = 26;
constexpr std::size_t kCrLength = 13;

// One text of a line: where it stands in the line and what it is.
struct Piece {
  // The range is half open and leaves out the length byte. With the key "20" and the description
  // "New" the line starts 2, "20", 3, "New", so the key covers 1 to 3 and the description 4 to 7.
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::string What;  // "the description of level \"20\""
  // The line in the source text, for the message; it is 0 for a text that was never read.
  int Line = 0;
};

// The rules of the door's line reader over the texts of one line.
std::optional<WriteFault> find_line_fault(const ByteText& line, const std::vector<Piece>& pieces,
                                          const std::string& what_line, int line_number) {
  // Only the texts are scanned here. Length bytes lie between the ranges and are judged by
  // encode_record as it adds them. The first fault ends the search, so a line gets one such
  // message at a time.
  for (const Piece& piece : pieces) {
    for (std::size_t i = piece.Begin; i < piece.End; ++i) {
      const char c = line[i];
      if (c == kNul)
        return WriteFault{piece.Line, "take the NUL byte (\\x00) out of " + piece.What +
                                          ": the door's reader drops it"};
      if (c == kEndMark)
        return WriteFault{piece.Line, "take the Ctrl-Z (\\x1A) out of " + piece.What +
                                          ": the door's reader ends the file there"};
      // The index runs over the whole line, so the byte before a text may be its own length byte.
      // A text of 10 bytes that starts with a CR passes, because its length byte is itself a line
      // feed.
      if (c == kCr && (i == 0 || line[i - 1] != kLf))
        return WriteFault{piece.Line, "take the CR (\\x0D) out of " + piece.What +
                                          ", or put a line feed right before it: the door's "
                                          "reader ends the line at a CR that does not follow one"};
    }
  }
  // build_config puts CR LF after each line, so a line feed at the end would stand right before
  // that CR. The last piece takes the blame, which means that callers must pass at least one
  // piece.
  if (!line.empty() && line.back() == kLf)
    return WriteFault{pieces.back().Line,
                      "take the line feed (\\x0A) off the end of " + what_line +
                          ": the door's reader would keep the CR of its line end as data and "
                          "run on into the next line",
                      true};
  // The size counts the length bytes along with the texts, but not the CR LF added later.
  if (line.size() > kMaxLineBytes)
    return WriteFault{line_number,
                      "shorten " + what_line + " to at most 32767 bytes (it has " +
                          std::to_string(line.size()) + "): the door reads no longer line",
                      true};
  return std::nullopt;
}

// Messages name a level by its key; an empty key would leave nothing between the quotes, so it
// gets words of its own.
std::string level_name(const BoardLevel& level) {
  return level.Key.Bytes.empty() ? "the level without a key" : "level " + quoted(level.Key.Bytes);
}

// Bytes is filled in even when Faults is not empty, so it may be written out only after Faults was
// found empty.
struct EncodedRecord {
  ByteText Bytes;
  std::vector<WriteFault> Faults;  // in the order of the fields
};

// Packs one level as key, description, download limit, time limit and enforced uploads, then the
// enforced downloads if the level has a ratio. A fault does not stop the packing, so one call can
// report several fields. With downloads_unframed the last text goes in without a length byte.
EncodedRecord encode_record(const BoardLevel& level, bool downloads_unframed) {
  const std::string name = level_name(level);
  EncodedRecord record;
  std::vector<Piece> pieces;
  auto add_field = [&](const BoardValue& value, const std::string& what) {
    const std::size_t length = value.Bytes.size();
    // The key is the first field, and even an empty field adds its length byte, so the record is
    // empty only while the key is being added.
    const bool key = record.Bytes.empty();
    if (length == 0) {
      record.Faults.push_back(WriteFault{
          value.Line, (key ? std::string("give the level its key (the security level it is for)")
                           : "give " + what + " at least one character") +
                          ": an empty text would have a length byte of 0, a NUL, which the "
                          "door's reader drops"});
    } else if (length > kMaxFieldBytes) {
      record.Faults.push_back(WriteFault{value.Line, "shorten " + what + " to at most 255 bytes (it has " +
                                                         std::to_string(length) +
                                                         "): a length byte counts no more"});
    } else if (length == kEndMarkLength) {
      record.Faults.push_back(WriteFault{
          value.Line, "make " + what + " one character longer or shorter (27 or 25 bytes; it has "
                                       "26): a length byte of 26 is a Ctrl-Z, where the door's "
                                       "reader ends the file"});
    } else if (length == kCrLength && (key || record.Bytes.back() != kLf)) {
      record.Faults.push_back(WriteFault{
          value.Line, "make " + what + " one character longer or shorter (14 or 12 bytes; it has "
                                       "13): a length byte of 13 is a CR, which ends the line for "
                                       "the door's reader unless a line feed comes right before "
                                       "it" +
                          (key ? std::string(" (so a level key can never have 13 bytes)") : "")});
    }
    // A length above 255 would be cut to its low byte here, 256 becoming 0. The fault recorded
    // above keeps such a record from being written.
    record.Bytes += static_cast<char>(length);
    // This has to stand between the two appends: the length byte is already in, so the current
    // size is where the text begins.
    pieces.push_back({record.Bytes.size(), record.Bytes.size() + length, what, value.Line});
    record.Bytes += value.Bytes;
  };
  add_field(level.Key, "the key of " + name);
  add_field(level.Description, "the description of " + name);
  add_field(level.DownloadLimit, "the download limit of " + name);
  add_field(level.TimeLimit, "the time limit of " + name);
  // A level without a ratio is written with "0" as its uploads and no downloads field at all, so
  // its record has five fields instead of six.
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
      // Unframed downloads work only if their first byte, taken as a length, asks for more than is
      // left. For "100" the first byte is 49, and 50 is more than 3, so it passes. Texts of 256
      // bytes or more fail here, since the first byte is at most 255. The second test packs the
      // level again with a length byte and turns down the unframed form if that has no faults. A
      // 26-byte text starting with a digit passes both, as 26 cannot be a length byte. The inner
      // call passes false and so cannot come back here.
      if (bytes.empty() ||
          static_cast<std::size_t>(static_cast<unsigned char>(bytes.front())) + 1 <= bytes.size())
        record.Faults.push_back(WriteFault{line, "change " + what + ": they are written as the rest of "
                                               "the record, but their first byte, read as a "
                                               "length, does not point past their end, so the "
                                               "door would read a different value"});
      else if (encode_record(level, false).Faults.empty())
        record.Faults.push_back(WriteFault{line, "write " + what + " without \"rest\": they can "
                                               "have a length byte of their own"});
      // No length byte was added, so the piece begins right where the record ends now.
      pieces.push_back({record.Bytes.size(), record.Bytes.size() + bytes.size(), what, line});
      record.Bytes += bytes;
    }
  }
  // The line rules need the complete record, because its last byte and total size count; their
  // fault therefore comes after those of the fields.
  if (const auto fault = find_line_fault(record.Bytes, pieces, "the record of " + name, level.Line))
    record.Faults.push_back(*fault);
  return record;
}

// Gives the form "name:12: sentence", with the source line between the colons.
std::string located(const std::string& source_name, const WriteFault& fault) {
  return source_name + ":" + std::to_string(fault.Line) + ": " + fault.Sentence;
}

// A header value is a line of its own without a length byte, so only the line rules apply and the
// 255-byte limit does not. An empty value passes.
std::optional<WriteFault> header_fault(const BoardValue& value, const std::string& what) {
  const std::vector<Piece> pieces = {{0, value.Bytes.size(), what, value.Line}};
  return find_line_fault(value.Bytes, pieces, what, value.Line);
}

// What the text names a summary field by, and the line it stands on.
struct FieldPlace {
  std::string Name;
  int Line = 0;
};

// Both ratio fields give the same name and differ only in the line. find_config_warnings relies on
// that to list the ratio once.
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
    // The last field leaves the switch for the return below, so that every path returns a value.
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
  // The same stand for a missing ratio as in the record: uploads "0" and no downloads.
  summary.EnforcedUploads = level.HasRatio ? level.EnforcedUploads.Bytes : "0";
  summary.EnforcedDownloads = level.HasRatio ? level.EnforcedDownloads.Bytes : "";
  summary.RatioUploads = 1;
  summary.RatioDownloads = 32767;
  return summary;
}

// The door joins prefix, level and "sec.clr" for a caller of this level.
std::optional<std::string> colour_name_problem(const ByteText& prefix, const ByteText& level) {
  // A refusal arrives as a DoorFailure and becomes the returned text; an empty result means that
  // the name is accepted. Other exceptions pass through. The key is tried by itself before the
  // joined name.
  try {
    check_colour_level(level);
    // The real board directory only adds to the length; check looks at that.
    apply_name_rules(prefix + level + "sec.clr", "/");
    return std::nullopt;
  } catch (const DoorFailure& failure) {
    return decode_cp437(failure.what());
  }
}

// What the door makes of `prefix` for a caller of `level`, when it refuses
// the colour file's name: a fault with its fix, or, for a prefix that is a
// path of this system (a "/" in it, no "\\", no drive), a warning, since the
// door run with --native takes such a name as it stands.
struct ColourNameCheck {
  // Refused without Fault marks the case that is only a warning: find_config_faults reports those
  // with Fault set, find_config_warnings the rest.
  bool Refused = false;
  bool Fault = false;
  bool OfPrefix = false;  // the prefix's to mend, not the level key's
  bool SeparatorFix = false;
  std::string Sentence;
};

// A colon counts too, since after a drive such as "C:" the file name starts afresh.
bool ends_in_separator(const ByteText& prefix) {
  return !prefix.empty() && (prefix.back() == '\\' || prefix.back() == '/' || prefix.back() == ':');
}

// `every`: the prefix fails every level, and is told so once.
ColourNameCheck check_colour_name(const ByteText& prefix, const BoardLevel& level,
                                  bool every = false) {
  ColourNameCheck check;
  const ByteText& key = level.Key.Bytes;
  const auto problem = colour_name_problem(prefix, key);
  // An empty key is left alone here because encode_record already reports it.
  if (!problem || key.empty()) return check;
  check.Refused = true;
  const std::string callers = every ? std::string("every caller gets the failure report")
                                    : "callers of " + level_name(level) + " get the failure report";
  // The cases below run from the most specific to the most general, and the first that fits writes
  // the sentence. This one comes before any look at the prefix, since no change of prefix helps a
  // key with a separator in it.
  if (key.find_first_of("\\/") != ByteText::npos) {
    check.Fault = true;
    check.Sentence = "take the \\ or / out of the key of " + level_name(level) +
                     ": the door names the colour file after the level, and a separator there "
                     "makes no file name, so " + callers;
    return check;
  }
  const ByteText name = prefix + key + "sec.clr";
  const std::string why = callers + ", because the door refuses the name it makes (" + *problem + ")";
  // Tries the repair before proposing it. The prefix "COLOURS" with the key "20" makes
  // "COLOURS20sec.clr", 12 characters before the dot; with a backslash after the prefix, the file
  // name part "20sec" has 5.
  if (!ends_in_separator(prefix) && !colour_name_problem(prefix + "\\", key)) {
    check.Fault = check.OfPrefix = check.SeparatorFix = true;
    check.Sentence = "end the colour prefix with \\ (" + quoted_for_reading(prefix + "\\") +
                     ") so that the colour files go in the directory " + quoted_for_reading(prefix) +
                     ": as it stands " + why;
    return check;
  }
  // Fault stays false on this path, so such a prefix does not keep the config from being built.
  const bool native_path = prefix.find('/') != ByteText::npos &&
                           prefix.find('\\') == ByteText::npos &&
                           is_native_name(name, NameRule::kNative);
  if (native_path) {
    check.Sentence = "run the door with --native for " + level_name(level) +
                     ", or change the colour prefix " + quoted_for_reading(prefix) +
                     ": without --native the door refuses the name they make (" + *problem + ")";
    return check;
  }
  check.Fault = true;
  // This test and the next one search the wording of the door's failure text. If that wording
  // changes, they stop matching and the general sentence at the end is used, so the two must be
  // changed together.
  if (problem->find("more than 129") != std::string::npos) {
    check.OfPrefix = true;
    check.Sentence = "shorten the colour prefix (" + count_of(prefix.size(), "character", "characters") +
                     "): it is too long; with the level " + quoted_for_reading(key) +
                     " the file's full name passes the 129 characters a DOS path may have, so " +
                     why;
    return check;
  }
  if (problem->find("more than eight characters") != std::string::npos) {
    // Walks back to just after the last separator of the prefix, or to 0 if it has none. What
    // follows becomes part of the file name: "CLR\COL" stops at 4 and leaves 3 characters, while
    // "CLR\" leaves none.
    std::size_t start = prefix.size();
    while (start > 0 && !ends_in_separator(prefix.substr(0, start))) --start;
    const std::size_t from_prefix = prefix.size() - start;
    // With nothing from the prefix in the file name, the key has to give way: "sec" takes 3 of the
    // 8 characters, which leaves 5.
    if (from_prefix == 0) {
      check.Sentence = "give " + level_name(level) + " a key of at most 5 characters: the door "
                       "names its colour file after the level, " + quoted_for_reading(name) +
                       ", and a DOS name has at most eight characters before its dot; as it "
                       "stands " + why;
    } else {
      check.OfPrefix = true;
      check.Sentence = "shorten the colour prefix " + quoted_for_reading(prefix) + ": it is too long; with the level " +
                       quoted_for_reading(key) + " it makes " + quoted_for_reading(name) + ", more than the eight "
                       "characters a DOS name has before its dot, so " + why;
    }
    return check;
  }
  // The prefix is to blame when a plain key fails with it too.
  check.OfPrefix = colour_name_problem(prefix, "1").has_value();
  check.Sentence = check.OfPrefix ? "change the colour prefix " + quoted_for_reading(prefix) + ": " + why
                                  : "change the key of " + level_name(level) + ": " + why;
  return check;
}

}  // namespace

// The flag must be worked out just as in build_config, or the faults would describe other bytes
// than those written.
std::vector<WriteFault> find_record_faults(const BoardLevel& level) {
  return encode_record(level, level.HasRatio && level.DownloadsUnframed).Faults;
}

// Collects the faults of the whole board instead of stopping at the first: header, then levels,
// then colour names. An empty result is what lets build_config go on. faulty_levels holds source
// line numbers of levels, not indexes.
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
    faults.push_back(source_name + ": add a level: without one the door fails for every caller");
  for (const BoardLevel& level : board.Levels) {
    // For a level already known to be faulty, faults of the whole record are held back as well,
    // since they were worked out from texts that may be incomplete.
    const bool faulty =
        std::find(faulty_levels.begin(), faulty_levels.end(), level.Line) != faulty_levels.end();
    // A text never read has no line; its own error was told already.
    for (const WriteFault& fault : find_record_faults(level))
      if (!faulty || (fault.Line != 0 && !fault.OfWholeRecord))
        faults.push_back(located(source_name, fault));
  }
  // A colour file name the door refuses fails every caller of the level; a
  // prefix that fails every level is told once, at the prefix.
  std::vector<ColourNameCheck> colour;
  // Starts out false for a board without levels, which keeps the front() below from being called
  // on an empty list. One level whose name passes, or whose key is to blame, is enough to clear
  // it.
  bool every_level = !board.Levels.empty();
  for (const BoardLevel& level : board.Levels) {
    colour.push_back(check_colour_name(board.ColourPathPrefix.Bytes, level));
    every_level = every_level && colour.back().Fault && colour.back().OfPrefix;
  }
  // The sentence is made again from the first level, now with "every caller" in it, and the return
  // skips the messages per level that would repeat it.
  if (every_level) {
    faults.push_back(located(
        source_name,
        {board.ColourPathPrefix.Line,
         check_colour_name(board.ColourPathPrefix.Bytes, board.Levels.front(), true).Sentence}));
    return faults;
  }
  // The checks were stored in the order of the levels, so one index serves both lists. The message
  // points at the line that has to change, either the prefix or the key.
  for (std::size_t i = 0; i < board.Levels.size(); ++i)
    if (colour[i].Fault)
      faults.push_back(located(source_name, {colour[i].OfPrefix ? board.ColourPathPrefix.Line
                                                                : board.Levels[i].Key.Line,
                                             colour[i].Sentence}));
  return faults;
}

// Reports what the door accepts but the board's owner may not want: repeated keys, names that need
// --native, and lines too wide for typical hosts.
std::vector<std::string> find_config_warnings(const Board& board, const std::string& source_name) {
  std::vector<std::string> warnings;
  std::set<std::string> wide_lines_told;
  for (std::size_t i = 0; i < board.Levels.size(); ++i) {
    const BoardLevel& level = board.Levels[i];
    const std::string where = source_name + ":" + std::to_string(level.Line) + ": ";
    // Looks only at earlier records and stops at the first match, so a key used three times gives
    // two warnings, both naming the first record. Empty keys are not compared.
    for (std::size_t j = 0; j < i; ++j) {
      if (level.Key.Bytes.empty() || board.Levels[j].Key.Bytes != level.Key.Bytes) continue;
      warnings.push_back(
          where + "give " + level_name(level) + " one record only: it was given before, on line " +
          std::to_string(board.Levels[j].Line) + ", and the door takes the first, so this one " +
          (i + 1 == board.Levels.size()
               ? "serves only callers whose level no record matches (the last record)"
               : "is never used"));
      break;
    }
    const ColourNameCheck colour = check_colour_name(board.ColourPathPrefix.Bytes, level);
    if (colour.Refused && !colour.Fault) warnings.push_back(where + colour.Sentence);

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
        // The ratio is measured as the one text made from both numbers, not field by field.
        const std::size_t characters =
            ratio ? enforced_ratio_text(caller.EnforcedUploads, caller.EnforcedDownloads).size()
                  : field_text(caller, field).size();
        const std::string name = place.Name + " (" + count_of(characters, "character", "characters") + ")";
        // Both ratio fields come out as the same name and size, so the second is skipped here and
        // the ratio goes into the total once.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        // The warning is placed at the first listed field that has a source line.
        if (line == 0) line = place.Line;
        names.push_back(name);
        total += characters;
      }
      const std::string warning =
          source_name + ":" + std::to_string(line) + ": " + shorten_text(names, total, wide);
      // A line made wide by the owner or board name can give the same sentence for level after
      // level; the set lets it through once.
      if (wide_lines_told.insert(warning).second) warnings.push_back(warning);
    }
  }
  return warnings;
}

// Throws a ToolFailure holding all faults, one per line, and otherwise returns the bytes together
// with the warnings.
BuiltConfig build_config(const Board& board, const std::string& source_name) {
  const std::vector<std::string> faults = find_config_faults(board, source_name);
  if (!faults.empty()) {
    std::string message;
    for (const std::string& fault : faults) message += (message.empty() ? "" : "\n") + fault;
    throw ToolFailure(message);
  }
  BuiltConfig built;
  // The order is fixed: owner, board name, colour prefix, then the levels. Header values go in as
  // they are, without a length byte.
  for (const BoardValue* value : {&board.OwnerName, &board.BoardName, &board.ColourPathPrefix})
    built.Bytes += value->Bytes + "\r\n";
  // Levels keep their order, which carries meaning: the door takes the first record with a
  // matching key, and the last one for callers that match none.
  for (const BoardLevel& level : board.Levels)
    built.Bytes += encode_record(level, level.HasRatio && level.DownloadsUnframed).Bytes + "\r\n";
  built.Warnings = find_config_warnings(board, source_name);
  return built;
}
