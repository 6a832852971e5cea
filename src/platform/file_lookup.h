#ifndef VANTRELL_PLATFORM_FILE_LOOKUP_H_
#define VANTRELL_PLATFORM_FILE_LOOKUP_H_

#include <optional>
#include <string>

// The host's file system ignores letter case; this one does not. These find an
// existing entry of a directory whose name equals `name` without regard to
// ASCII letter case. When several match, the all-lower-case spelling wins,
// then the all-capitals one, then the first in byte order.

enum class EntryKind { kAny, kDirectory };

// Returns the matching entry's own name, or nothing when none matches or the
// directory does not exist. Throws DoorFailure when the system fails to read
// the directory or to tell what a matching entry is. With kDirectory only entries that are directories
// (after following symbolic links) are considered. With kAny, when a regular
// file (or a link to one) matches, the entries that are not regular files are
// passed over.
std::optional<std::string> find_entry_ignoring_case(const std::string& directory,
                                                    const std::string& name,
                                                    EntryKind kind = EntryKind::kAny);

// True when `path` is an existing directory (after following symbolic links);
// false also when the system cannot tell.
bool is_directory(const std::string& path);

// True when `path` names an existing entry of any kind, or one the system
// cannot tell about; a symbolic link counts as itself, whether or not it
// points anywhere. Throws DoorFailure when the system fails to read its
// directory.
bool entry_exists(const std::string& path);

// ASCII-only case changes; bytes outside A-Z and a-z are left alone.
std::string ascii_upper(std::string text);
std::string ascii_lower(std::string text);

#endif
