#ifndef VANTRELL_INPUT_FAILURE_CAUSES_H_
#define VANTRELL_INPUT_FAILURE_CAUSES_H_

#include <string>

#include "input/records.h"
#include "input/text_reader.h"

// The causes of a failed read in the words the door's log and vantrell-config
// check both give: what is wrong with the file and what mends it. Each looks
// at the file again (its name in any letter case, its line ends), and so is
// only asked once the reader has failed with the message `failure`, which is
// returned where nothing better can be said.

// The name a door file of `layout` is known by: "SFDOORS.DAT" or "DOOR.SYS".
std::string door_file_title(const DoorFileLayout& layout);

// The lines of a door file of `layout` that the door reads under `rule`:
// "34 lines", "lines 1 to 13", "lines 1 to 29".
std::string lines_read_text(LineRule rule, const DoorFileLayout& layout);

// True when there is no door file where `door_file` says (as open_door_file
// takes it): none in the directory, or nothing at the path. False when the
// system cannot tell.
bool door_file_missing(const std::string& door_file, const DoorFileLayout& layout);

// Why the door file that `door_file` names (as open_door_file takes it)
// cannot be read under `rule`: not in the board directory (with its absolute
// path) or in the directory given, a --door-file that does not exist, empty,
// too few lines, or, where the default run fails on a file that --native
// reads (LF line ends, fewer than 34 lines), that it wants --native.
std::string door_file_cause(const std::string& door_file, LineRule rule,
                            const DoorFileLayout& layout, const std::string& failure);

// Why vantrell.cfg in the current directory cannot be read: not there (where
// it was looked for, and how to build it), empty, or fewer than its three
// header lines, with LF line ends named as such.
std::string config_file_cause(const std::string& failure);

// What a caller whose level has no record of its own gets: the last record,
// key `quoted_key` on vantrell.cfg line `record_line`. The level and the key
// come quoted as the caller shows them.
std::string unmatched_level_text(const std::string& quoted_level, const std::string& quoted_key,
                                 int record_line);

// The whole file at `path`, as bytes. Throws DoorFailure when it cannot be
// opened or read.
std::string read_file_bytes(const std::string& path);

// True when `bytes` hold a line feed and no CR at all: lines ended as this
// system ends them, where the host and the door end them with CR LF.
bool lines_end_in_lf_alone(std::string_view bytes);

#endif
