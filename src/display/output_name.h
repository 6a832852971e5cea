#ifndef VANTRELL_DISPLAY_OUTPUT_NAME_H_
#define VANTRELL_DISPLAY_OUTPUT_NAME_H_

#include <array>
#include <string>
#include <vector>

#include "input/records.h"

// How display names are read. kDos: the host's eight-plus-three names.
// kNative: a name without "\" or a drive letter is a path of this system.
// kSystemPath: every name is a path of this system as it stands, whatever it
// holds and whatever --drive maps (a place the door found on this system).
enum class NameRule { kDos, kNative, kSystemPath };

// Drives[L - 'A'] is the directory a name that starts with the drive letter L
// (either case) starts at; an empty entry: the letter is dropped.
using DriveMap = std::array<std::string, 26>;

// How display names map to this system. The defaults are the door run
// without options: eight-plus-three names, every drive letter dropped.
struct NameMapping {
  NameRule Names = NameRule::kDos;
  DriveMap Drives;
};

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
// (dos_form_of: on POSIX "C:\", the directory's components with "\" between
// them), "\" and the changed name. Where drives are real (drive_start),
// "C:NAME" counts from drive C's own current directory instead.
// A name whose drive letter `drives` maps (mapped_drive) is counted from that
// drive's root, with or without a separator after the colon: "C:\" and the
// changed name, never the directory the letter maps to.
// Throws DoorFailure when the name holds a control character (0x00-0x1F,
// 0x7F), a double quote, any of + , : ; < = > [ ] | * ? (a colon only right
// after the drive letter), a component with more than one dot (an inserted dot
// counts, so "..", and a first dot after the eighth character), an empty
// component, no file name at the end (empty, a final separator, or a final
// "."), a component that is a device name of this system (is_device_name:
// CON, AUX, LPT1.TXT, ... on Windows), or when the full path passes 129
// characters.
DosName apply_name_rules(const ByteText& name, const std::string& current_directory,
                         const DriveMap& drives = {});

// Where a display file goes on this system: an existing directory and the
// name of the file within it.
struct PosixTarget {
  std::string Directory;  // "/", "." or a path without a trailing "/" (a --drive
                          // directory and what follows it as given)
  std::string FileName;   // an existing entry of that name in any case, or the capitals
};

// Finds each directory of `name` without regard to letter case, starting at
// `root` when it is not empty (a --drive directory, or a drive's start as
// drive_start gives it), else at "/" for an absolute name and "."
// otherwise, and gives the path of the entries
// found ("/BBS/text", "./sub"). The file keeps the spelling of an existing
// entry that matches it without regard to case; otherwise it is the capitals.
// With several matches the lower-case spelling wins, then the capitals, then
// the first in byte order. Throws DoorFailure when a directory does not exist
// (a file of that name is no directory).
PosixTarget map_to_posix(const DosName& name, const std::string& root = "");

// The directory `drives` maps the drive letter `name` starts with to, or ""
// when it has none or that letter is not mapped.
std::string mapped_drive(const ByteText& name, const DriveMap& drives);

// True when `rule` is kNative and `name` holds no "\" and does not start with
// a drive letter and a colon: the name is then a path of this system. Where
// the system's own paths have drive letters and "\" (native_paths_have_drives:
// Windows), every name is one under kNative.
bool is_native_name(const ByteText& name, NameRule rule);

// A path of this system to where the file goes: starting where
// native_path_start says ("/" for an absolute POSIX path; a drive, a share or
// the current drive's root on Windows), else relative to the current
// directory; a run of separators (is_path_separator) is one,
// "." and ".." are what they are on this system, and no name is changed or
// limited in length. Each directory is the entry of exactly that name when it
// is a directory, else one that matches it without regard to letter case (as
// map_to_posix prefers). The file is the entry of exactly that name when there
// is one (passed over when it is no regular file and a regular file matches
// without regard to case), else an existing one that matches it without
// regard to case, else a new file of exactly that name. Throws DoorFailure when the last component
// is empty, when the name holds a NUL (no path of this system can) or a
// device name of this system (is_device_name), or when a directory does not
// exist.
PosixTarget map_native_name(const ByteText& name);

// The name as the host writes it to where the file goes here: a native name
// (is_native_name) whose drive letter, if any, no --drive maps through
// map_native_name, any other through the eight-plus-three rules, with the
// process's working directory and the mapping's drives, and map_to_posix
// (from the mapped directory, or where drive_start says a drive letter starts).
PosixTarget resolve_output_name(const ByteText& name, const NameMapping& mapping = {});

#endif
