#include "platform/files.h"

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/wide_names_windows.h"
#include "run/door_failure.h"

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

// The entry of exactly this name in `directory`, found by listing it, so that
// neither a short 8.3 alias nor a wildcard can stand for another entry.
std::optional<WIN32_FIND_DATAW> find_exact(const std::string& directory, const std::string& name) {
  if (name.find_first_of("*?\\/:") != std::string::npos) return std::nullopt;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide(join(directory, name)).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  ::FindClose(search);
  if (narrow(found.cFileName) != name) return std::nullopt;
  return found;
}

// Attributes of the final target of `path`, links followed; nothing when
// there is none.
std::optional<DWORD> followed_attributes(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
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

// Another node's host may hold the target open for a moment while it shows it
// to a caller; these errors are what that looks like.
bool held_by_another_process(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

constexpr auto kHeldTargetPatience = std::chrono::seconds(2);
constexpr auto kHeldTargetPause = std::chrono::milliseconds(50);

// The file is marked for deletion while it is written, so that a run ended at
// any moment (the host closing the console, a task manager's kill) takes it
// with it; the mark is lifted only once it is complete.
bool mark_for_deletion(HANDLE file, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Puts `temporary` in the place of `target`; returns the system's error, or
// ERROR_SUCCESS.
DWORD put_in_place(const std::wstring& temporary, const std::wstring& target) {
  if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Whether another process holds the target is asked first, so that
    // ReplaceFileW does not start on a file it cannot remove (some versions
    // leave a backup copy behind when they fail half-way).
    const HANDLE probe = ::CreateFileW(target.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) return error;
    } else {
      ::CloseHandle(probe);
      // ReplaceFileW keeps the target's attributes, access rights and name.
      if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return ERROR_SUCCESS;
      const DWORD error = ::GetLastError();
      // Otherwise the target is gone (removed without the new file taking its
      // place, or by someone else meanwhile), and the new file is moved in.
      if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_FILE_NOT_FOUND) return error;
    }
  }
  if (::MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ERROR_SUCCESS;
  return ::GetLastError();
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
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::optional<std::string> name = narrow(found.cFileName);
    if (name && *name != "." && *name != "..") names.push_back(*name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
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
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? EntryType::kDirectory
               : EntryType::kMissing;
  }
  const std::optional<WIN32_FIND_DATAW> found = find_exact(directory, name);
  if (!found) return EntryType::kMissing;
  DWORD attributes = found->dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::optional<DWORD> followed = followed_attributes(join(directory, name));
    if (!followed) return EntryType::kMissing;
    attributes = *followed;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryType::kOther;
  return EntryType::kRegular;
}

ReplacementFile create_replacement(const std::string& directory, const std::string& name) {
  ReplacementFile file;
  file.Shown = join(directory, name);
  file.DirectoryPath = directory;
  file.TargetName = name;

  // A symbolic link is followed to its final target, which is the file
  // replaced; the link stays as it is.
  if (const std::optional<WIN32_FIND_DATAW> found = find_exact(directory, name);
      found && (found->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::string target = final_path(file.Shown);
    std::size_t cut = target.size();
    while (cut > 0 && !is_separator(target[cut - 1])) --cut;
    file.DirectoryPath = target.substr(0, cut);
    file.TargetName = target.substr(cut);
  }

  const std::string stem = "." + file.TargetName + "." + std::to_string(::GetCurrentProcessId());
  for (int attempt = 0; file.File == kNoFile; ++attempt) {
    const std::string candidate = stem + (attempt == 0 ? "" : "." + std::to_string(attempt));
    const HANDLE created = ::CreateFileW(wide(join(file.DirectoryPath, candidate)).c_str(),
                                         GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (!mark_for_deletion(handle, false)) {
    const DWORD error = ::GetLastError();
    discard_replacement(file);
    fail(file.Shown + ": cannot keep the new file", error);
  }
  file.File = kNoFile;
  if (!::CloseHandle(handle)) {
    const DWORD error = ::GetLastError();
    discard_replacement(file);
    fail(file.Shown + ": cannot close", error);
  }
  return join(file.DirectoryPath, file.TemporaryName);
}

void commit_replacement(ReplacementFile& file) {
  const std::wstring target = wide(join(file.DirectoryPath, file.TargetName));
  const std::wstring temporary = wide(join(file.DirectoryPath, file.TemporaryName));
  const auto give_up_at = std::chrono::steady_clock::now() + kHeldTargetPatience;
  for (;;) {
    const DWORD error = put_in_place(temporary, target);
    if (error == ERROR_SUCCESS) {
      file.TemporaryName.clear();
      return;
    }
    if (!held_by_another_process(error) || std::chrono::steady_clock::now() >= give_up_at) {
      discard_replacement(file);
      fail(file.Shown + ": cannot replace the target", error);
    }
    std::this_thread::sleep_for(kHeldTargetPause);
  }
}

void discard_replacement(ReplacementFile& file) noexcept {
  // While it is open the new file is marked and goes when it is closed; once
  // closed it is deleted by name.
  if (file.File != kNoFile) ::CloseHandle(as_handle(file.File));
  file.File = kNoFile;
  if (!file.TemporaryName.empty())
    ::DeleteFileW(wide(join(file.DirectoryPath, file.TemporaryName)).c_str());
  file.TemporaryName.clear();
}

// Windows has no unnamed files: the new file always has a name, marked for
// deletion until it is complete.
void allow_unnamed_replacements(bool) {}
