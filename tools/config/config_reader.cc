/*
 * Turns the bytes of a configuration into a Board, cutting records with the door's own field
 * functions so that the result matches what the door would read. Header faults stop the reading
 * with a ToolFailure; a faulty record becomes a message in Differences. What the door skips inside
 * a usable record is kept as a note on its level. Apart from that path, with_cr_lf works on raw
 * bytes and rewrites LF line ends, walking the records by the same field order.
 */
#include "config_reader.h"

#include <algorithm>
#include <string_view>

#include "board_text.h"
#include "config_writer.h"
#include "input/config.h"
#include "platform/files.h"
#include "base/door_failure.h"
#include "text_encoding.h"
#include "tool_failure.h"

namespace {

constexpr int kHeaderLines = 3;

std::string line_text(int number) { return "line " + std::to_string(number); }

// The field the door takes last: the enforced uploads when they are "0", else
// the downloads. `rest` starts at its length byte. Notes what the door skips.
ByteText take_last_field(std::string_view rest, int number, const char* what,
                         std::vector<std::string>& notes) {
  const ByteText value = take_field(rest);
  // The cast keeps length bytes from 128 up positive where char is signed. With a length of 9 and
  // 5 bytes in `rest`, 5 < 10, so the first byte is no length and all 5 bytes are the value. With
  // a length of 1 and 4 bytes, 4 - 1 - 1 = 2 bytes are left over.
  const std::size_t length = static_cast<unsigned char>(rest.front());
  if (rest.size() < length + 1) {
    notes.push_back(line_text(number) + ": the " + what + " have no length byte of their own; "
                    "the door takes the rest of the record, " + std::to_string(rest.size()) +
                    (rest.size() == 1 ? " byte" : " bytes"));
  } else if (rest.size() > length + 1) {
    notes.push_back(line_text(number) + ": " + std::to_string(rest.size() - length - 1) +
                    " bytes after the " + what + " are never read by the door and are left out");
  }
  return value;
}

// Cuts a record as the door's configuration reader does. Throws DoorFailure
// when it runs out of bytes.
BoardLevel cut_level(const ByteText& record, int number) {
  BoardLevel level;
  level.Line = number;
  std::string_view rest = record;
  // Takes the field at the front and moves `rest` past it, so the order of the calls below is the
  // order of the fields in the record.
  auto next = [&](BoardValue& value) {
    value = {take_field(rest), number};
    drop_field(rest);
  };
  next(level.Key);
  next(level.Description);
  next(level.DownloadLimit);
  next(level.TimeLimit);
  // Looks at the uploads without dropping them: take_last_field needs `rest` to start at their
  // length byte, and with a ratio next() takes them again. For "0" the call serves its notes
  // alone, and its value is not used.
  if (take_field(rest) == "0") {
    take_last_field(rest, number, "enforced uploads", level.Notes);
    level.HasRatio = false;
    return level;
  }
  level.HasRatio = true;
  next(level.EnforcedUploads);
  level.EnforcedDownloads = {take_last_field(rest, number, "enforced downloads", level.Notes),
                             number};
  // The door read the downloads as the rest of the record; keep them that
  // way only where a length byte of their own would change what it reads.
  level.DownloadsUnframed = false;
  // The check runs with the flag cleared, on the level as it stands with framed downloads; a fault
  // found that way sets the flag.
  if (!find_record_faults(level).empty()) level.DownloadsUnframed = true;
  return level;
}

}  // namespace

// Passes the door's failure on as a ToolFailure with the same text.
TextSource open_exact(const std::string& path) {
  TextSource source;
  source.Name = path;
  try {
    source.Descriptor = open_input_file(path);
  } catch (const DoorFailure& failure) {
    throw ToolFailure(failure.what());
  }
  return source;
}

ConfigReading read_configuration(TextSource& source, const std::string& name) {
  ConfigReading reading;
  Board& board = reading.Contents;
  // Points into reading.Contents, so the loop fills the board directly; the order is that of the
  // header lines.
  BoardValue* header[kHeaderLines] = {&board.OwnerName, &board.BoardName, &board.ColourPathPrefix};
  for (int i = 0; i < kHeaderLines; ++i) {
    if (at_end_of_text(source)) {
      if (i == 0)
        throw ToolFailure("write the board into " + name + " (vtrsetup, or vantrell-config "
                          "build): it is empty, and the door reads three header lines (owner, "
                          "board, colour prefix) and then the level records");
      bool lf_inside = false;
      // Looks at the lines read so far. With LF alone as line end, several lines arrive as one
      // value with line feeds inside, and the text ends before the third header line.
      for (int j = 0; j < i; ++j) lf_inside = lf_inside || header[j]->Bytes.find('\n') != ByteText::npos;
      if (lf_inside)
        throw ToolFailure("save " + name + " with CR LF line ends (vtrsetup opens it and saves "
                          "it so): its lines end in a line feed alone, as this system ends text "
                          "lines, so the door reads " + count_of(i, "line", "lines") +
                          " where it needs three header lines and then the level records");
      throw ToolFailure("give " + name + " its three header lines (owner, board, colour prefix) "
                        "and then the level records: it has " + count_of(i, "line", "lines"));
    }
    *header[i] = {read_text_line(source), i + 1};
  }

  int number = kHeaderLines;
  while (!at_end_of_text(source)) {
    const ByteText record = read_text_line(source);
    ++number;
    if (record.empty()) {
      reading.Differences.push_back(
          name + ":" + std::to_string(number) + ": take out the empty line: the door stops there "
          "with the failure report for every caller whose level no record before it has. The "
          "text form has no empty line, so it and every line after it are left out");
      break;
    }
    try {
      // cut_level throws before push_back runs, so a half-cut level never enters the board.
      board.Levels.push_back(cut_level(record, number));
    } catch (const DoorFailure& failure) {
      reading.Differences.push_back(
          name + ":" + std::to_string(number) + ": give the record of level " +
          quoted(take_field(record)) + " all its fields again: it runs out of bytes (" +
          failure.what() + "), so the door fails for callers of that level, and for callers "
          "whose level no record has when it is the last. The text form cannot hold it: it is "
          "left out");
    }
  }
  if (board.Levels.empty()) {
    reading.Differences.push_back(name + ": add a level record the door can use: without one "
                                         "it fails for every caller");
    return reading;
  }
  for (const std::string& fault : find_config_faults(board, name))
    reading.Differences.push_back(fault + "; build refuses this");
  return reading;
}

// Gives nothing when the bytes hold a CR anywhere or no LF at all; otherwise returns the whole
// content with its line ends rewritten.
std::optional<std::string> with_cr_lf(const std::string& bytes) {
  if (bytes.find('\r') != std::string::npos || bytes.find('\n') == std::string::npos)
    return std::nullopt;
  std::string out;
  std::size_t at = 0;
  // The text ends at the first 1A byte, or at the last byte when there is none, since npos is
  // larger than any size. What follows is copied unchanged by the final return.
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  // The header lines are texts; each level record is walked field by field
  // as the door cuts it, so that a length byte of 10 is no line end.
  for (int line = 0; at < end; ++line) {
    std::size_t next = bytes.find('\n', at);
    if (line >= kHeaderLines) {
      std::size_t walk = at;
      bool whole = true;
      std::string uploads;
      // Steps over one field, its length byte and that many bytes. Once a field would pass `end`,
      // `whole` stays false and further calls do nothing.
      auto field = [&](std::string* value) {
        if (!whole || walk >= end) return void(whole = false);
        const std::size_t length = static_cast<unsigned char>(bytes[walk]);
        if (walk + 1 + length > end) return void(whole = false);
        if (value != nullptr) *value = bytes.substr(walk + 1, length);
        walk += 1 + length;
      };
      // Key, description, download limit and time limit, then the uploads, and the downloads
      // unless the uploads are "0": the same fields as in cut_level.
      for (int i = 0; i < 4; ++i) field(nullptr);
      field(&uploads);
      if (uploads != "0") field(nullptr);
      // The line end is searched for after the last field. A description of 10 characters has a
      // length byte equal to LF, which the walk has passed by then. A record that cannot be walked
      // whole keeps the first LF found.
      if (whole) next = bytes.find('\n', walk);
    }
    // True also for npos and for a LF beyond the 1A byte; the last line then gets no line end
    // added.
    if (next >= end) {
      out += bytes.substr(at, end - at);
      at = end;
      break;
    }
    out += bytes.substr(at, next - at) + "\r\n";
    at = next + 1;
  }
  return out + bytes.substr(at);
}
