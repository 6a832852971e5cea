// The configuration scan and the cutting of level records.
//
// Input: one byte giving the length (0 to 7) of the caller's level, the level,
// then the configuration file. read_config is compared with a plain reading
// of the file's rules; take_field and drop_field are checked against their
// contracts on the raw bytes; and the chosen record, made again from its own
// fields, must read back as those fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "input/config.h"
#include "input/records.h"
#include "input/text_reader.h"
#include "base/door_failure.h"

namespace {

struct Expected {
  bool Fails = false;
  ConfigFile File;
};

// Cuts a record as its fields are laid out: a length byte and that many
// bytes; a last field that runs out is the whole rest, its length byte
// included. Nothing when a field has no bytes or a length points past the end.
std::optional<LevelRecord> model_cut(std::string_view record) {
  std::size_t at = 0;
  auto take = [&]() -> std::optional<std::string> {
    if (at >= record.size()) return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(record[at]);
    if (record.size() - at >= length + 1) return std::string(record.substr(at + 1, length));
    return std::string(record.substr(at));
  };
  auto drop = [&]() {
    if (at >= record.size()) return false;
    const std::size_t length = static_cast<unsigned char>(record[at]);
    if (record.size() - at < length + 1) return false;
    at += length + 1;
    return true;
  };
  LevelRecord level;
  std::optional<std::string> field;
  if (!(field = take())) return std::nullopt;
  level.LevelKey = *field;
  std::string* rest[] = {&level.LevelDescription, &level.DailyDownloadLimit,
                         &level.DailyTimeLimit, &level.EnforcedUploads};
  for (std::string* target : rest) {
    if (!drop() || !(field = take())) return std::nullopt;
    *target = *field;
  }
  if (level.EnforcedUploads != "0") {
    if (!drop() || !(field = take())) return std::nullopt;
    level.EnforcedDownloads = *field;
  }
  return level;
}

// The scan as the file's rules give it, on the reader's lines.
Expected model_config(const std::string& file, const std::string& level) {
  Expected out;
  TextSource source = memory_source(file);
  try {
    out.File.Config.OwnerName = read_text_line(source);
    out.File.Config.BoardName = read_text_line(source);
    out.File.Config.ColourPathPrefix = read_text_line(source);
    std::string record;
    int line = 3;
    while (!at_end_of_text(source)) {
      record = read_text_line(source);
      ++line;
      if (record.empty()) {
        out.Fails = true;
        return out;
      }
      const unsigned char length = static_cast<unsigned char>(record[0]);
      const std::string key =
          record.size() >= length + 1u ? record.substr(1, length) : record;
      if (key == level) {
        out.File.Matched = true;
        break;
      }
    }
    if (record.empty()) {
      out.Fails = true;
      return out;
    }
    out.File.RecordLine = line;
    const std::optional<LevelRecord> cut = model_cut(record);
    if (!cut) {
      out.Fails = true;
      return out;
    }
    out.File.Level = *cut;
  } catch (const DoorFailure&) {
    out.Fails = true;  // fewer than three lines, or a line over 32767 bytes
  }
  return out;
}

bool same(const LevelRecord& a, const LevelRecord& b) {
  return a.LevelKey == b.LevelKey && a.LevelDescription == b.LevelDescription &&
         a.DailyDownloadLimit == b.DailyDownloadLimit && a.DailyTimeLimit == b.DailyTimeLimit &&
         a.EnforcedUploads == b.EnforcedUploads && a.EnforcedDownloads == b.EnforcedDownloads;
}

void check_field_contracts(std::string_view record) {
  bool took = false;
  ByteText taken;
  try {
    taken = take_field(record);
    took = true;
  } catch (const DoorFailure&) {
  }
  require(took == !record.empty(), "take_field fails exactly on an empty record");
  if (!took) return;
  const std::size_t length = static_cast<unsigned char>(record[0]);
  const bool whole = record.size() >= length + 1;
  require(taken == (whole ? record.substr(1, length) : record),
          "take_field gives the field, or all of a record too short for it");

  std::string_view rest = record;
  bool dropped = false;
  try {
    drop_field(rest);
    dropped = true;
  } catch (const DoorFailure&) {
  }
  require(dropped == whole, "drop_field fails exactly when the length points past the end");
  require(dropped ? rest == record.substr(length + 1) : rest == record,
          "drop_field removes the first field and nothing else");
}

// A byte that the line reader would drop or end a line at: such a record
// cannot stand on one line of the file.
bool reads_as_one_line(std::string_view record) {
  for (char b : record)
    if (b == '\0' || b == '\r' || b == '\n' || b == '\x1a') return false;
  return true;
}

std::string field(const std::string& content) {
  return static_cast<char>(static_cast<unsigned char>(content.size())) + content;
}

void check_round_trip(const std::string& level, const LevelRecord& chosen) {
  const std::string* parts[] = {&chosen.LevelDescription, &chosen.DailyDownloadLimit,
                                &chosen.DailyTimeLimit, &chosen.EnforcedUploads};
  std::string record = field(level);
  for (const std::string* part : parts) {
    if (part->size() > 255) return;
    record += field(*part);
  }
  if (chosen.EnforcedUploads != "0") {
    if (chosen.EnforcedDownloads.size() > 255) return;
    record += field(chosen.EnforcedDownloads);
  }
  if (level.size() > 255 || !reads_as_one_line(record)) return;
  put_file("vantrell.cfg", "Owner\r\nBoard\r\nPREFIX\\\r\n" + record + "\r\n");
  const ConfigFile again = read_config(level);
  LevelRecord want = chosen;
  want.LevelKey = level;
  require(again.Matched && again.RecordLine == 4, "the made record is found as the caller's");
  require(same(again.Level, want), "a record made of fields reads back as those fields");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t level_length = std::min<std::size_t>(data[0] % 8, size - 1);
  const std::string level(reinterpret_cast<const char*>(data) + 1, level_length);
  const std::string file(reinterpret_cast<const char*>(data) + 1 + level_length,
                         size - 1 - level_length);

  check_field_contracts(file);

  put_file("vantrell.cfg", file);
  const Expected want = model_config(file, level);
  bool failed = false;
  ConfigFile got;
  try {
    got = read_config(level);
  } catch (const DoorFailure&) {
    failed = true;
  }
  require(failed == want.Fails, "read_config fails exactly when the file breaks a rule");
  if (failed) return 0;
  require(got.Config.OwnerName == want.File.Config.OwnerName &&
              got.Config.BoardName == want.File.Config.BoardName &&
              got.Config.ColourPathPrefix == want.File.Config.ColourPathPrefix,
          "the header is lines 1 to 3");
  require(got.Matched == want.File.Matched, "a match is found exactly when a key equals the level");
  require(got.RecordLine == want.File.RecordLine, "the record used is the first match or the last");
  require(same(got.Level, want.File.Level), "the record is cut into its fields");
  require(got.Level.EnforcedUploads != "0" || got.Level.EnforcedDownloads.empty(),
          "no enforced downloads without enforced uploads");
  check_round_trip(level, got.Level);
  return 0;
}
