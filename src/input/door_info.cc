#include "input/door_info.h"

#include "platform/file_lookup.h"
#include "platform/system_names.h"

int door_lines_needed(LineRule rule, const DoorFileLayout& layout) {
  return rule == LineRule::kNative ? layout.NativeLinesNeeded : layout.DosLinesNeeded;
}

TextSource open_door_file(const std::string& door_file, LineRule rule,
                          const DoorFileLayout& layout) {
  if (door_file.empty()) return open_text(layout.Name, rule);
  if (is_directory(door_file)) {
    // "/srv/node1/" as a host writes it: the name found in it gets no second "/".
    std::string directory = door_file;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return open_text_in(directory, layout.Name, rule);
  }
  return open_text_at(door_file, rule);
}

DoorInfo read_door_info(const std::string& door_file, LineRule rule, int last_line_used,
                        const DoorFileLayout& layout) {
  TextSource source = open_door_file(door_file, rule, layout);
  DoorInfo info;
  info.Layout = layout;
  const int needed = door_lines_needed(rule, layout);
  for (int i = 0; i < needed; ++i) info.Lines[i] = read_text_line(source);
  info.LinesRead = needed;
  // Later lines that a display code set writes (the kilobytes of a
  // PCBoard-style host, the values the door writes itself), where the host
  // wrote them.
  for (int i = needed; i < last_line_used && i < kMostDoorLines && !at_end_of_text(source); ++i) {
    info.Lines[i] = read_text_line(source);
    info.LinesRead = i + 1;
  }
  close_text(source);
  return info;
}

std::string door_file_directory(const std::string& door_file) {
  if (door_file.empty()) return "";
  if (is_directory(door_file))
    return is_path_separator(door_file.back()) ? door_file : door_file + "/";
  std::size_t end = native_path_start(door_file).Length;  // "C:door.sys" on Windows: "C:"
  for (std::size_t i = end; i < door_file.size(); ++i)
    if (is_path_separator(door_file[i])) end = i + 1;
  return door_file.substr(0, end);
}
