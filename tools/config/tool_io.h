#ifndef VANTRELL_TOOLS_CONFIG_TOOL_IO_H_
#define VANTRELL_TOOLS_CONFIG_TOOL_IO_H_

#include <cstdio>
#include <string>

// Writes `text` to `stream` as bytes.
void print_to(std::FILE* stream, const std::string& text);

// Writes each line of `message` to standard error after "program: ".
void print_message(const std::string& program, const std::string& message);

// Returns the whole file at `path`, read in binary; "-" is the standard
// input. Throws ToolFailure or DoorFailure, with the system's reason, when it
// cannot be opened or read or is not a regular file (a FIFO or a device is
// refused at once, never waited on).
std::string read_whole_file(const std::string& path);

#endif
