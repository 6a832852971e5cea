#ifndef VANTRELL_PLATFORM_LOG_FILE_H_
#define VANTRELL_PLATFORM_LOG_FILE_H_

// The door's own log: a file that every node appends a line to. One source
// per system implements it (log_file_posix.cc, log_file_windows.cc).

#include <string>
#include <string_view>

// Appends `line` to the file at `path` in a single write, so that lines of
// nodes writing at once never interleave. The file is opened by
// open_appending: a missing one is created (mode 0644 less the umask on
// POSIX), links on the way are followed only as its rule allows, the open
// never waits, and a file that is no regular one (a FIFO, a terminal) or one
// of the run's own files (a display file, vantrell.cfg, the door file) is
// refused. A file-size limit
// makes the write fail instead of ending the process. Returns false when the
// file cannot be opened or the line cannot be written whole.
bool append_log_line(const std::string& path, std::string_view line);

// The local time now, "YYYY-MM-DD HH:MM:SS"; all zeros when the system
// cannot tell it.
std::string local_time_text();

#endif
