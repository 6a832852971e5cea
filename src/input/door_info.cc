#include "input/door_info.h"

#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "run/door_failure.h"

namespace {

// A host that writes its door file natively uses nothing the door reads after
// line 13, the download count, and may write as few lines as that.
constexpr int kNativeDoorLinesNeeded = 13;

const char kDoorFileName[] = "sfdoors.dat";

}  // namespace

int door_lines_needed(LineRule rule) {
  return rule == LineRule::kNative ? kNativeDoorLinesNeeded : kDoorLineCount;
}

TextSource open_door_file(const std::string& door_file, LineRule rule) {
  if (door_file.empty()) return open_text(kDoorFileName, rule);
  if (is_directory(door_file)) {
    // "/srv/node1/" as a host writes it: the name found in it gets no second
    // "/". A drive's root ("C:\") keeps its separator.
    std::string directory = door_file;
    while (directory.size() > 1 && is_path_separator(directory.back()) &&
           !(directory.size() == 3 && directory[1] == ':'))
      directory.pop_back();
    return open_text_in(directory, kDoorFileName, rule);
  }
  return open_text_at(door_file, rule);
}

DoorInfo read_door_info(const std::string& door_file, LineRule rule, int last_line_used) {
  TextSource source = open_door_file(door_file, rule);
  DoorInfo info;
  info.Name = source.Name;
  const int needed = door_lines_needed(rule);
  for (int i = 0; i < needed; ++i) {
    if (at_end_of_text(source))
      throw DoorFailure(source.Name + " ends after line " + std::to_string(i) + "; the door reads " +
                        (rule == LineRule::kNative ? "lines 1 to 13 of it" : "its 34 lines"));
    info.Lines[i] = read_text_line(source);
  }
  // Lines past 13 that a display code set writes (the kilobytes of a
  // PCBoard-style host), where the host wrote them.
  for (int i = needed; i < last_line_used && !at_end_of_text(source); ++i)
    info.Lines[i] = read_text_line(source);
  close_text(source);
  return info;
}
