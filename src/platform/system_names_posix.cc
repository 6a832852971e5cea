#include "platform/system_names.h"

bool is_device_name(std::string_view) { return false; }

std::string drive_start(char, bool) { return ""; }

std::string dos_form_of(const std::string& directory) {
  // Only the outer slashes are trimmed: "/srv//bbs/" becomes "C:\srv\\bbs", with the inner pair
  // kept.
  std::string_view rest = directory;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string form = "C:\\";
  for (char c : rest) form += c == '/' ? '\\' : c;
  return form;
}

bool native_paths_have_drives() { return false; }

bool is_path_separator(char c) { return c == '/'; }

char path_separator() { return '/'; }

bool asks_for_help(const std::string&) { return false; }

PathStart native_path_start(std::string_view path) {
  if (!path.empty() && path.front() == '/') return {"/", 1};
  return {".", 0};
}

std::string make_directory_command(const std::string& path) {
  bool plain = !path.empty();
  for (char c : path)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("/._-+,:@%").find(c) != std::string_view::npos);
  if (plain) return "mkdir -p " + path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "mkdir -p " + quoted + "'";
}
