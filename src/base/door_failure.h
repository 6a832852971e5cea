#ifndef VANTRELL_BASE_DOOR_FAILURE_H_
#define VANTRELL_BASE_DOOR_FAILURE_H_

#include <stdexcept>

// The door's one failure type. It is thrown where a fault is found and caught
// once, in run, which prints the same failure report whatever the cause. The
// message is the cause in words for the sysop: the file and where it was
// looked for, the line and what was wrong with it, or the system's own words
// for a failed call. The caller never sees it; the door's log (--log) and the
// sysop tools show it.
struct DoorFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

#endif
