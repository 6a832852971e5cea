#ifndef VANTRELL_INPUT_DOOR_INFO_H_
#define VANTRELL_INPUT_DOOR_INFO_H_

#include "input/records.h"

// Reads the 34 lines of "sfdoors.dat" in the current directory (found without
// regard to letter case) and closes it; anything after line 34 is never read.
// Throws DoorFailure when the file is missing or unreadable or has fewer than
// 34 lines.
DoorInfo read_door_info();

#endif
