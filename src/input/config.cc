#include "input/config.h"

#include <string>

#include "input/text_reader.h"
#include "base/door_failure.h"

namespace {

constexpr int kHeaderLines = 3;

// take_field and drop_field, with `where` naming the record and field for the
// failure's message. field_bytes is take_field's result left in place in
// `record`.
// first_field is field_bytes for a record known not to be empty.
inline std::string_view first_field(std::string_view record) {
  const std::size_t length = static_cast<unsigned char>(record.front());
  if (record.size() >= length + 1) return record.substr(1, length);
  return record;
}

std::string_view field_bytes(std::string_view record, const std::string& where) {
  if (record.empty()) throw DoorFailure(where + ": the level record has no bytes left for this field");
  return first_field(record);
}

ByteText take(std::string_view record, const std::string& where) {
  return ByteText(field_bytes(record, where));
}

// Level keys are a few bytes long; comparing them here costs less than the
// library call that == makes for every record of a long scan.
inline bool same_bytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

void drop(std::string_view& record, const std::string& where) {
  if (record.empty()) throw DoorFailure(where + ": the level record has no bytes left for this field");
  const std::size_t length = static_cast<unsigned char>(record.front());
  if (record.size() < length + 1)
    throw DoorFailure(where + ": its length byte " + std::to_string(length) +
                      " points past the end of the level record");
  record.remove_prefix(length + 1);
}

LevelRecord cut_record(std::string_view record, int line_number) {
  const std::string line = "vantrell.cfg line " + std::to_string(line_number);
  static const char* const kFieldNames[] = {"the level key", "the description",
                                            "the daily download limit", "the daily time limit",
                                            "the enforced uploads", "the enforced downloads"};
  auto field = [&line](int number) {
    return line + " field " + std::to_string(number) + " (" + kFieldNames[number - 1] + ")";
  };
  LevelRecord level;
  std::string_view rest = record;
  level.LevelKey = take(rest, field(1));
  drop(rest, field(1));
  level.LevelDescription = take(rest, field(2));
  drop(rest, field(2));
  level.DailyDownloadLimit = take(rest, field(3));
  drop(rest, field(3));
  level.DailyTimeLimit = take(rest, field(4));
  drop(rest, field(4));
  level.EnforcedUploads = take(rest, field(5));
  // "0" says the level has no enforced ratio; its downloads field is not read.
  if (level.EnforcedUploads != "0") {
    drop(rest, field(5));
    level.EnforcedDownloads = take(rest, field(6));
  }
  return level;
}

}  // namespace

ByteText take_field(std::string_view record) { return take(record, "vantrell.cfg"); }

void drop_field(std::string_view& record) { drop(record, "vantrell.cfg"); }

ConfigFile read_config(const ByteText& security_level) {
  TextSource source = open_text("vantrell.cfg");
  ConfigFile file;
  for (ByteText* header : {&file.Config.OwnerName, &file.Config.BoardName,
                           &file.Config.ColourPathPrefix}) {
    if (at_end_of_text(source))
      throw DoorFailure(source.Name + " ends after line " + std::to_string(source.LinesRead) +
                        "; the owner, the board name and the colour file prefix come first, "
                        "then the level records");
    *header = read_text_line(source);
  }

  // Only the record just read is held, and it is looked at where the reader
  // has it, mostly in its block: a record is copied only when it is the one
  // used, so neither the memory nor the work beyond the scan grows with the file.
  ByteText storage;
  std::string_view record;
  int line_number = kHeaderLines;
  while (!at_end_of_text(source)) {
    record = read_text_line_view(source, storage);
    ++line_number;
    if (record.empty())
      throw DoorFailure("vantrell.cfg line " + std::to_string(line_number) +
                        ": an empty level record");
    if (same_bytes(first_field(record), security_level)) {
      file.Matched = true;
      break;
    }
  }
  if (record.empty()) {
    close_text(source);
    throw DoorFailure(source.Name + ": no level records after the three header lines");
  }
  file.RecordLine = line_number;
  file.Level = cut_record(record, line_number);  // before the close takes the block
  close_text(source);
  return file;
}
