#ifndef VANTRELL_INPUT_DOOR_INFO_H_
#define VANTRELL_INPUT_DOOR_INFO_H_

#include <string>

#include "input/records.h"
#include "input/text_reader.h"

// The lines a door file of `layout` must have under `rule`: all 34 of
// SFDOORS.DAT under LineRule::kDos, lines 1 to 13 (the last the door uses)
// under LineRule::kNative; lines 1 to 29 of DOOR.SYS.
int door_lines_needed(LineRule rule, const DoorFileLayout& layout = kSfdoorsDat);

// Opens the door file: the layout's file name ("sfdoors.dat") in the current
// directory when `door_file` is empty, that name in `door_file` when it is a
// directory, else the file `door_file` itself; the name is found without
// regard to letter case. Throws DoorFailure when there is no such file or it
// cannot be opened, or when `door_file` names a file that is, by its name in
// any letter case, the other layout's (a door.sys read as SFDOORS.DAT, an
// sfdoors.dat read as DOOR.SYS).
TextSource open_door_file(const std::string& door_file, LineRule rule,
                          const DoorFileLayout& layout = kSfdoorsDat);

// Reads the door file (open_door_file) and closes it: the lines that
// door_lines_needed names, then the lines up to `last_line_used` that the file
// has (none by default), the rest empty; anything after them is never read.
// Throws DoorFailure when the file is missing or unreadable, has fewer lines
// than door_lines_needed, or a line it reads is too long.
DoorInfo read_door_info(const std::string& door_file = "", LineRule rule = LineRule::kDos,
                        int last_line_used = 0, const DoorFileLayout& layout = kSfdoorsDat);

// The directory that holds the door file as `door_file` reaches it, as the
// start of a path of this system: `door_file` up to its last separator when
// it names a file (a link to it included: the link's directory), `door_file`
// and a "/" when it names a directory, "" (the current directory) when it is
// empty. Looks at nothing but whether `door_file` is a directory.
std::string door_file_directory(const std::string& door_file);

#endif
