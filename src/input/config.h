#ifndef VANTRELL_INPUT_CONFIG_H_
#define VANTRELL_INPUT_CONFIG_H_

#include <string_view>

#include "input/records.h"

// What read_config finds: the header and the caller's level record, with where
// that record came from.
struct ConfigFile {
  RunConfig Config;
  LevelRecord Level;
  bool Matched = false;  // false: no key matched and the last record is used
  int RecordLine = 0;    // the line of the file that held the record used
};

// Reads "vantrell.cfg" in the current directory (found without regard to
// letter case): owner, board and colour-file prefix from lines 1 to 3, then
// the level records, one a line, until one whose first field equals
// `security_level` byte for byte; without a match the last record is used.
// Throws DoorFailure when the file is missing or has fewer than three lines,
// when a record read is empty or there are none, or when the chosen record runs
// out of bytes before its last field.
ConfigFile read_config(const ByteText& security_level);

// A record's fields are a length byte L and L bytes. Returns the L bytes after
// the first length byte of `record`, or all of `record`, its length byte
// included, when fewer than L bytes follow. Throws DoorFailure when `record`
// is empty.
ByteText take_field(std::string_view record);

// Removes the first field of `record`. Throws DoorFailure when `record` is
// empty or its length byte points past its end.
void drop_field(std::string_view& record);

#endif
