/*
 * Opens the configuration as bytes together with the board read from them, checks an edited board,
 * and writes it back with the bytes kept of whatever did not change. open_board makes the
 * OpenedBoard that the rest compares against: LineStarts cuts its Bytes into lines, and a level's
 * Line ties an edited record to the line it came from. save_board gets its bytes from board_bytes,
 * has them read back before the file is replaced, and opens the result anew for the next save.
 * check_fields and preview_screen work on the edited board alone and leave it as it is.
 */
#include "board_file.h"

#include <filesystem>
#include <regex>

#include "config_reader.h"
#include "config_writer.h"
#include "cp437_text.h"
#include "display/colour_display.h"
#include "display_width.h"
#include "host_values_file.h"
#include "input/text_reader.h"
#include "replace_file.h"
#include "base/door_failure.h"
#include "summary/caller_summary.h"
#include "text_encoding.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

constexpr int kHeaderLines = 3;

// Where each line of `bytes` starts as the door's reader cuts them, and where
// the last one ends.
std::vector<std::size_t> line_starts(const std::string& bytes, const std::string& name) {
  // There is one entry more than there are lines, so line n runs from starts[n - 1] to starts[n],
  // the last line included. "ab", CR LF, "cd" gives 0, 4 and 6.
  std::vector<std::size_t> starts;
  TextSource source = text_from_bytes(bytes, name);
  while (!at_end_of_text(source)) {
    starts.push_back(source.Position);
    read_text_line(source);
  }
  starts.push_back(source.Position);
  return starts;
}

// Line `number` of the file with its line end; CR LF added where it had none
// (the last line of a file that ends without one).
std::string line_of(const std::string& bytes, const std::vector<std::size_t>& starts, int number) {
  std::string line = bytes.substr(starts[number - 1], starts[number] - starts[number - 1]);
  // A lone CR at the end is left as it stands; other text without CR LF gets one, or the next
  // record would run on in the same line.
  if (line.empty() || line.back() != '\r') {
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) line += "\r\n";
  }
  return line;
}

// The checks' own line numbers, one for each text: 1 to 3 the header, then
// ten for each level.
int place_line(FieldPlace place) {
  // The second text of the first record is 10 * (0 + 1) + 1 + 1 = 12. Field stays below 9, so one
  // record's numbers do not reach the next one's.
  return place.Level < 0 ? place.Field + 1 : 10 * (place.Level + 1) + place.Field + 1;
}

// Undoes place_line: 21 gives level 21 / 10 - 1 = 1 and field 21 % 10 - 1 = 0, the key of the
// second record.
FieldPlace place_of_line(int line) {
  if (line <= 0) return {-1, kWholeBoard};
  if (line < 10) return {-1, line - 1};
  return {line / 10 - 1, line % 10 - 1};
}

const char kSource[] = "F";

// "F:21: text" as its place and text; "F: text" is of the whole board.
std::pair<FieldPlace, std::string> placed(const std::string& message) {
  const std::string start = std::string(kSource) + ":";
  // The prefix is skipped by its length and not compared. Without digits `line` stays 0, which
  // place_of_line takes for the whole board.
  std::size_t at = start.size();
  int line = 0;
  while (at < message.size() && message[at] >= '0' && message[at] <= '9')
    line = line * 10 + (message[at++] - '0');
  if (at < message.size() && message[at] == ':') ++at;
  while (at < message.size() && message[at] == ' ') ++at;
  return {place_of_line(line), message.substr(at)};
}

// Works on a copy, since Line in the real board holds the file's own line, by which board_bytes
// finds the bytes to keep.
Board numbered(const Board& board) {
  Board copy = board;
  copy.OwnerName.Line = place_line({-1, kOwnerField});
  copy.BoardName.Line = place_line({-1, kBoardField});
  copy.ColourPathPrefix.Line = place_line({-1, kPrefixField});
  for (std::size_t i = 0; i < copy.Levels.size(); ++i) {
    BoardLevel& level = copy.Levels[i];
    const int at = static_cast<int>(i);
    level.Key.Line = place_line({at, kKeyField});
    level.Description.Line = place_line({at, kDescriptionField});
    level.DownloadLimit.Line = place_line({at, kDownloadLimitField});
    level.TimeLimit.Line = place_line({at, kTimeLimitField});
    level.EnforcedUploads.Line = place_line({at, kUploadsField});
    level.EnforcedDownloads.Line = place_line({at, kDownloadsField});
    level.Line = place_line({at, kWholeRecord});
  }
  return copy;
}

}  // namespace

OpenedBoard open_board(const std::string& path) {
  OpenedBoard opened;
  opened.Path = path;
  std::error_code unknown;
  const auto status = std::filesystem::status(path, unknown);
  if (status.type() == std::filesystem::file_type::not_found) return opened;
  opened.Exists = true;
  try {
    // OnDisk stays as read even when Bytes are mended below, so that changed_on_disk compares like
    // with like.
    opened.OnDisk = opened.Bytes = read_whole_file(path);
  } catch (const DoorFailure& failure) {
    throw ToolFailure(failure.what());
  }
  // Done before the kind is judged and the lines are cut: Contents, LineStarts and Bytes must all
  // speak of the same text.
  if (const auto mended = with_cr_lf(opened.Bytes)) {
    opened.Bytes = *mended;
    opened.LineEndsMended = true;
  }
  const DoorFileKind kind = door_file_kind(opened.Bytes, path);
  if (kind == DoorFileKind::kBoardText)
    throw ToolFailure(path + " is a board text, not the door's configuration; vantrell-config "
                             "build " + path + " writes vantrell.cfg from it, which vtrsetup opens");
  if (kind == DoorFileKind::kDoorFile)
    throw ToolFailure(path + " is the host's door file, not the door's configuration");
  try {
    TextSource source = text_from_bytes(opened.Bytes, path);
    ConfigReading reading = read_configuration(source, path);
    opened.Contents = std::move(reading.Contents);
    opened.Differences = std::move(reading.Differences);
    opened.LineStarts = line_starts(opened.Bytes, path);
  } catch (const DoorFailure& failure) {
    throw ToolFailure(path + ": " + failure.what());
  }
  return opened;
}

// Doubt counts as a change: a file that cannot be read now gives true, as does one that appeared
// where there was none.
bool changed_on_disk(const OpenedBoard& opened) {
  std::error_code unknown;
  const auto status = std::filesystem::status(opened.Path, unknown);
  if (status.type() == std::filesystem::file_type::not_found) return opened.Exists;
  if (!opened.Exists) return true;
  try {
    return read_whole_file(opened.Path) != opened.OnDisk;
  } catch (const std::exception&) {
    return true;
  }
}

std::string board_bytes(const OpenedBoard& opened, const Board& edited) {
  const std::vector<std::string> faults = find_config_faults(edited, opened.Path);
  if (!faults.empty()) {
    std::string message;
    for (const std::string& fault : faults) message += (message.empty() ? "" : "\n") + fault;
    throw ToolFailure(message);
  }
  // With no text changed the bytes go back whole, what Differences lists included.
  if (opened.Exists && same_texts(edited, opened.Contents)) return opened.Bytes;
  const std::string built = build_config(edited, opened.Path).Bytes;
  if (!opened.Exists) return built;
  const std::vector<std::size_t> built_starts = line_starts(built, opened.Path);
  std::string bytes;
  const BoardValue* const header[kHeaderLines][2] = {
      {&edited.OwnerName, &opened.Contents.OwnerName},
      {&edited.BoardName, &opened.Contents.BoardName},
      {&edited.ColourPathPrefix, &opened.Contents.ColourPathPrefix}};
  for (int i = 0; i < kHeaderLines; ++i)
    bytes += same_texts(*header[i][0], *header[i][1]) ? line_of(opened.Bytes, opened.LineStarts, i + 1)
                                                      : line_of(built, built_starts, i + 1);
  for (std::size_t j = 0; j < edited.Levels.size(); ++j) {
    // The edited order rules, so a moved record takes its old bytes along, and a copy whose texts
    // are unchanged reuses its source's line. A Line of 0 matches nothing.
    const BoardLevel& level = edited.Levels[j];
    const BoardLevel* before = nullptr;
    for (const BoardLevel& old : opened.Contents.Levels)
      if (level.Line > 0 && old.Line == level.Line) before = &old;
    bytes += before != nullptr && same_texts(*before, level)
                 ? line_of(opened.Bytes, opened.LineStarts, level.Line)
                 : line_of(built, built_starts, kHeaderLines + 1 + static_cast<int>(j));
  }
  // A kept line that the door would read otherwise among the new ones (it
  // never should): the board as vantrell-config build writes it.
  TextSource source = text_from_bytes(bytes, opened.Path);
  try {
    const ConfigReading back = read_configuration(source, opened.Path);
    if (same_texts(back.Contents, edited)) return bytes;
  } catch (const std::exception&) {
  }
  return built;
}

OpenedBoard save_board(const OpenedBoard& opened, const Board& edited) {
  const std::string bytes = board_bytes(opened, edited);
  replace_file(opened.Path, bytes, [&](const std::string& written) {
    TextSource source = open_exact(written);
    const ConfigReading back = read_configuration(source, opened.Path);
    if (!same_texts(back.Contents, edited))
      throw ToolFailure(opened.Path + ": the file written would not read back as the board "
                                      "stands; nothing was replaced");
  });
  // Opened anew, as line starts and numbers may have changed: with the old ones the next save
  // could copy the wrong lines and find the file changed on disk.
  return open_board(opened.Path);
}

std::map<FieldPlace, std::vector<FieldNote>> check_fields(const Board& board) {
  std::map<FieldPlace, std::vector<FieldNote>> notes;
  const Board copy = numbered(board);
  const std::vector<std::string> faults = find_config_faults(copy, kSource);
  // Faults go in before warnings, so the first note of a place is a fault if it has one; the
  // screen takes its colour from that first note.
  for (const std::string& fault : faults) {
    auto [place, text] = placed(fault);
    notes[place].push_back({true, text});
  }
  // A warning naming another record's line names it by its place in the list.
  static const std::regex kOnLine("on line ([0-9]+)");
  for (const std::string& warning : find_config_warnings(copy, kSource)) {
    auto [place, text] = placed(warning);
    std::smatch match;
    if (std::regex_search(text, match, kOnLine)) {
      const FieldPlace other = place_of_line(std::stoi(match[1]));
      if (other.Level >= 0)
        text = match.prefix().str() + "in record " + std::to_string(other.Level + 1) +
               match.suffix().str();
    }
    notes[place].push_back({false, text});
  }
  return notes;
}

Screen preview_screen(const Board& board, int level_index, DisplayCodes codes, int rows) {
  const BoardLevel& level = board.Levels.at(static_cast<std::size_t>(level_index));
  const HostValues values = sample_host_values();
  auto value = [&](unsigned char code) {
    return encode_cp437(values.at(code), "the sample values");
  };
  DoorInfo door;
  door.Layout = kSfdoorsDat;
  door.LinesRead = kDoorLineCount;
  // Line constants count from 1, the array from 0. The caller gets the record's own key as level,
  // so the record fits the caller.
  door.Lines[kSecurityLevelLine - 1] = level.Key.Bytes;
  door.Lines[kUploadCountLine - 1] = value(0x0A);
  door.Lines[kDownloadCountLine - 1] = value(0x0B);
  door.Lines[kSfdoorsDat.MinutesLeftLine - 1] = value(0x11);
  door.Lines[kSfdoorsDat.HomeTownLine - 1] = value(0x06);
  door.Lines[kKilobytesUploadedLine - 1] = value(0x17);
  door.Lines[kKilobytesDownloadedLine - 1] = value(0x18);
  const RunConfig config{board.OwnerName.Bytes, board.BoardName.Bytes,
                         board.ColourPathPrefix.Bytes};
  // Without a ratio the record says "0" and nothing, whatever texts the level still holds.
  const LevelRecord record{level.Key.Bytes,
                           level.Description.Bytes,
                           level.DownloadLimit.Bytes,
                           level.TimeLimit.Bytes,
                           level.HasRatio ? level.EnforcedUploads.Bytes : "0",
                           level.HasRatio ? level.EnforcedDownloads.Bytes : ""};
  const CallerSummary summary = build_summary(door, config, record);
  std::string file;
  for (const DisplayLine& line : colour_display_lines(summary, codes)) file += line.Text + "\r\n";
  HostValues shown = values;
  shown[0x19] = decode_cp437(level.Key.Bytes);
  return render_screen(expand_codes_for_screen(file, codes, shown), rows, kScreenColumns);
}
