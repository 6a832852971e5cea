#include "input/door_info.h"

#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "base/door_failure.h"

int door_lines_needed(LineRule rule, const DoorFileLayout& layout) {
  return rule == LineRule::kNative ? layout.NativeLinesNeeded : layout.DosLinesNeeded;
}

TextSource open_door_file(const std::string& door_file, LineRule rule,
                          const DoorFileLayout& layout) {
  if (door_file.empty()) return open_text(layout.Name, rule);
  if (is_directory(door_file)) {
    // "/srv/node1/" as a host writes it: the name found in it gets no second
    // "/". A drive's root ("C:\") keeps its separator.
    std::string directory = door_file;
    while (directory.size() > 1 && is_path_separator(directory.back()) &&
           !(directory.size() == 3 && directory[1] == ':'))
      directory.pop_back();
    return open_text_in(directory, layout.Name, rule);
  }
  // A host's file under the other layout's name is read by the wrong lines:
  // DOOR.SYS read as SFDOORS.DAT takes its level from the caller's city.
  std::size_t name_start = door_file.size();
  while (name_start > 0 && !is_path_separator(door_file[name_start - 1])) --name_start;
  const std::string name = ascii_lower(door_file.substr(name_start));
  if (layout.PlainPathPrefixLine != 0 && name == kDoorSys.Name)
    throw DoorFailure(shown_path(door_file) + " is a DOOR.SYS, which the door reads only with "
                      "--door-sys; without it the door reads an SFDOORS.DAT: run the door with "
                      "--door-sys");
  if (layout.PlainPathPrefixLine == 0 && name == kSfdoorsDat.Name)
    throw DoorFailure(shown_path(door_file) + " is an SFDOORS.DAT, and --door-sys reads a "
                      "DOOR.SYS: run the door without --door-sys");
  return open_text_at(door_file, rule);
}

DoorInfo read_door_info(const std::string& door_file, LineRule rule, int last_line_used,
                        const DoorFileLayout& layout) {
  TextSource source = open_door_file(door_file, rule, layout);
  DoorInfo info;
  info.Layout = layout;
  info.Name = source.Name;
  const int needed = door_lines_needed(rule, layout);
  for (int i = 0; i < needed; ++i) {
    if (at_end_of_text(source))
      throw DoorFailure(source.Name + " ends after line " + std::to_string(i) +
                        "; the door reads lines 1 to " + std::to_string(needed) + " of it");
    info.Lines[i] = read_text_line(source);
  }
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
