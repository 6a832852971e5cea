#include "platform/system_names.h"

#include <windows.h>

#include <string_view>

#include "platform/wide_names_windows.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Windows opens the device for such a name in any directory, whatever follows
// its first dot, so a display file could never be written under it.
bool is_device_name(std::string_view component) {
  std::string base;
  for (char c : component.substr(0, component.find('.'))) base += upper(c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

std::string drive_start(char letter, bool absolute) {
  const char drive = upper(letter);
  if (absolute) return std::string(1, drive) + ":\\";
  // "C:" alone is the current directory of drive C, which the system keeps
  // for each drive.
  const wchar_t relative[] = {static_cast<wchar_t>(drive), L':', L'\0'};
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length;
  while ((length = ::GetFullPathNameW(relative, static_cast<DWORD>(buffer.size()), buffer.data(),
                                      nullptr)) >= buffer.size())
    buffer.resize(length + 1);
  if (length == 0) return std::string(1, drive) + ":\\";
  buffer.resize(length);
  return narrow_shown(buffer);
}

std::string dos_form_of(const std::string& directory) { return directory; }

bool native_paths_have_drives() { return true; }

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

char path_separator() { return '\\'; }

bool asks_for_help(const std::string& argument) { return argument == "/?"; }

PathStart native_path_start(std::string_view path) {
  const bool has_drive = path.size() >= 2 && path[1] == ':' &&
                         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (has_drive) {
    const bool absolute = path.size() > 2 && is_path_separator(path[2]);
    return {drive_start(path[0], absolute), absolute ? 3u : 2u};
  }
  if (path.size() >= 2 && is_path_separator(path[0]) && is_path_separator(path[1])) {
    // A share: "\\server\share\" is where it starts.
    std::size_t end = 2;
    for (int part = 0; part < 2; ++part) {
      while (end < path.size() && !is_path_separator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    std::string start(path.substr(0, end));
    if (!is_path_separator(start.back())) start += '\\';
    return {start, end};
  }
  if (!path.empty() && is_path_separator(path.front())) return {"\\", 1};
  return {".", 0};
}

std::string make_directory_command(const std::string& path) {
  const std::string shown = shown_path(path);
  if (shown.find_first_of(" &()^;,=!") == std::string::npos) return "mkdir " + shown;
  return "mkdir \"" + shown + "\"";
}
