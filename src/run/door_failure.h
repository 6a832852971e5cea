#ifndef VANTRELL_RUN_DOOR_FAILURE_H_
#define VANTRELL_RUN_DOOR_FAILURE_H_

#include <stdexcept>

// The door's one failure type. It is thrown where a fault is found and caught
// once, in run, which prints the same failure report whatever the cause. The
// message names the file and the rule broken; it is for debugging and for the
// sysop tools, never shown by the door itself.
struct DoorFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

#endif
