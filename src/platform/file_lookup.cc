#include "platform/file_lookup.h"

#include <vector>

#include "platform/files.h"
#include "base/door_failure.h"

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
  return entry_type("", path) == EntryType::kDirectory;
}

bool entry_exists(const std::string& path) {
  if (entry_type("", path) != EntryType::kMissing) return true;
  // A symbolic link that leads nowhere is still an entry: it is listed.
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::optional<std::vector<std::string>> entries = list_directory(directory);
  if (!entries) return false;
  for (const std::string& entry : *entries)
    if (entry == name) return true;
  return false;
}

std::optional<std::string> find_entry_ignoring_case(const std::string& directory,
                                                    const std::string& name,
                                                    EntryKind kind) {
  if (kind == EntryKind::kAny) remember_looked_up(directory, name);
  const std::optional<std::vector<std::string>> names =
      list_directory(directory.empty() ? "." : directory);
  if (!names) return std::nullopt;
  const std::string lower = ascii_lower(name);
  const std::string upper = ascii_upper(name);
  std::vector<std::string> matches;
  std::vector<std::string> regular_matches;
  for (const std::string& entry_name : *names) {
    if (ascii_lower(entry_name) != lower) continue;
    const EntryType type = entry_type(directory.empty() ? "." : directory, entry_name);
    // An entry the system cannot tell about may be the one asked for: taking
    // it as missing would put a second file beside it.
    if (type == EntryType::kUnknown)
      throw DoorFailure(entry_name + " in " + (directory.empty() ? "." : directory) +
                        ": the system cannot tell what it is");
    if (kind == EntryKind::kDirectory && type != EntryType::kDirectory) continue;
    matches.push_back(entry_name);
    if (type == EntryType::kRegular) regular_matches.push_back(entry_name);
  }
  // A directory or a FIFO that happens to share the name of a file in
  // another case would otherwise hide the file.
  if (!regular_matches.empty()) matches = std::move(regular_matches);
  if (matches.empty()) return std::nullopt;
  for (const std::string& m : matches)
    if (m == lower) return m;
  for (const std::string& m : matches)
    if (m == upper) return m;
  std::string first = matches.front();
  for (const std::string& m : matches)
    if (m < first) first = m;
  return first;
}
