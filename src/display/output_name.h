#ifndef VANTRELL_DISPLAY_OUTPUT_NAME_H_
#define VANTRELL_DISPLAY_OUTPUT_NAME_H_

#include <string>
#include <vector>

#include "input/records.h"

// A display file name after the host's eight-plus-three rules: capitals, a dot
// put before the ninth character of a long dot-less component, extensions cut
// to three. The drive letter is not kept: where the name starts is
// drive_start's (nothing on a POSIX system, which has one tree).
struct DosName {
  bool Absolute = false;                // the name started with a separator
  std::vector<std::string> Components;  // directories, then the file; none empty
};

// Applies the eight-plus-three rules to `name` as the host writes it (an
// optional drive letter A-Z and colon, "\" or "/" between components; a
// separator first makes the name absolute). Touches no file.
// A component "." is the directory it stands in, as on DOS, and is left out
// of the components (it still counts towards the length);
// a dot with nothing after it is dropped ("ABC." is "ABC"). Bytes 0x80 and
// above are kept as they are.
// `current_directory` is the working directory, used only for the
// 129-character limit of the full DOS path: an absolute name counts as "C:"
// and the changed name, a relative one as the directory's DOS form
// (dos_form_of: on POSIX "C:\" and its components with "\" between them),
// "\" and the changed name. Where drives are real (drive_start), "C:NAME"
// counts from drive C's own current directory instead.
// Throws DoorFailure when the name holds a control character (0x00-0x1F,
// 0x7F), a double quote, any of + , : ; < = > [ ] | * ? (a colon only right
// after the drive letter), a component with more than one dot (an inserted dot
// counts, so "..", and a first dot after the eighth character), an empty
// component, no file name at the end (empty, a final separator, or a final
// "."), a component that is a device name of this system (is_device_name:
// CON, AUX, LPT1.TXT, ... on Windows), or when the full path passes 129
// characters.
DosName apply_name_rules(const ByteText& name, const std::string& current_directory);

// Where a display file goes on this system: an existing directory and the
// name of the file within it.
struct PosixTarget {
  std::string Directory;  // "/", "." or a path without a trailing "/"
  std::string FileName;   // an existing entry of that name in any case, or the capitals
};

// Finds each directory of `name` without regard to letter case, starting at
// `root` when it is not empty (a drive's start, drive_start), else at "/" for
// an absolute name and "." otherwise, and gives the path of the entries
// found ("/BBS/text", "./sub"). The file keeps the spelling of an existing
// entry that matches it without regard to case; otherwise it is the capitals.
// With several matches the lower-case spelling wins, then the capitals, then
// the first in byte order. Throws DoorFailure when a directory does not exist
// (a file of that name is no directory).
PosixTarget map_to_posix(const DosName& name, const std::string& root = "");

// Both steps, with the process's working directory: the name as the host
// writes it to where the file goes here.
PosixTarget resolve_output_name(const ByteText& name);

#endif
