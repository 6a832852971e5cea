#ifndef VANTRELL_TOOLS_CONFIG_TOOL_FAILURE_H_
#define VANTRELL_TOOLS_CONFIG_TOOL_FAILURE_H_

#include <stdexcept>

// The sysop tools' one error type: a message for the sysop ("BOARD.txt:12: ..."),
// thrown where the fault is found and printed once, in main.
struct ToolFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command line the tool cannot take; main prints it with the usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// --help asked for, in whatever place the tool reads it; main prints the
// usage and the help.
struct HelpAsked {};

#endif
