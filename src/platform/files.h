#ifndef VANTRELL_PLATFORM_FILES_H_
#define VANTRELL_PLATFORM_FILES_H_

// Every file operation the door and its tools make, so the stages read the
// same on any system. One source per system implements it (files_posix.cc,
// files_windows.cc), chosen by the build. Names and paths are byte strings as
// the stages hold them ("/" or "\" between components as the system takes
// them). Functions that can fail throw DoorFailure with a message naming the
// file; none is shown to the caller, the log and the sysop tools show them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An open file or directory: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// ---- Reading an input file

// Opens the file at `path` for reading. The open never waits: a FIFO or a
// device opens at once and is then refused. A symbolic link is read through
// (its final target must be a regular file). Throws DoorFailure when nothing
// exists there, it cannot be opened, or it is not a regular file.
FileHandle open_input_file(const std::string& path);

// Reads up to `size` bytes into `buffer`. Returns the number read, 0 at the
// end of the file, or -1 when the read fails (errno then says why); an
// interrupted read is retried.
std::ptrdiff_t read_file_block(FileHandle file, char* buffer, std::size_t size);

// Closes a file opened by open_input_file; kNoFile is left alone.
void close_file(FileHandle file);

// ---- The run's own files

// Which file an open file is: its device and inode on POSIX, its volume's
// serial number and its file index on Windows; another name (a link, a hard
// link) of the same file has the same identity.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The process keeps the identity of every file it has read (open_input_file),
// found at a target (check_replacement_target, create_replacement) or put in
// a target's place (close_replacement): its own files, which open_appending
// refuses as long as they are files (POSIX holds each open, so that a file
// replaced since, whose last name has gone, is no longer one, and its inode
// number is not given to a new file meanwhile). forget_own_files starts that
// list afresh, for a new run.
void forget_own_files();

// Adds `name` (as looked for) in the existing directory `directory` ("" is
// the working directory) to the names the process has looked up in any
// letter case or opened by name: names that open_appending refuses in any
// letter case, so that a log never becomes a file that a later run reads as
// its door file, vantrell.cfg or a display file. forget_own_files clears them
// too. Nothing fails. (On Windows, whose file systems ignore letter case,
// this keeps a log from being made where the door looks for a missing file.)
void remember_looked_up(const std::string& directory, const std::string& name);

// Adds the file that `name` in `directory` leads to (followed as
// create_replacement follows a target) to the process's own files when it is
// a regular file; anything else, or a way that cannot be followed, is left
// alone, and nothing fails.
void remember_target(const std::string& directory, const std::string& name);

// ---- Directories

// The process's working directory, an absolute path. Throws DoorFailure when
// it cannot be read.
std::string current_directory();

// Makes `directory` the working directory. Throws DoorFailure when it cannot.
void change_directory(const std::string& directory);

// True when the process may create a file in the existing directory
// `directory`. POSIX: write and search permission, and then a file made there
// and removed at once, since only an attempt tells what the file system allows
// (a read-only mount, /proc). Windows grants that through access lists that
// only an attempt settles, so there it is true for every directory.
bool may_create_in(const std::string& directory);

// The names in `directory` ("" is the working directory), "." and ".." left
// out, in the order the system lists them; nothing when no such directory
// exists. Throws DoorFailure when the system fails to read it (no permission,
// a disk error), so that a name it holds is never taken as missing.
std::optional<std::vector<std::string>> list_directory(const std::string& directory);

// What the entry `name` of `directory` is, after following symbolic links (a
// link that leads nowhere is kMissing). kUnknown: the system could not tell,
// for a reason other than that no such entry exists (errno, on POSIX, or
// GetLastError says which).
enum class EntryType { kMissing, kRegular, kDirectory, kOther, kUnknown };
EntryType entry_type(const std::string& directory, const std::string& name);

// For tests, as a failing disk would: after its entries are read, reading the
// directory `directory` fails with the system error `error` (EIO, say), and
// with `entries_too` so does telling what an entry in it is. `error` 0 ends
// it. POSIX only; nothing on Windows.
void inject_directory_fault(const std::string& directory, int error, bool entries_too);

// ---- Replacing a file whole

// A new file being written to replace a target as a whole. Fields are the
// platform's own; a stage only passes the object back to these functions.
struct ReplacementFile {
  ReplacementFile() = default;
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile();  // discard_replacement

  FileHandle File = kNoFile;       // the new file, open for writing
  FileHandle Directory = kNoFile;  // the final target's directory
  std::string DirectoryPath;       // that directory as a path
  std::string TargetName;          // the final target's name in it
  std::string TemporaryName;       // the new file's name in it; empty while it has none
  std::string Shown;               // the target as it was asked for, for messages
};

// Creates the new file that is to replace the file `name` in `directory` (the
// target need not exist yet). A target that is a symbolic link is followed to
// its final target (through several links, relative or absolute): the new
// file goes in that target's directory and will replace it, and the link stays.
// At every link on the way, a link to a directory too (in `directory` or in a
// link's directory part), a link in a sticky directory that everyone may
// write is followed only when its owner is the directory's owner or the
// process's user (as the kernel's protected-symlink rule says, whatever the
// machine's setting; POSIX resolves the path one component at a time for
// it). Temporary
// files of the target that runs killed beyond any handler left (see below;
// regular files whose process is gone and that have not changed for over a
// minute, on Windows regular files that no process holds open) are removed.
// The new file is made in the target's own directory, unnamed where the file
// system allows it; elsewhere under a hidden name (".NAME.<pid>") that a
// hang-up, interrupt, quit or termination signal removes before the process
// ends (on Windows: marked for deletion, so that any end of the process takes
// it, until it is complete and again while a held target is waited for). A
// file size limit makes a write fail instead of ending the process. A replaced file's permission bits are kept, and its owner and group
// where the process may set them; a new one gets 0666 less the umask.
// Throws DoorFailure, leaving nothing behind and changing nothing, when the
// directory cannot be opened or read, a link leads nowhere, into a directory
// that does not exist or out of a sticky directory against that rule, the
// final target exists and is not a regular file (a directory, a device, a
// FIFO, a socket), or the file cannot be created.
ReplacementFile create_replacement(const std::string& directory, const std::string& name);

// Follows `name` in `directory` as create_replacement does and throws
// DoorFailure where it would refuse the target (a link that leads nowhere or
// out of a sticky directory against the rule, a target that is no regular
// file, a directory that cannot be opened), creating and removing nothing.
void check_replacement_target(const std::string& directory, const std::string& name);

// Hands every byte of `bytes` to the file system before it returns. Throws
// DoorFailure when a write fails, removing the new file.
void write_replacement(ReplacementFile& file, std::string_view bytes);

// Flushes the new file to the disk, names it (where it has no name yet) and
// closes it for writing. Returns its path, so that it can be read back before
// it replaces the target. (Windows keeps the file open, shared for reading,
// until commit_replacement, and gives it the replaced file's attributes and
// access list here.) Throws DoorFailure when any of it fails, removing the new
// file.
std::string close_replacement(ReplacementFile& file);

// Puts the closed new file in the target's place in one step, so that the
// target is never missing, and flushes the directory (POSIX) so that the new
// name survives a power loss; a directory that cannot be flushed fails
// nothing, as the file is in place by then. Throws DoorFailure when that fails, or when the
// target has meanwhile become something other than a regular file, removing
// the new file; the target stays as it was.
void commit_replacement(ReplacementFile& file);

// Removes the new file unless it was committed, and closes what is open.
void discard_replacement(ReplacementFile& file) noexcept;

// ---- Appending to a file

// Opens the file at `path` to append to it, creating it when it is missing
// (mode 0644 less the umask on POSIX). On POSIX the path is followed as
// create_replacement follows a target, whatever the machine's setting: a
// link on the way, a directory's or the file's own, in a sticky directory
// that everyone may write is followed only when its owner is the directory's
// owner or the process's user. The open never waits. Returns kNoFile, with
// `why` saying why, when the file cannot be opened, is no regular file (a
// FIFO, a terminal, a directory), is one of the process's own files, or its
// final name is, in any letter case, a name the process has looked up in
// that directory (remember_looked_up; nothing is created then).
FileHandle open_appending(const std::string& path, std::string& why);

// Why open_appending would fail for `path` now, or "" when it would open it;
// creates and changes nothing. A missing file is one the process may create
// in the directory that it would be in.
std::string appending_problem(const std::string& path);

// For tests: with false, create_replacement makes a named temporary file even
// where the file system offers unnamed ones.
void allow_unnamed_replacements(bool allowed);

#endif
