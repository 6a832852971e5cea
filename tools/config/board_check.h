#ifndef VANTRELL_TOOLS_CONFIG_BOARD_CHECK_H_
#define VANTRELL_TOOLS_CONFIG_BOARD_CHECK_H_

#include <string>
#include <vector>

#include "run/options.h"

// What the door would do in the current directory.
struct CheckReport {
  bool DoorSucceeds = false;
  std::vector<std::string> Lines;  // "label: text", UTF-8
  bool NoDoorFile = false;         // there is no door file: the rest was checked
  // When it fails: the exact cause, file, line and field; every display
  // file's when more than one fails.
  std::vector<std::string> Causes;
  // What the door does but the sysop most likely does not mean, UTF-8: lines
  // of the display files that would pass 80 columns on the caller's screen
  // (with the host's values as wide as typical_host_widths), the record an
  // unknown level gets, a prefix that names a directory without its separator
  // or makes a hidden name, a --log the door cannot write.
  std::vector<std::string> Warnings;
};

// Runs the door's own steps on the files in the current directory, in the
// door's order and as the door run with `options` takes them, without writing
// anything: the door file, the configuration and the caller's record, the
// summary, then for each display file the level rule, the name rules and the
// directories. Without a door file it checks everything else and says what it
// could not check. Stops at the first failure, as the door does, but looks at
// both display files, so that every missing directory is named; where --native
// would read a door file or a count that the default run cannot, the cause
// says so. A write that fails (a full disk) cannot be foreseen. The last line
// names the display codes (options.Codes) the files would carry, when there
// is a door file; with a log (options.LogFile) a line says whether the door
// can append to it, and a warning says why not where it cannot.
CheckReport check_board(const RunOptions& options = {});

#endif
