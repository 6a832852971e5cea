#ifndef VANTRELL_INPUT_DOOR_INFO_H_
#define VANTRELL_INPUT_DOOR_INFO_H_

#include <string>

#include "input/records.h"
#include "input/text_reader.h"

// The lines the door file must have: all 34 under LineRule::kDos, lines 1 to
// 13 (the last the door uses) under LineRule::kNative.
int door_lines_needed(LineRule rule);

// Opens the door file: "sfdoors.dat" in the current directory when
// `door_file` is empty, "sfdoors.dat" in `door_file` when it is a directory,
// else the file `door_file` itself; "sfdoors.dat" is found without regard to
// letter case. Throws DoorFailure when there is no such file or it cannot be
// opened.
TextSource open_door_file(const std::string& door_file, LineRule rule);

// Reads the door file (open_door_file) and closes it. Under LineRule::kDos:
// its 34 lines, anything after line 34 never read. Under LineRule::kNative:
// lines 1 to 13, then the lines up to `last_line_used` that the file has
// (none by default), anything after them never read, the rest up to line 34
// empty. Throws DoorFailure when the file is missing or unreadable, has fewer
// lines than door_lines_needed, or a line it reads is too long.
DoorInfo read_door_info(const std::string& door_file = "", LineRule rule = LineRule::kDos,
                        int last_line_used = 0);

#endif
