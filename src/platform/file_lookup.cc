#include "platform/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

std::string ascii_upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entry_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> find_entry_ignoring_case(const std::string& directory,
                                                    const std::string& name,
                                                    EntryKind kind) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::string wanted = ascii_lower(name);
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (ascii_lower(entry_name) != wanted) continue;
    if (kind == EntryKind::kDirectory &&
        !is_directory((directory.empty() ? "." : directory) + "/" + entry_name))
      continue;
    matches.push_back(entry_name);
  }
  ::closedir(dir);
  if (matches.empty()) return std::nullopt;
  const std::string lower = ascii_lower(name);
  const std::string upper = ascii_upper(name);
  for (const std::string& m : matches)
    if (m == lower) return m;
  for (const std::string& m : matches)
    if (m == upper) return m;
  std::string first = matches.front();
  for (const std::string& m : matches)
    if (m < first) first = m;
  return first;
}
