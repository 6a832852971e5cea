#ifndef VANTRELL_RUN_DOOR_LOG_H_
#define VANTRELL_RUN_DOOR_LOG_H_

#include <optional>
#include <string>
#include <vector>

#include "input/records.h"

// How a run ended, for its line in the log.
struct RunOutcome {
  std::optional<ByteText> Level;    // the security level as read; none when the door file was not
  std::vector<std::string> Written; // the display files written, in order
  std::string Cause;                // why the run failed; empty after a complete run
  std::string DoorFileName;         // the door file read, as opened; empty when none was
  std::string Note;                 // what else the sysop should know (a level without a record)
  bool ConsoleStalled = false;      // the caller's line took no byte for 5 seconds
};

// The log's line for `outcome`, ending in a line end:
//   "2026-12-24 15:04:05 vantrell 1.5.0 20 wrote display/20SEC.CLR, display/SEC.BBS;
//    door file SFDOORS.DAT"
//   "2026-12-24 15:04:05 vantrell 1.5.0 - failed: sfdoors.dat: no such file ..."
// `time` first, then the version, the level ("-" when none was read, "" when
// the line read was empty), then "wrote" and the paths (without a leading
// "./") or "failed:" and the cause, then "; door file NAME" when a door file
// was read, "; " and the note when there is one, and "; console stalled (the
// caller's line took nothing for 5 seconds, so the rest of the screen was not
// sent)" when it did. Every control byte is written as \xHH, so
// the line stays one line; other bytes are kept as they are.
std::string log_line(const std::string& time, const std::string& version,
                     const RunOutcome& outcome);

#endif
