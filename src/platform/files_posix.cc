#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "platform/temporary_names.h"
#include "base/door_failure.h"

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for a path
constexpr int kMaxNameAttempts = 100;
constexpr int kRemovingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

bool g_unnamed_allowed = true;

// The fault inject_directory_fault asks for: the directory, by its device and
// inode, and the error; Error 0 is none.
struct DirectoryFault {
  dev_t Device = 0;
  ino_t Inode = 0;
  int Error = 0;
  bool Entries = false;
};
DirectoryFault g_directory_fault;

bool is_faulty_directory(int directory) {
  if (g_directory_fault.Error == 0) return false;
  struct stat st;
  return ::fstat(directory, &st) == 0 && st.st_dev == g_directory_fault.Device &&
         st.st_ino == g_directory_fault.Inode;
}

bool is_faulty_directory(const std::string& directory) {
  if (g_directory_fault.Error == 0) return false;
  struct stat st;
  return ::stat(directory.empty() ? "." : directory.c_str(), &st) == 0 &&
         st.st_dev == g_directory_fault.Device && st.st_ino == g_directory_fault.Inode;
}

// The run's own files, each held open: a file the run replaced is then
// unlinked but not freed, so no file made later (a new log) can get its inode
// number, and it is passed over as no longer one of the run's files. Where a
// file cannot be held, its identity alone is kept.
struct OwnFile {
  FileIdentity Identity;
  int Held = -1;
};
std::vector<OwnFile> g_own_files;

FileIdentity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool is_own_file(const struct stat& st) {
  const FileIdentity identity = identity_of(st);
  for (const OwnFile& own : g_own_files) {
    if (own.Identity != identity) continue;
    struct stat now;
    if (own.Held >= 0 && ::fstat(own.Held, &now) == 0 && now.st_nlink == 0) continue;
    return true;
  }
  return false;
}

bool is_remembered(const struct stat& st) {
  const FileIdentity identity = identity_of(st);
  return std::any_of(g_own_files.begin(), g_own_files.end(),
                     [&](const OwnFile& own) { return own.Identity == identity; });
}

// `descriptor` is open on the file; a copy of it is kept.
void remember_own_descriptor(int descriptor, const struct stat& st) {
  if (is_remembered(st)) return;
  g_own_files.push_back({identity_of(st), ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)});
}

#ifdef O_PATH
constexpr int kHoldFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kHoldFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
#endif

// `name` in `directory` is the file whose status is `st`.
void remember_own_entry(int directory, const std::string& name, const struct stat& st) {
  if (is_remembered(st)) return;
  int held = ::openat(directory, name.c_str(), kHoldFlags);
  struct stat now;
  if (held >= 0 && (::fstat(held, &now) != 0 || identity_of(now) != identity_of(st))) {
    ::close(held);
    held = -1;
  }
  g_own_files.push_back({identity_of(st), held});
}

// The names the run looked up in any letter case (or opened by name), each
// with its directory: a log by such a name would be read as the file looked
// for by a later run.
struct LookedUpName {
  FileIdentity Directory;
  std::string Name;  // as looked for
};
std::vector<LookedUpName> g_looked_up;

const LookedUpName* looked_up_in(int directory, const std::string& name) {
  struct stat st;
  if (::fstat(directory, &st) != 0) return nullptr;
  const std::string lower = ascii_lower(name);
  for (const LookedUpName& looked : g_looked_up)
    if (looked.Directory == identity_of(st) && ascii_lower(looked.Name) == lower) return &looked;
  return nullptr;
}

// "No such entry": the name, or a directory on its way, does not exist. A
// link that leads in a loop leads nowhere too.
bool is_no_such_entry(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

[[noreturn]] void fail(const std::string& what) {
  throw DoorFailure(what + ": " + std::strerror(errno));
}

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// ---- Named temporary files and the signals that end the process

// A temporary file's name, kept where a signal handler can reach it without
// allocating: the handler may only make async-signal-safe calls, so the name
// and its directory's descriptor are ready before the file exists.
struct PendingName {
  volatile sig_atomic_t Used = 0;
  int Directory = -1;
  char Name[512] = {};
};
PendingName g_pending[4];

extern "C" void remove_pending_and_end(int signal_number) {
  for (const PendingName& pending : g_pending)
    if (pending.Used) ::unlinkat(pending.Directory, pending.Name, 0);
  // The signal is held until the handler returns; it then ends the process
  // as it would have without the handler.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install_removing_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal_number : kRemovingSignals) {
    struct sigaction old_action;
    if (::sigaction(signal_number, nullptr, &old_action) != 0) continue;
    // A host that started the door with the signal ignored keeps it ignored.
    if (old_action.sa_handler != SIG_DFL) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = remove_pending_and_end;
    sigemptyset(&action.sa_mask);
    for (const int other : kRemovingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
}

// Holds the removing signals while a name appears or goes, so that a handler
// never sees a file without its pending name or a name without its file.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kRemovingSignals) sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Call with the signals held. Returns false when every slot is taken or the
// name does not fit.
bool add_pending(int directory, const std::string& name) {
  if (name.size() >= sizeof g_pending[0].Name) return false;
  for (PendingName& pending : g_pending) {
    if (pending.Used) continue;
    pending.Directory = directory;
    std::memcpy(pending.Name, name.c_str(), name.size() + 1);
    pending.Used = 1;
    return true;
  }
  return false;
}

// Call with the signals held.
void drop_pending(int directory, const std::string& name) {
  for (PendingName& pending : g_pending)
    if (pending.Used && pending.Directory == directory && name == pending.Name) pending.Used = 0;
}

// Every name of the open directory `dir`, "." and ".." left out; nothing when
// the system cannot read it to the end (errno then says why).
std::optional<std::vector<std::string>> read_entries(DIR* dir) {
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (errno == 0 && is_faulty_directory(::dirfd(dir))) errno = g_directory_fault.Error;
  if (errno != 0) return std::nullopt;
  return names;
}

std::string own_temporary_name(const std::string& target, int attempt) {
  return temporary_name(target, static_cast<std::uint32_t>(::getpid()), attempt);
}

// The path under which the process reaches an open file; linking it gives an
// unnamed file a name.
std::string descriptor_path(FileHandle file) {
  return "/proc/self/fd/" + std::to_string(file);
}

// ---- Creating the new file

// Ends the replacement for a rule of the door's own, which no system error text
// would explain.
[[noreturn]] void refuse_replacement(ReplacementFile& file, const std::string& what) {
  discard_replacement(file);
  throw DoorFailure(what);
}

[[noreturn]] void fail_replacement(ReplacementFile& file, const std::string& what) {
  refuse_replacement(file, what + ": " + std::strerror(errno));
}

// True when the link whose status is `link`, in the directory `directory`, is
// one the kernel's protected-symlink rule lets this process follow: a link in
// a sticky directory that everyone may write is followed only when its owner
// is the directory's owner or the process's own user. The door follows its
// display files' links itself, so it keeps that rule whatever the machine's
// setting, and another user's link in /tmp never leads it to a file of its own.
bool may_follow(int directory, const struct stat& link) {
  struct stat st;
  if (::fstat(directory, &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == st.st_uid || link.st_uid == ::geteuid();
}

// The message for a link that may_follow refuses; `link` is its path.
std::string refused_link_text(const std::string& link) {
  return link + " is a link in a sticky directory that everyone may write, owned by neither "
                "the directory's owner nor this user";
}

// Where a walk along a path stopped: a directory opened for reading, or -1
// with errno set; Refused names the link the rule refused (errno EACCES).
struct Walk {
  int Directory = -1;
  std::string Refused;
};

// Opens the directory `path` (relative to `base`, or absolute) for reading,
// one component at a time, so that every link on the way, a directory's too,
// is followed only as may_follow allows. `hops` counts the links followed
// along the whole way to a file, as the kernel counts them for one path.
// With `search_only`, a directory that may be searched but not read is
// reached too (open only for looking up names in it).
Walk walk_to_directory(int base, const std::string& path, int& hops, bool search_only = false) {
  Walk walk;
  const auto split_onto = [](std::vector<std::string>& todo, const std::string& text) {
    // The components of `text`, to be taken from the back, first one last.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('/', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) parts.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  const auto open_start = [](int from, bool absolute) {
    return ::openat(absolute ? AT_FDCWD : from, absolute ? "/" : ".",
                    O_PATH | O_DIRECTORY | O_CLOEXEC);
  };
  int current = open_start(base, !path.empty() && path.front() == '/');
  if (current < 0) return walk;
  std::vector<std::string> todo;
  split_onto(todo, path);
  std::string reached = !path.empty() && path.front() == '/' ? "/" : "";
  const auto give_up = [&](int error) {
    ::close(current);
    errno = error;
    return walk;
  };
  while (!todo.empty()) {
    const std::string name = std::move(todo.back());
    todo.pop_back();
    if (name == ".") continue;
    struct stat st;
    if (::fstatat(current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return give_up(errno);
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) return give_up(ELOOP);
      if (!may_follow(current, st)) {
        walk.Refused = join(reached, name);
        return give_up(EACCES);
      }
      std::string link(256, '\0');
      for (;;) {
        const ssize_t got = ::readlinkat(current, name.c_str(), link.data(), link.size());
        if (got < 0) return give_up(errno);
        if (static_cast<std::size_t>(got) < link.size()) {
          link.resize(static_cast<std::size_t>(got));
          break;
        }
        link.resize(link.size() * 2);
      }
      if (link.empty()) return give_up(ENOENT);
      if (link.front() == '/') {
        const int root = open_start(current, true);
        if (root < 0) return give_up(errno);
        ::close(current);
        current = root;
        reached = "/";
      }
      split_onto(todo, link);
      continue;
    }
    // O_NOFOLLOW: a link put there since the status was read is refused.
    const int next = ::openat(current, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return give_up(errno);
    ::close(current);
    current = next;
    reached = join(reached, name);
  }
  walk.Directory = ::openat(current, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (walk.Directory < 0 && errno == EACCES && search_only) {
    walk.Directory = current;
    return walk;
  }
  const int error = errno;
  ::close(current);
  errno = error;
  return walk;
}

// A file's place, reached by following links as may_follow allows: its
// directory (open for reading, or -1), that directory as a path and the name
// in it, which is no link.
struct Place {
  int Directory = -1;
  std::string DirectoryPath;
  std::string Name;
};

// What find_final_target found: the final target's status, or nothing when
// no entry exists and no link led there; or a Failure, with the system error
// that goes with it (Error, 0 when a rule of the door's own refused it).
struct FinalTarget {
  std::optional<struct stat> Status;
  std::string Failure;
  int Error = 0;
  bool Refused = false;  // the failure is a link the rule refuses
};

// Moves `place` to the directory `path` (relative to its Directory, or to the
// working directory while it has none, or absolute) as walk_to_directory
// reaches it. Returns a failure where the walk stops: at a link the rule
// refuses, or with `missing` where no directory can be opened there.
FinalTarget move_to_directory(Place& place, const std::string& path, int& hops,
                              const std::string& shown, const std::string& missing,
                              bool search_only = false) {
  const Walk walk =
      walk_to_directory(place.Directory < 0 ? AT_FDCWD : place.Directory, path, hops, search_only);
  if (!walk.Refused.empty()) {
    const std::string refused = place.Directory < 0 || walk.Refused.front() == '/'
                                    ? walk.Refused
                                    : join(place.DirectoryPath, walk.Refused);
    return {std::nullopt, shown + ": " + refused_link_text(refused), EACCES, true};
  }
  if (walk.Directory < 0) {
    const int error = errno;
    return {std::nullopt, error == ELOOP ? shown + ": too many links" : missing, error};
  }
  if (place.Directory >= 0) ::close(place.Directory);
  place.Directory = walk.Directory;
  place.DirectoryPath = path.front() == '/' || place.DirectoryPath.empty()
                            ? path
                            : join(place.DirectoryPath, path);
  return {};
}

// Opens `directory` (as move_to_directory does) and follows links from
// `name` in it to the final target, leaving `place` at it; every link on the
// way counts towards kMaxLinkHops. Messages start with `shown`. A link that
// leads to no entry fails, unless `to_new_file`: a file may then be made
// where it leads, as a file opened with O_CREAT through it would be. With
// `search_only`, directories that may be searched but not read are passed
// through (for a file that is only to be opened by name).
FinalTarget find_final_target(Place& place, const std::string& directory, const std::string& name,
                              const std::string& shown, bool to_new_file = false,
                              bool search_only = false) {
  int hops = 0;
  FinalTarget moved = move_to_directory(place, directory.empty() ? "." : directory, hops, shown,
                                        "cannot open the directory of " + shown, search_only);
  if (!moved.Failure.empty()) return moved;
  place.Name = name;
  for (bool followed = false;; followed = true) {
    const std::string here = join(place.DirectoryPath, place.Name);
    struct stat st;
    if (::fstatat(place.Directory, place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error == ENOENT && (!followed || to_new_file)) return {};
      if (error == ENOENT) return {std::nullopt, shown + ": the link leads nowhere", error};
      return {std::nullopt, shown + ": cannot read the status of " + here, error};
    }
    if (!S_ISLNK(st.st_mode)) return {st, "", 0};
    if (++hops > kMaxLinkHops) return {std::nullopt, shown + ": too many links", ELOOP};
    if (!may_follow(place.Directory, st))
      return {std::nullopt, shown + ": " + refused_link_text(here), EACCES, true};
    std::string link(256, '\0');
    for (;;) {
      const ssize_t got =
          ::readlinkat(place.Directory, place.Name.c_str(), link.data(), link.size());
      if (got < 0) return {std::nullopt, shown + ": cannot read the link", errno};
      if (static_cast<std::size_t>(got) < link.size()) {
        link.resize(static_cast<std::size_t>(got));
        break;
      }
      link.resize(link.size() * 2);
    }
    const std::size_t slash = link.rfind('/');
    const std::string base = slash == std::string::npos ? link : link.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
      return {std::nullopt, shown + ": the link leads to a directory", 0};
    if (slash != std::string::npos) {
      moved = move_to_directory(place, link.substr(0, slash + 1), hops, shown,
                                shown + ": the link leads into a missing directory", search_only);
      if (!moved.Failure.empty()) return moved;
    }
    place.Name = base;
  }
}

// Removes what runs killed by SIGKILL left of their new files for this target:
// regular files under a temporary name of it whose process no longer exists,
// not written to for over a minute. A link of such a name is never followed,
// and whatever cannot be removed stays.
void remove_stale_temporaries(ReplacementFile& file) {
  const int copy = ::fcntl(static_cast<int>(file.Directory), F_DUPFD_CLOEXEC, 0);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (dir == nullptr) {
    if (copy >= 0) ::close(copy);
    fail_replacement(file, "cannot read the directory " + file.DirectoryPath);
  }
  ::rewinddir(dir);
  const std::optional<std::vector<std::string>> names = read_entries(dir);
  const int error = errno;
  ::closedir(dir);
  errno = error;
  if (!names) fail_replacement(file, "cannot read the directory " + file.DirectoryPath);
  const time_t now = std::time(nullptr);
  for (const std::string& name : *names) {
    const pid_t pid = static_cast<pid_t>(process_of_temporary(name, file.TargetName));
    if (pid == 0) continue;
    struct stat st;
    if (::fstatat(static_cast<int>(file.Directory), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || now - st.st_mtime <= kStaleTemporarySeconds)
      continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(static_cast<int>(file.Directory), name.c_str(), 0);
  }
}

// An unnamed file in the directory, or kNoFile where the file system or the
// system refuses one (or could not name it later).
FileHandle create_unnamed(const ReplacementFile& file) {
  if (!g_unnamed_allowed) return kNoFile;
  const int created = ::openat(static_cast<int>(file.Directory), ".",
                               O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (created < 0) return kNoFile;
  struct stat st;
  if (::stat(descriptor_path(created).c_str(), &st) != 0) {
    ::close(created);
    return kNoFile;
  }
  return created;
}

void create_named(ReplacementFile& file) {
  install_removing_handlers();
  for (int attempt = 0;; ++attempt) {
    const std::string name = own_temporary_name(file.TargetName, attempt);
    SignalsHeld held;
    const int created = ::openat(static_cast<int>(file.Directory), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0) {
      file.File = created;
      file.TemporaryName = name;
      if (!add_pending(static_cast<int>(file.Directory), name)) {
        errno = ENAMETOOLONG;
        fail_replacement(file, file.Shown + ": its new file cannot be removed on a signal");
      }
      return;
    }
    if (errno != EEXIST || attempt == kMaxNameAttempts)
      fail_replacement(file, file.Shown + ": cannot create its new file in " + file.DirectoryPath);
  }
}

// Gives the new file the replaced file's owner, group and mode. Only root may
// give a file away, and a group only to one of the process's groups; where
// that is refused the file stays the process's own.
// EINVAL: an owner this user namespace cannot name.
bool refused(int error) { return error == EPERM || error == EINVAL; }

void keep_owner_and_mode(ReplacementFile& file, const struct stat& replaced) {
  const int descriptor = static_cast<int>(file.File);
  struct stat created;
  if (::fstat(descriptor, &created) != 0)
    fail_replacement(file, "cannot read the status of the new " + file.Shown);
  if (created.st_uid != replaced.st_uid || created.st_gid != replaced.st_gid) {
    if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
      if (!refused(errno)) fail_replacement(file, "cannot set the owner of the new " + file.Shown);
      if (created.st_gid != replaced.st_gid && ::fchown(descriptor, -1, replaced.st_gid) != 0 &&
          !refused(errno))
        fail_replacement(file, "cannot set the group of the new " + file.Shown);
    }
  }
  if (::fchmod(descriptor, replaced.st_mode & 07777) != 0)
    fail_replacement(file, "cannot set the permissions of the new " + file.Shown);
}

// Opens the directory of `name` and follows its links to the final target
// (the rules of create_replacement), leaving `file` at it. Returns the final
// target's status when it exists; it is then a regular file.
std::optional<struct stat> locate_target(ReplacementFile& file, const std::string& directory,
                                         const std::string& name) {
  file.Shown = join(directory, name);
  Place place;
  const FinalTarget found = find_final_target(place, directory, name, file.Shown);
  file.Directory = place.Directory;
  file.DirectoryPath = place.DirectoryPath;
  file.TargetName = place.Name;
  if (!found.Failure.empty()) {
    errno = found.Error;
    if (found.Error == 0) refuse_replacement(file, found.Failure);
    fail_replacement(file, found.Failure);
  }
  if (found.Status && !S_ISREG(found.Status->st_mode)) {
    refuse_replacement(file, file.Shown + ": " + join(file.DirectoryPath, file.TargetName) +
                               " is not a regular file (a directory, device, FIFO or socket), "
                               "so it is not replaced");
  }
  if (found.Status) remember_own_entry(place.Directory, place.Name, *found.Status);
  return found.Status;
}

// The place of the file at `path` as open_appending reaches it, and that
// file's status when it exists. Returns nothing, with `why` saying why and
// the place closed, where the path cannot be followed.
std::optional<std::optional<struct stat>> find_appending(const std::string& path, Place& place,
                                                         std::string& why) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const FinalTarget found = name.empty() ? FinalTarget{std::nullopt, path + ": no file name", 0}
                                         : find_final_target(place, directory, name, path, true);
  if (found.Failure.empty()) return found.Status;
  why = found.Error == 0 ? found.Failure : found.Failure + ": " + std::strerror(found.Error);
  if (place.Directory >= 0) ::close(place.Directory);
  place.Directory = -1;
  return std::nullopt;
}

const char kOwnFileText[] =
    " is one of the run's own files (a display file, vantrell.cfg or the door file)";

std::string looked_up_text(const LookedUpName& looked) {
  return ": the door looks for " + looked.Name +
         " there in any letter case (a display file, vantrell.cfg or the door file), so a log "
         "by that name would be read as it";
}

}  // namespace

// ---- Appending to a file

FileHandle open_appending(const std::string& path, std::string& why) {
  Place place;
  const std::optional<std::optional<struct stat>> found = find_appending(path, place, why);
  if (!found) return kNoFile;
  // A file of the run's own is named as that, whatever its name.
  const LookedUpName* looked = looked_up_in(place.Directory, place.Name);
  if (looked && !(*found && is_own_file(**found))) {
    why = path + looked_up_text(*looked);
    ::close(place.Directory);
    return kNoFile;
  }
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting;
  // O_NOCTTY: a terminal never becomes the process's controlling one;
  // O_NOFOLLOW: a link put there since it was looked at is not followed.
  constexpr int kFlags =
      O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
  const int descriptor = ::openat(place.Directory, place.Name.c_str(), kFlags, 0644);
  const int error = errno;
  ::close(place.Directory);
  if (descriptor < 0) {
    why = path + ": cannot open: " + std::strerror(error);
    return kNoFile;
  }
  struct stat st;
  if (::fstat(descriptor, &st) != 0)
    why = path + ": cannot read its status: " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = path + ": not a regular file (a device, FIFO or socket)";
  else if (is_own_file(st))
    why = path + kOwnFileText;
  else
    return descriptor;
  ::close(descriptor);
  return kNoFile;
}

std::string appending_problem(const std::string& path) {
  Place place;
  std::string why;
  const std::optional<std::optional<struct stat>> found = find_appending(path, place, why);
  if (!found) return why;
  const std::optional<struct stat>& st = *found;
  if (st && !S_ISREG(st->st_mode))
    why = path + ": not a regular file (a directory, device, FIFO or socket)";
  else if (st && is_own_file(*st))
    why = path + kOwnFileText;
  else if (const LookedUpName* looked = looked_up_in(place.Directory, place.Name))
    why = path + looked_up_text(*looked);
  else if (::faccessat(place.Directory, st ? place.Name.c_str() : ".", st ? W_OK : W_OK | X_OK,
                       AT_EACCESS) != 0)
    why = path + (st ? ": cannot be written: " : ": cannot be created in " + place.DirectoryPath +
                                                     ": ") +
          std::strerror(errno);
  ::close(place.Directory);
  return why;
}

// ---- The run's own files

void forget_own_files() {
  for (const OwnFile& own : g_own_files)
    if (own.Held >= 0) ::close(own.Held);
  g_own_files.clear();
  g_looked_up.clear();
}

void remember_looked_up(const std::string& directory, const std::string& name) {
  struct stat st;
  if (::stat(directory.empty() ? "." : directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  for (const LookedUpName& looked : g_looked_up)
    if (looked.Directory == identity_of(st) && looked.Name == name) return;
  g_looked_up.push_back({identity_of(st), name});
}

void remember_target(const std::string& directory, const std::string& name) {
  Place place;
  const FinalTarget found = find_final_target(place, directory, name, name);
  if (found.Failure.empty() && found.Status && S_ISREG(found.Status->st_mode))
    remember_own_entry(place.Directory, place.Name, *found.Status);
  if (place.Directory >= 0) ::close(place.Directory);
}

// ---- Reading an input file

FileHandle open_input_file(const std::string& path) {
  // The links on the way are followed as a display file's are: another
  // user's link in /tmp must never hand the door (root, say) a file of its
  // own to read, whose bytes then reach world-readable display files.
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends at a directory's own name names no file.
  if (name.empty() || name == "." || name == "..") throw DoorFailure(path + ": not a regular file");
  Place place;
  const FinalTarget found = find_final_target(place, directory, name, path, false, true);
  const auto give_up = [&](int error) {
    if (place.Directory >= 0) ::close(place.Directory);
    errno = error;
  };
  if (found.Refused) {
    give_up(EACCES);
    throw DoorFailure(found.Failure);
  }
  if (!found.Failure.empty() || !found.Status) {
    // The system's own words, as an open of the path would give them.
    give_up(found.Failure.empty() ? ENOENT : found.Error == 0 ? ENOENT : found.Error);
    fail(path + ": cannot open");
  }
  // Opening a FIFO without a writer, or some devices, would wait for ever.
  const int descriptor = ::openat(place.Directory, place.Name.c_str(),
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  give_up(errno);
  if (descriptor < 0) fail(path + ": cannot open");
  struct stat st;
  if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(descriptor);
    throw DoorFailure(path + ": not a regular file");
  }
  remember_own_descriptor(descriptor, st);
  remember_looked_up(directory, name);
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const std::string message = path + ": cannot set blocking reads: " + std::strerror(errno);
    ::close(descriptor);
    throw DoorFailure(message);
  }
  return descriptor;
}

std::ptrdiff_t read_file_block(FileHandle file, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(static_cast<int>(file), buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

void close_file(FileHandle file) {
  if (file != kNoFile) ::close(static_cast<int>(file));
}

// ---- Directories

std::string current_directory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) fail("cannot read the current directory");
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

void change_directory(const std::string& directory) {
  if (::chdir(directory.c_str()) != 0) fail(directory + ": cannot enter the directory");
}

bool may_create_in(const std::string& directory) {
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
  // The modes allow it; whether the file system does (a read-only mount,
  // /proc or /sys, where even root creates nothing) only a file made here
  // tells. It is removed at once.
  const std::string probe = join_path(directory, ".vantrell-check." + std::to_string(::getpid()));
  const int descriptor =
      ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return errno == EEXIST;
  ::close(descriptor);
  ::unlink(probe.c_str());
  return true;
}

std::optional<std::vector<std::string>> list_directory(const std::string& directory) {
  const std::string path = directory.empty() ? "." : directory;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    if (is_no_such_entry(errno)) return std::nullopt;
    fail(path + ": cannot read the directory");
  }
  const std::optional<std::vector<std::string>> names = read_entries(dir);
  const int error = errno;
  ::closedir(dir);
  errno = error;
  if (!names) fail(path + ": cannot read the directory");
  return names;
}

EntryType entry_type(const std::string& directory, const std::string& name) {
  struct stat st;
  if (g_directory_fault.Entries && is_faulty_directory(directory)) {
    errno = g_directory_fault.Error;
    return EntryType::kUnknown;
  }
  if (::stat(join(directory, name).c_str(), &st) != 0)
    return is_no_such_entry(errno) ? EntryType::kMissing : EntryType::kUnknown;
  if (S_ISREG(st.st_mode)) return EntryType::kRegular;
  if (S_ISDIR(st.st_mode)) return EntryType::kDirectory;
  return EntryType::kOther;
}

// ---- Replacing a file whole

ReplacementFile create_replacement(const std::string& directory, const std::string& name) {
  ReplacementFile file;
  const std::optional<struct stat> replaced = locate_target(file, directory, name);
  remove_stale_temporaries(file);
  // A file size limit (ulimit -f) then makes a write fail, as a full disk
  // does, instead of ending the process in the middle of a file.
  std::signal(SIGXFSZ, SIG_IGN);
  file.File = create_unnamed(file);
  if (file.File == kNoFile) create_named(file);
  if (replaced) keep_owner_and_mode(file, *replaced);
  return file;
}

void check_replacement_target(const std::string& directory, const std::string& name) {
  ReplacementFile file;
  locate_target(file, directory, name);
}

void write_replacement(ReplacementFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(file.File), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail_replacement(file, file.Shown + ": write failed");
    if (written == 0) {
      errno = ENOSPC;
      fail_replacement(file, file.Shown + ": write failed");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string close_replacement(ReplacementFile& file) {
  // The data must be on the disk before a name points at it, or a crash could
  // leave an empty file where the old one stood.
  if (::fsync(static_cast<int>(file.File)) != 0) fail_replacement(file, file.Shown + ": cannot flush");
  const std::string descriptor_name = descriptor_path(file.File);
  install_removing_handlers();
  SignalsHeld held;
  // The target may exist, and a link never replaces a name, so an unnamed
  // file gets a name of its own first and is then renamed over the target.
  // Only a SIGKILL between here and the rename can leave that name behind.
  for (int attempt = 0; file.TemporaryName.empty(); ++attempt) {
    const std::string name = own_temporary_name(file.TargetName, attempt);
    if (::linkat(AT_FDCWD, descriptor_name.c_str(), static_cast<int>(file.Directory),
                 name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.TemporaryName = name;
      if (!add_pending(static_cast<int>(file.Directory), name)) {
        errno = ENAMETOOLONG;
        fail_replacement(file, file.Shown + ": its new file cannot be removed on a signal");
      }
    } else if (errno != EEXIST || attempt == kMaxNameAttempts) {
      fail_replacement(file, file.Shown + ": cannot name its new file in " + file.DirectoryPath);
    }
  }
  struct stat st;
  if (::fstat(static_cast<int>(file.File), &st) == 0)
    remember_own_descriptor(static_cast<int>(file.File), st);
  const int descriptor = static_cast<int>(std::exchange(file.File, kNoFile));
  if (::close(descriptor) != 0) fail_replacement(file, file.Shown + ": cannot close");
  return join(file.DirectoryPath, file.TemporaryName);
}

void commit_replacement(ReplacementFile& file) {
  {
    // Someone may have put a FIFO or a device in the target's place since it
    // was created; rename would replace that too.
    struct stat st;
    if (::fstatat(static_cast<int>(file.Directory), file.TargetName.c_str(), &st,
                  AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode)) {
      refuse_replacement(file, file.Shown + ": the target is no longer a regular file");
    }
    SignalsHeld held;
    if (::renameat(static_cast<int>(file.Directory), file.TemporaryName.c_str(),
                   static_cast<int>(file.Directory), file.TargetName.c_str()) != 0)
      fail_replacement(file, file.Shown + ": cannot rename over the target");
    drop_pending(static_cast<int>(file.Directory), file.TemporaryName);
    file.TemporaryName.clear();
  }
  // The new name is on the disk only once the directory is: a power loss
  // right after the run could otherwise bring back the old file. The file is
  // in place by now, so a directory that cannot be flushed fails nothing.
  ::fsync(static_cast<int>(file.Directory));
  discard_replacement(file);
}

void discard_replacement(ReplacementFile& file) noexcept {
  const int saved_errno = errno;
  if (file.File != kNoFile) ::close(static_cast<int>(file.File));
  file.File = kNoFile;
  if (!file.TemporaryName.empty()) {
    SignalsHeld held;
    ::unlinkat(static_cast<int>(file.Directory), file.TemporaryName.c_str(), 0);
    drop_pending(static_cast<int>(file.Directory), file.TemporaryName);
    file.TemporaryName.clear();
  }
  if (file.Directory != kNoFile) ::close(static_cast<int>(file.Directory));
  file.Directory = kNoFile;
  errno = saved_errno;
}

void allow_unnamed_replacements(bool allowed) { g_unnamed_allowed = allowed; }

void inject_directory_fault(const std::string& directory, int error, bool entries_too) {
  g_directory_fault = DirectoryFault{};
  struct stat st;
  if (error == 0 || ::stat(directory.c_str(), &st) != 0) return;
  g_directory_fault = DirectoryFault{st.st_dev, st.st_ino, error, entries_too};
}
