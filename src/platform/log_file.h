#ifndef VANTRELL_PLATFORM_LOG_FILE_H_
#define VANTRELL_PLATFORM_LOG_FILE_H_

// The door's own log: a file that every node appends a line to. One source
// per system implements it (log_file_posix.cc, log_file_windows.cc).

#include <string>
#include <string_view>

// Appends `line` to the file at `path` in a single write, so that lines of
// nodes writing at once never interleave. A missing file is created (mode
// 0644 less the umask on POSIX). The open never waits: a FIFO, a terminal or
// any other file that is not a regular one is refused. A file-size limit
// makes the write fail instead of ending the process. Returns false when the
// file cannot be opened or the line cannot be written whole.
bool append_log_line(const std::string& path, std::string_view line);

// The local time now, "YYYY-MM-DD HH:MM:SS"; all zeros when the system
// cannot tell it.
std::string local_time_text();

#endif
