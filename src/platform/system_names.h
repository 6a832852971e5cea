#ifndef VANTRELL_PLATFORM_SYSTEM_NAMES_H_
#define VANTRELL_PLATFORM_SYSTEM_NAMES_H_

// What this system makes of the parts of a host's DOS name that the
// eight-plus-three rules leave to it: drive letters, device names and the
// current directory as the 129-character limit counts it. A POSIX system has
// one tree and no device names; Windows has real drives and reserved names.

#include <cstddef>
#include <string>
#include <string_view>

// True when `component` (a directory or file name, in any letter case) names
// a device in every directory of this system, alone or with an extension: on
// Windows CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 ("aux", "Con.txt",
// "LPT1.X"). Never on a POSIX system.
bool is_device_name(std::string_view component);

// Where a DOS name that starts with the drive letter `letter` (A-Z in either
// case) and a colon starts: on Windows, when `absolute` (a separator follows
// the colon), the drive's root ("C:\"), else the drive's current directory
// ("C:\BBS\DOORS"); on a POSIX system "", as the letter is dropped there and
// the name starts where one without it would.
std::string drive_start(char letter, bool absolute);

// The DOS form of `directory` (an absolute path of this system, as
// current_directory gives it), which the 129-character limit counts before a
// relative name: on a POSIX system "C:\" and the directory's components with
// "\" between them ("/home/bbs" is "C:\home\bbs", "/" is "C:\"); on Windows
// the path as it is ("C:\BBS\DOORS").
std::string dos_form_of(const std::string& directory);

// True when this system's own paths hold drive letters and "\" (Windows), so
// that a name in that form can be a native path as well as a DOS name.
bool native_paths_have_drives();

// True when `c` separates the components of a path of this system: "/" on
// POSIX, "/" and "\" on Windows.
bool is_path_separator(char c);

// True when `argument` asks a program for its help as this system's own
// programs take it: "/?" on Windows; never on a POSIX system, where "/?" is
// a path.
bool asks_for_help(const std::string& argument);

// The separator this system writes between components, in the paths the
// door and its tools make and show: "/" on POSIX, "\" on Windows.
char path_separator();

// The command that makes the directory `path` and any missing directories
// above it, as a sysop types it in this system's shell: "mkdir -p PATH" on
// POSIX (PATH in single quotes when it holds more than letters, digits and
// / . _ - + , : @ %), "mkdir PATH" on Windows (in double quotes when it holds
// a space or one of & ( ) ^ ; , = !), with shown_path's separators.
std::string make_directory_command(const std::string& path);

// `path` as the door and its tools show it in a message: every separator
// written as path_separator() ("C:/sbbs/node9/" is "C:\sbbs\node9\" on
// Windows), whatever was typed, and a run of separators after the first
// character as one ("C:\sbbs\node9\\" is "C:\sbbs\node9\"), the same
// place; a leading pair ("\\server\share", "//x") stays as it is.
inline std::string shown_path(const std::string& path) {
  std::string shown;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool separator = is_path_separator(path[i]);
    if (separator && i > 1 && is_path_separator(path[i - 1])) continue;
    shown += separator ? path_separator() : path[i];
  }
  return shown;
}

// `directory` and `name` joined by path_separator(), with no second separator
// when `directory` ends in one (a drive's root "C:\" does, as may a directory
// given on a command line).
inline std::string join_path(const std::string& directory, const std::string& name) {
  return !directory.empty() && is_path_separator(directory.back())
             ? directory + name
             : directory + path_separator() + name;
}

// Where the path `path` of this system starts, and how many of its bytes
// say so: ("/", 1) for an absolute path on POSIX; on Windows ("C:\", 3) for
// "C:\x", drive C's current directory and 2 for "C:x", ("\", 1) for "\x" (the
// current drive's root), ("\\server\share\", 15) for "\\server\share\x";
// (".", 0) for a relative path.
struct PathStart {
  std::string Directory;
  std::size_t Length = 0;
};
PathStart native_path_start(std::string_view path);

#endif
