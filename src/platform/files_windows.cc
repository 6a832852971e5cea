#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/temporary_names.h"
#include "platform/wide_names_windows.h"
#include "base/door_failure.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "" is the working directory; "C:" is drive C's current directory, so no
// separator goes after it.
std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (is_separator(directory.back()) || (directory.size() == 2 && directory[1] == ':'))
    return directory + name;
  return directory + "\\" + name;
}

HANDLE as_handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle as_file(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

// The system's own words for `error`, as its messages give them, with the
// number after them for a search.
std::string error_text(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L' ' || words.back() == L'.'))
    words.pop_back();
  const std::string number = "Windows error " + std::to_string(error);
  return words.empty() ? number : narrow_shown(words) + " (" + number + ")";
}

[[noreturn]] void fail(const std::string& what, DWORD error = ::GetLastError()) {
  throw DoorFailure(what + ": " + error_text(error));
}

// "No such entry": the name, or a directory on its way, does not exist, or
// the name is one no entry can have.
bool is_no_such_entry(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY || error == ERROR_BAD_PATHNAME;
}

// What looking for one entry found: the entry, nothing, or a failure of the
// system (Error) that says nothing about whether it exists.
struct Lookup {
  std::optional<WIN32_FIND_DATAW> Found;
  DWORD Error = ERROR_SUCCESS;
};

// The entry of exactly this name in `directory`, found by listing it, so that
// neither a short 8.3 alias nor a wildcard can stand for another entry.
Lookup find_exact(const std::string& directory, const std::string& name) {
  if (name.find_first_of("*?\\/:") != std::string::npos) return {};
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide(join(directory, name)).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return is_no_such_entry(error) ? Lookup{} : Lookup{std::nullopt, error};
  }
  ::FindClose(search);
  if (narrow(found.cFileName) != name) return {};
  return {found};
}

// Attributes of the final target of `path`, links followed; nothing when
// there is none, INVALID_FILE_ATTRIBUTES when the system cannot tell.
std::optional<DWORD> followed_attributes(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (is_no_such_entry(::GetLastError())) return std::nullopt;
    return INVALID_FILE_ATTRIBUTES;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!known) return INVALID_FILE_ATTRIBUTES;
  return information.dwFileAttributes;
}

// The final target of a symbolic link, as a full path without the "\\?\"
// the system puts before it.
std::string final_path(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail(path + ": the link leads nowhere");
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length;
  while ((length = ::GetFinalPathNameByHandleW(handle, buffer.data(),
                                               static_cast<DWORD>(buffer.size()),
                                               FILE_NAME_NORMALIZED)) >= buffer.size())
    buffer.resize(length + 1);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (length == 0) fail(path + ": cannot follow the link", error);
  buffer.resize(length);
  std::wstring_view shown = buffer;
  if (shown.substr(0, 8) == L"\\\\?\\UNC\\") {
    buffer = L"\\\\" + buffer.substr(8);
    shown = buffer;
  } else if (shown.substr(0, 4) == L"\\\\?\\") {
    shown.remove_prefix(4);
  }
  const std::optional<std::string> bytes = narrow(shown);
  if (!bytes) throw DoorFailure(path + ": the link leads to a name outside code page 437");
  return *bytes;
}

std::vector<FileIdentity> g_own_files;

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
              information.nFileIndexLow};
}

bool is_own_file(const BY_HANDLE_FILE_INFORMATION& information) {
  return std::find(g_own_files.begin(), g_own_files.end(), identity_of(information)) !=
         g_own_files.end();
}

void remember_own_file(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileInformationByHandle(file, &information) && !is_own_file(information))
    g_own_files.push_back(identity_of(information));
}

// The file at `path`, opened to read what it is (links followed), or
// INVALID_HANDLE_VALUE.
HANDLE open_to_look_at(const std::string& path) {
  return ::CreateFileW(wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Another node's host may hold the target open for a moment while it shows it
// to a caller; these errors are what that looks like.
bool held_by_another_process(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

constexpr auto kHeldTargetPatience = std::chrono::seconds(2);
constexpr auto kHeldTargetPause = std::chrono::milliseconds(50);

// The file is marked for deletion while it is written and while the door
// waits for a held target, so that a run ended at any moment (the host
// closing the console, a task manager's kill) takes it with it; the mark is
// lifted only to read it back and to put it in the target's place.
bool mark_for_deletion(HANDLE file, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// FILE_RENAME_INFO as the rename with flags takes it (Windows 10 1607 and
// later); older headers give the first field as a BOOLEAN.
struct RenameRequest {
  DWORD Flags;
  HANDLE RootDirectory;
  DWORD FileNameLength;  // in bytes
  WCHAR FileName[1];
};
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
// FileRenameInfoEx, which headers for older versions leave out.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Errors of a system that has no rename with flags (an older Windows, or
// wine).
bool rename_with_flags_unknown(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Renames the open `file` over `target` in one step: the target is there,
// old or new, at every moment. POSIX semantics let it replace a target that
// another process reads with delete sharing. Returns the system's error, or
// ERROR_SUCCESS; `with_flags` becomes false where the system lacks the rename
// with flags, and MoveFileExW (a rename with replacement too) does it then.
DWORD rename_over(HANDLE file, const std::wstring& temporary, const std::wstring& target,
                  bool& with_flags) {
  if (with_flags) {
    const std::size_t name_bytes = target.size() * sizeof(WCHAR);
    std::vector<std::uint8_t> buffer(sizeof(RenameRequest) + name_bytes);
    RenameRequest* request = reinterpret_cast<RenameRequest*>(buffer.data());
    request->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    request->RootDirectory = nullptr;
    request->FileNameLength = static_cast<DWORD>(name_bytes);
    std::copy(target.begin(), target.end(), request->FileName);
    if (::SetFileInformationByHandle(file, kFileRenameInfoEx, request,
                                     static_cast<DWORD>(buffer.size())))
      return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    if (!rename_with_flags_unknown(error)) return error;
    with_flags = false;
  }
  if (::MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ERROR_SUCCESS;
  return ::GetLastError();
}

// Gives the new file what a replaced file had besides its bytes: its
// attributes (but read-only, which would keep the new file from being
// removed) and its access list. What the system refuses stays the new file's
// own, as a replacement by ReplaceFileW with merge errors ignored would.
void keep_attributes_and_access(HANDLE file, const std::wstring& target) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = (attributes & kKept) != 0 ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  DWORD needed = 0;
  ::GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<std::uint8_t> descriptor(needed);
  if (::GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                         &needed))
    ::SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, descriptor.data());
}

// Removes the temporary files of `target` in `directory` that killed runs
// left: regular files under a temporary name of it that no process holds
// open. A run holds its new file open from the call that makes it to the
// rename that puts it in place, so that no other process may open it alone
// meanwhile (on a network share too, whose server keeps the sharing rules);
// a file that can be opened alone is one whose run has ended, at whatever
// moment it was killed, and it goes at once. A link or directory of such a
// name is never touched, and whatever cannot be removed stays.
void remove_stale_temporaries(const std::string& directory, const std::string& target,
                              const std::string& shown) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide(join(directory, "*")).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) fail(shown + ": cannot read the directory " + directory);
  std::vector<std::string> candidates;
  do {
    const std::optional<std::string> name = narrow(found.cFileName);
    if (!name || process_of_temporary(*name, target) == 0 ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    candidates.push_back(*name);
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) fail(shown + ": cannot read the directory " + directory, error);
  for (const std::string& name : candidates) {
    // No sharing: refused while any process has the file open, and while it
    // is marked for deletion already.
    const HANDLE alone = ::CreateFileW(wide(join(directory, name)).c_str(), DELETE, 0, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (alone == INVALID_HANDLE_VALUE) continue;
    mark_for_deletion(alone, true);
    ::CloseHandle(alone);
  }
}

}  // namespace

FileHandle open_input_file(const std::string& path) {
  // Other nodes may read, rewrite or replace the file meanwhile, as a host
  // on another node does with its own files.
  const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(path + ": cannot open");
  // A device (CON, COM1, a pipe) would wait for input; only a disk file is read.
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    throw DoorFailure(path + ": not a regular file");
  }
  remember_own_file(file);
  return as_file(file);
}

std::ptrdiff_t read_file_block(FileHandle file, char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  if (!::ReadFile(as_handle(file), buffer, wanted, &got, nullptr)) {
    errno = EIO;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

void close_file(FileHandle file) {
  if (file != kNoFile) ::CloseHandle(as_handle(file));
}

std::string current_directory() {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length;
  while ((length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data())) >=
         buffer.size())
    buffer.resize(length + 1);
  if (length == 0) fail("cannot read the current directory");
  buffer.resize(length);
  // Only its length matters to the door: relative names are looked up from
  // ".", so a character outside code page 437 may be shown as "?".
  return narrow_shown(buffer);
}

void change_directory(const std::string& directory) {
  if (!::SetCurrentDirectoryW(wide(directory).c_str()))
    fail(directory + ": cannot enter the directory");
}

bool may_create_in(const std::string&) { return true; }

std::optional<std::vector<std::string>> list_directory(const std::string& directory) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide(join(directory, "*")).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    if (is_no_such_entry(error)) return std::nullopt;
    fail((directory.empty() ? "." : directory) + ": cannot read the directory", error);
  }
  std::vector<std::string> names;
  do {
    const std::optional<std::string> name = narrow(found.cFileName);
    if (name && *name != "." && *name != "..") names.push_back(*name);
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES)
    fail((directory.empty() ? "." : directory) + ": cannot read the directory", error);
  return names;
}

EntryType entry_type(const std::string& directory, const std::string& name) {
  // A whole path may come as the name, with no directory.
  if (directory.empty()) {
    std::size_t cut = name.size();
    while (cut > 0 && !is_separator(name[cut - 1])) --cut;
    if (cut == 0 && name.size() >= 2 && name[1] == ':') cut = 2;
    if (cut > 0 && cut < name.size()) return entry_type(name.substr(0, cut), name.substr(cut));
  }
  // A root ("C:/", "/"), a drive's current directory ("C:"), "." and ".." are
  // no entries that a listing could show under another name.
  if (name.empty() || name == "." || name == ".." || is_separator(name.back()) ||
      (directory.empty() && name.size() == 2 && name[1] == ':')) {
    const DWORD attributes = ::GetFileAttributesW(wide(join(directory, name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return is_no_such_entry(::GetLastError()) ? EntryType::kMissing : EntryType::kUnknown;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::kDirectory
                                                        : EntryType::kMissing;
  }
  const Lookup lookup = find_exact(directory, name);
  if (lookup.Error != ERROR_SUCCESS) {
    ::SetLastError(lookup.Error);
    return EntryType::kUnknown;
  }
  if (!lookup.Found) return EntryType::kMissing;
  DWORD attributes = lookup.Found->dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::optional<DWORD> followed = followed_attributes(join(directory, name));
    if (!followed) return EntryType::kMissing;
    if (*followed == INVALID_FILE_ATTRIBUTES) return EntryType::kUnknown;
    attributes = *followed;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryType::kOther;
  return EntryType::kRegular;
}

namespace {

// Follows `name` in `directory` to the final target (the rules of
// create_replacement), leaving `file` at it.
void locate_target(ReplacementFile& file, const std::string& directory, const std::string& name) {
  file.Shown = join(directory, name);
  file.DirectoryPath = directory;
  file.TargetName = name;

  // A symbolic link is followed to its final target, which is the file
  // replaced; the link stays as it is.
  const Lookup lookup = find_exact(directory, name);
  if (lookup.Error != ERROR_SUCCESS) fail(file.Shown + ": cannot look for it", lookup.Error);
  DWORD attributes = lookup.Found ? lookup.Found->dwFileAttributes : INVALID_FILE_ATTRIBUTES;
  if (lookup.Found && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::string target = final_path(file.Shown);
    std::size_t cut = target.size();
    while (cut > 0 && !is_separator(target[cut - 1])) --cut;
    file.DirectoryPath = target.substr(0, cut);
    file.TargetName = target.substr(cut);
    attributes = followed_attributes(file.Shown).value_or(INVALID_FILE_ATTRIBUTES);
    if (attributes == INVALID_FILE_ATTRIBUTES) fail(file.Shown + ": cannot follow the link");
  }
  // A directory in the target's place is no display file: it is never moved
  // aside or replaced.
  if (lookup.Found &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    throw DoorFailure(file.Shown +
                      ": not a regular file (a directory or a device), so it is not replaced");
  if (lookup.Found) {
    const HANDLE target = open_to_look_at(join(file.DirectoryPath, file.TargetName));
    if (target != INVALID_HANDLE_VALUE) {
      remember_own_file(target);
      ::CloseHandle(target);
    }
  }
}

}  // namespace

void check_replacement_target(const std::string& directory, const std::string& name) {
  ReplacementFile file;
  locate_target(file, directory, name);
}

ReplacementFile create_replacement(const std::string& directory, const std::string& name) {
  ReplacementFile file;
  locate_target(file, directory, name);
  remove_stale_temporaries(file.DirectoryPath, file.TargetName, file.Shown);

  // Shared for reading, so that the complete file can be read back by name
  // before it is put in place, and for deletion, so that it can be renamed
  // by name where the system lacks the rename with flags.
  const std::uint32_t process = ::GetCurrentProcessId();
  for (int attempt = 0; file.File == kNoFile; ++attempt) {
    const std::string candidate = temporary_name(file.TargetName, process, attempt);
    const HANDLE created = ::CreateFileW(
        wide(join(file.DirectoryPath, candidate)).c_str(),
        GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      file.File = as_file(created);
      file.TemporaryName = candidate;
    } else if (const DWORD error = ::GetLastError();
               (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      fail(file.Shown + ": cannot create its new file in " + file.DirectoryPath, error);
    }
  }
  if (!mark_for_deletion(as_handle(file.File), true)) {
    const DWORD error = ::GetLastError();
    discard_replacement(file);
    fail(file.Shown + ": cannot mark the new file for deletion", error);
  }
  return file;
}

void write_replacement(ReplacementFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (!::WriteFile(as_handle(file.File), bytes.data(), piece, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      discard_replacement(file);
      fail(file.Shown + ": write failed", error);
    }
    if (written == 0) {
      discard_replacement(file);
      fail(file.Shown + ": write failed", ERROR_DISK_FULL);
    }
    bytes.remove_prefix(written);
  }
}

std::string close_replacement(ReplacementFile& file) {
  // The data must be on the disk before the new file takes the target's
  // place, or a crash could leave an empty file where the old one stood.
  const HANDLE handle = as_handle(file.File);
  if (!::FlushFileBuffers(handle)) {
    const DWORD error = ::GetLastError();
    discard_replacement(file);
    fail(file.Shown + ": cannot flush", error);
  }
  keep_attributes_and_access(handle, wide(join(file.DirectoryPath, file.TargetName)));
  remember_own_file(handle);
  // Unmarked, it can be opened by name; the handle stays open until the
  // file is in place, so that it is renamed as the file it is. Only a kill
  // between here and the rename can leave it, for a later run to remove.
  if (!mark_for_deletion(handle, false)) {
    const DWORD error = ::GetLastError();
    discard_replacement(file);
    fail(file.Shown + ": cannot keep the new file", error);
  }
  return join(file.DirectoryPath, file.TemporaryName);
}

void commit_replacement(ReplacementFile& file) {
  const HANDLE handle = as_handle(file.File);
  const std::wstring target = wide(join(file.DirectoryPath, file.TargetName));
  const std::wstring temporary = wide(join(file.DirectoryPath, file.TemporaryName));
  const auto give_up_at = std::chrono::steady_clock::now() + kHeldTargetPatience;
  bool with_flags = true;
  for (;;) {
    const DWORD error = rename_over(handle, temporary, target, with_flags);
    if (error == ERROR_SUCCESS) {
      file.TemporaryName.clear();
      file.File = kNoFile;
      ::CloseHandle(handle);
      return;
    }
    if (!held_by_another_process(error) || std::chrono::steady_clock::now() >= give_up_at) {
      discard_replacement(file);
      fail(file.Shown + ": cannot replace the target", error);
    }
    // Marked while it waits: a run ended now leaves nothing.
    mark_for_deletion(handle, true);
    std::this_thread::sleep_for(kHeldTargetPause);
    mark_for_deletion(handle, false);
  }
}

void discard_replacement(ReplacementFile& file) noexcept {
  // An open new file is marked and goes when it is closed; one that could not
  // be marked is deleted by name.
  if (file.File != kNoFile) {
    mark_for_deletion(as_handle(file.File), true);
    ::CloseHandle(as_handle(file.File));
  }
  file.File = kNoFile;
  if (!file.TemporaryName.empty())
    ::DeleteFileW(wide(join(file.DirectoryPath, file.TemporaryName)).c_str());
  file.TemporaryName.clear();
}

namespace {

// The names the run looked up or opened, each as its full path in ASCII lower
// case with the name as looked for: a log made under such a name would be
// read as that file by a later run.
struct LookedUpName {
  std::wstring FullPath;
  std::string Name;
};
std::vector<LookedUpName> g_looked_up;

std::wstring full_lower_path(const std::string& path) {
  const std::wstring given = wide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size =
        ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) return L"";
    if (size < full.size()) {
      full.resize(size);
      break;
    }
    full.resize(size);
  }
  for (wchar_t& c : full)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return full;
}

const LookedUpName* looked_up_as(const std::string& path) {
  const std::wstring full = full_lower_path(path);
  if (full.empty()) return nullptr;
  for (const LookedUpName& looked : g_looked_up)
    if (looked.FullPath == full) return &looked;
  return nullptr;
}

std::string looked_up_text(const LookedUpName& looked) {
  return ": the door looks for " + looked.Name +
         " there in any letter case (a display file, vantrell.cfg or the door file), so a log "
         "by that name would be read as it";
}

}  // namespace

void forget_own_files() {
  g_own_files.clear();
  g_looked_up.clear();
}

void remember_looked_up(const std::string& directory, const std::string& name) {
  const std::wstring full = full_lower_path(join(directory, name));
  if (full.empty()) return;
  for (const LookedUpName& looked : g_looked_up)
    if (looked.FullPath == full) return;
  g_looked_up.push_back({full, name});
}

void remember_target(const std::string& directory, const std::string& name) {
  const HANDLE target = open_to_look_at(join(directory, name));
  if (target == INVALID_HANDLE_VALUE) return;
  if (::GetFileType(target) == FILE_TYPE_DISK) remember_own_file(target);
  ::CloseHandle(target);
}

FileHandle open_appending(const std::string& path, std::string& why) {
  // A name the door looks for is never made a log; an existing file by that
  // name that is one of the run's own is named as that below.
  const LookedUpName* looked = looked_up_as(path);
  // FILE_APPEND_DATA alone: every write goes to the end of the file as one
  // piece, whatever another node appends meanwhile.
  const HANDLE file = ::CreateFileW(wide(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, looked ? OPEN_EXISTING : OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && looked) {
    why = path + looked_up_text(*looked);
    return kNoFile;
  }
  if (file == INVALID_HANDLE_VALUE) {
    why = path + ": cannot open: " + error_text(::GetLastError());
    return kNoFile;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    why = path + ": not a regular file";
  else if (is_own_file(information))
    why = path + " is one of the run's own files (a display file, vantrell.cfg or the door file)";
  else if (looked)
    why = path + looked_up_text(*looked);
  else
    return as_file(file);
  ::CloseHandle(file);
  return kNoFile;
}

std::string appending_problem(const std::string& path) {
  const HANDLE file = ::CreateFileW(wide(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const LookedUpName* looked = looked_up_as(path);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return path + ": cannot open: " + error_text(error);
    if (looked) return path + looked_up_text(*looked);
    // Whether a new file may be made there, only making one would tell.
    std::size_t cut = path.size();
    while (cut > 0 && !is_separator(path[cut - 1])) --cut;
    const std::string directory = path.substr(0, cut);
    const DWORD attributes =
        ::GetFileAttributesW(wide(directory.empty() ? "." : directory).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return path + ": no directory " + directory + " to create it in";
    return "";
  }
  BY_HANDLE_FILE_INFORMATION information;
  std::string why;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    why = path + ": not a regular file";
  else if (is_own_file(information))
    why = path + " is one of the run's own files (a display file, vantrell.cfg or the door file)";
  else if (looked)
    why = path + looked_up_text(*looked);
  ::CloseHandle(file);
  return why;
}

// Windows has no unnamed files: the new file always has a name, marked for
// deletion until it is complete.
void allow_unnamed_replacements(bool) {}

// Windows tests make no directory faults.
void inject_directory_fault(const std::string&, int, bool) {}
