#ifndef VANTRELL_TOOLS_CONFIG_TOOL_IO_H_
#define VANTRELL_TOOLS_CONFIG_TOOL_IO_H_

#include <cstdio>
#include <functional>
#include <string>

// Writes `text` to `stream` as bytes.
void print_to(std::FILE* stream, const std::string& text);

// Writes each line of `message` to standard error after "program: ".
void print_message(const std::string& program, const std::string& message);

// Runs a sysop tool's `body` and ends it as every tool ends: HelpAsked prints
// `usage` and `help` on standard output (exit status 0); a UsageError its
// message, control bytes escaped, and `usage` on standard error (2); any other
// failure its message after "program: " (1). Otherwise `body`'s own status.
int run_tool(const char* program, const char* usage, const char* help,
             const std::function<int()>& body);

// Returns the whole file at `path`, read in binary; "-" is the standard
// input. Throws ToolFailure or DoorFailure, with the system's reason, when it
// cannot be opened or read or is not a regular file (a FIFO or a device is
// refused at once, never waited on).
std::string read_whole_file(const std::string& path);

#endif
