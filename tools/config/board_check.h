#ifndef VANTRELL_TOOLS_CONFIG_BOARD_CHECK_H_
#define VANTRELL_TOOLS_CONFIG_BOARD_CHECK_H_

#include <optional>
#include <string>
#include <vector>

#include "display/display_codes.h"

// What the door would do in the current directory.
struct CheckReport {
  bool DoorSucceeds = false;
  std::vector<std::string> Lines;  // "label: text", UTF-8
  std::string Cause;               // when it fails: the exact cause, file, line and field
};

// Runs the door's own steps on the files in the current directory, in the
// door's order, without writing anything: the door file, the configuration
// and the caller's record, the summary, then for each display file the level
// rule, the name rules and the directories. Stops at the first failure, as
// the door does. A write that fails (a full disk) cannot be foreseen. With
// `codes` (the door's --codes), a last line says which display codes the
// files would carry where the host puts its values.
CheckReport check_board(std::optional<DisplayCodes> codes = std::nullopt);

#endif
