#include "display/output_name.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/file_lookup.h"
#include "run/door_failure.h"

namespace {

constexpr std::size_t kMaxBaseChars = 8;
constexpr std::size_t kMaxExtensionChars = 3;
constexpr std::size_t kMaxDosPathChars = 129;
constexpr std::string_view kRefusedCharacters = "\"+,;<=>[]|*?";  // a colon has its own rule

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_control(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The name as it goes into a failure message: control bytes as \xNN, so the
// message stays one readable line.
std::string shown(std::string_view name) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : name) {
    if (is_control(c)) {
      const unsigned char byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

[[noreturn]] void refuse(const ByteText& name, const std::string& rule) {
  throw DoorFailure("display file name " + shown(name) + " refused: " + rule);
}

void check_characters(const ByteText& name) {
  const bool has_drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (is_control(c)) {
      refuse(name, "it holds the control byte " + shown(std::string(1, c)));
    } else if (c == ':') {
      if (!(has_drive && i == 1))
        refuse(name, "a colon may only follow a drive letter at the start");
    } else if (kRefusedCharacters.find(c) != std::string_view::npos) {
      refuse(name, std::string("a DOS name may not hold the character ") + c);
    }
  }
}

// One component, already in capitals, under the eight-plus-three rules.
// A trailing dot with nothing after it is dropped: DOS reads "ABC." as "ABC".
std::string fit_component(const ByteText& name, const std::string& component) {
  const std::size_t dot = component.find('.');
  std::string base = component.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : component.substr(dot + 1);
  if (extension.find('.') != std::string::npos)
    refuse(name, "the component \"" + component + "\" holds more than one dot");
  if (base.size() > kMaxBaseChars) {
    // The dot put before the ninth character would be a second dot.
    if (dot != std::string::npos)
      refuse(name, "the component \"" + component +
                       "\" has more than eight characters before its dot");
    extension = base.substr(kMaxBaseChars);
    base.resize(kMaxBaseChars);
  }
  if (extension.size() > kMaxExtensionChars) extension.resize(kMaxExtensionChars);
  return extension.empty() ? base : base + "." + extension;
}

// The host counts the path a DOS program would see: drive, colon, backslash,
// the current directory for a relative name, then the name.
std::size_t dos_path_length(bool absolute, std::size_t name_length,
                            const std::string& current_directory) {
  if (absolute) return 2 + name_length;  // "C:" and the name with its leading "\"
  std::string_view directory = current_directory;
  while (!directory.empty() && directory.front() == '/') directory.remove_prefix(1);
  while (!directory.empty() && directory.back() == '/') directory.remove_suffix(1);
  const std::size_t prefix = directory.empty() ? 3 : 3 + directory.size() + 1;
  return prefix + name_length;
}

// A --drive directory may end in "/" as given; the path gets no second one.
std::string join(const std::string& directory, const std::string& entry) {
  return !directory.empty() && directory.back() == '/' ? directory + entry
                                                       : directory + "/" + entry;
}

std::string current_directory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw DoorFailure("cannot read the current directory");
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

}  // namespace

DosName apply_name_rules(const ByteText& name, const std::string& current_directory,
                         const DriveMap& drives) {
  check_characters(name);
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);

  DosName result;
  result.Absolute = !rest.empty() && is_separator(rest.front());
  if (result.Absolute) rest.remove_prefix(1);

  // The name after the changes, with "\" between components, for the length.
  std::string dos_form = result.Absolute ? "\\" : "";
  for (;;) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string component = ascii_upper(std::string(rest.substr(0, end)));
    const bool last = end == rest.size();
    if (component.empty())
      refuse(name, last ? "it does not end in a file name"
                        : "it holds an empty component (two separators in a row)");
    if (component == ".") {
      // "." is the directory it stands in, as on DOS; it is no file name.
      if (last) refuse(name, "it ends in \".\", a directory and not a file");
      dos_form += ".\\";
    } else {
      const std::string fitted = fit_component(name, component);
      result.Components.push_back(fitted);
      dos_form += fitted;
      if (!last) dos_form += '\\';
    }
    if (last) break;
    rest.remove_prefix(end + 1);
  }

  // A mapped drive has no current directory of its own here: its name counts
  // from the drive's root, "C:\" and the name.
  const std::size_t length =
      !mapped_drive(name, drives).empty()
          ? 2 + (result.Absolute ? 0 : 1) + dos_form.size()
          : dos_path_length(result.Absolute, dos_form.size(), current_directory);
  if (length > kMaxDosPathChars)
    refuse(name, "its full DOS path has " + std::to_string(length) +
                     " characters, more than 129");
  return result;
}

std::string mapped_drive(const ByteText& name, const DriveMap& drives) {
  if (name.size() < 2 || !is_ascii_letter(name[0]) || name[1] != ':') return "";
  return drives[ascii_upper(name.substr(0, 1))[0] - 'A'];
}

PosixTarget map_to_posix(const DosName& name, const std::string& root) {
  if (name.Components.empty()) throw DoorFailure("display file name without a file component");
  std::string directory = !root.empty() ? root : name.Absolute ? "/" : ".";
  for (std::size_t i = 0; i + 1 < name.Components.size(); ++i) {
    const std::optional<std::string> found =
        find_entry_ignoring_case(directory, name.Components[i], EntryKind::kDirectory);
    if (!found)
      throw DoorFailure("display file directory \"" + name.Components[i] + "\" not found in \"" +
                        directory + "\"");
    directory = join(directory, *found);
  }
  const std::string& file = name.Components.back();
  const std::optional<std::string> existing =
      find_entry_ignoring_case(directory, file, EntryKind::kAny);
  return PosixTarget{directory, existing ? *existing : file};
}

bool is_native_name(const ByteText& name, NameRule rule) {
  if (rule != NameRule::kNative) return false;
  const bool has_drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  return !has_drive && name.find('\\') == ByteText::npos;
}

PosixTarget map_native_name(const ByteText& name) {
  if (name.find('\0') != ByteText::npos)
    refuse(name, "a path of this system cannot hold a NUL byte");
  std::vector<std::string> components;
  std::string_view rest = name;
  const bool absolute = !rest.empty() && rest.front() == '/';
  for (;;) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find('/'), rest.size());
    if (end == 0) break;
    components.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  // A run of "/" at the end leaves no file name.
  if (components.empty() || (!name.empty() && name.back() == '/'))
    refuse(name, "it does not end in a file name");

  std::string directory = absolute ? "/" : ".";
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const std::string& component = components[i];
    if (component == ".") continue;
    if (component == ".." || is_directory(join(directory, component))) {
      directory = join(directory, component);
      continue;
    }
    const std::optional<std::string> found =
        find_entry_ignoring_case(directory, component, EntryKind::kDirectory);
    if (!found)
      throw DoorFailure("display file directory \"" + component + "\" not found in \"" +
                        directory + "\"");
    directory = join(directory, *found);
  }
  const std::string& file = components.back();
  if (entry_exists(join(directory, file))) return PosixTarget{directory, file};
  const std::optional<std::string> existing =
      find_entry_ignoring_case(directory, file, EntryKind::kAny);
  return PosixTarget{directory, existing ? *existing : file};
}

PosixTarget resolve_output_name(const ByteText& name, const NameMapping& mapping) {
  if (is_native_name(name, mapping.Names)) return map_native_name(name);
  return map_to_posix(apply_name_rules(name, current_directory(), mapping.Drives),
                      mapped_drive(name, mapping.Drives));
}
