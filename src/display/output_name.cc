#include "display/output_name.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_lookup.h"
#include "platform/files.h"
#include "platform/system_names.h"
#include "base/control_bytes.h"
#include "base/door_failure.h"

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

// The name as it goes into a failure message, quoted and on one line.
std::string shown(std::string_view name) { return "\"" + escape_control_bytes(name) + "\""; }

[[noreturn]] void refuse(const ByteText& name, const std::string& rule) {
  throw DoorFailure("display file name " + shown(name) + " refused: " + rule);
}

// The failure for the directory `missing[0]` that `directory` lacks: both
// named by absolute paths, with the command that makes it and the rest of
// `missing` below it, so that one pass of the sysop mends the name.
[[noreturn]] void missing_directory(const std::string& directory,
                                    const std::vector<std::string>& missing) {
  std::string place = directory;
  if (native_path_start(directory).Length == 0) {
    try {
      const std::string here = current_directory();
      if (place == ".")
        place = here;
      else
        place = join_path(here, place.size() > 2 && place[0] == '.' && is_path_separator(place[1])
                                    ? place.substr(2)
                                    : place);
    } catch (const DoorFailure&) {
    }
  }
  std::string path = place;
  for (const std::string& component : missing) path = join_path(path, component);
  throw DoorFailure("display file directory \"" + missing.front() +
                    "\" not found in " + shown_path(place) + "; make it with " +
                    make_directory_command(path));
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
  const std::string directory = dos_form_of(current_directory);
  return directory.size() + (directory.back() == '\\' ? 0 : 1) + name_length;
}

bool has_drive_letter(const ByteText& name) {
  return name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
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
      if (is_device_name(fitted))
        refuse(name, "\"" + fitted + "\" is the name of a device on this system");
      result.Components.push_back(fitted);
      dos_form += fitted;
      if (!last) dos_form += '\\';
    }
    if (last) break;
    rest.remove_prefix(end + 1);
  }

  // A mapped drive has no current directory of its own here: its name counts
  // from the drive's root, "C:\" and the name. On a system with real drives,
  // "C:NAME" counts from drive C's own current directory.
  const std::string drive_directory =
      has_drive_letter(name) && !result.Absolute ? drive_start(name[0], false) : "";
  const std::size_t length =
      !mapped_drive(name, drives).empty()
          ? 2 + (result.Absolute ? 0 : 1) + dos_form.size()
          : dos_path_length(result.Absolute, dos_form.size(),
                            drive_directory.empty() ? current_directory : drive_directory);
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
  std::string directory = !root.empty()  ? root
                          : name.Absolute ? std::string(1, path_separator())
                                          : std::string(".");
  for (std::size_t i = 0; i + 1 < name.Components.size(); ++i) {
    const std::optional<std::string> found =
        find_entry_ignoring_case(directory, name.Components[i], EntryKind::kDirectory);
    if (!found)
      missing_directory(directory, {name.Components.begin() + i, name.Components.end() - 1});
    directory = join_path(directory, *found);
  }
  const std::string& file = name.Components.back();
  const std::optional<std::string> existing =
      find_entry_ignoring_case(directory, file, EntryKind::kAny);
  return PosixTarget{directory, existing ? *existing : file};
}

bool is_native_name(const ByteText& name, NameRule rule) {
  if (rule == NameRule::kSystemPath) return true;
  if (rule != NameRule::kNative) return false;
  if (native_paths_have_drives()) return true;
  const bool has_drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  return !has_drive && name.find('\\') == ByteText::npos;
}

PosixTarget map_native_name(const ByteText& name) {
  if (name.find('\0') != ByteText::npos)
    refuse(name, "a path of this system cannot hold a NUL byte");
  const PathStart start = native_path_start(name);
  std::vector<std::string> components;
  std::string_view rest = std::string_view(name).substr(start.Length);
  for (;;) {
    while (!rest.empty() && is_path_separator(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_path_separator(rest[end])) ++end;
    if (end == 0) break;
    components.emplace_back(rest.substr(0, end));
    if (is_device_name(components.back()))
      refuse(name, "\"" + components.back() + "\" is the name of a device on this system");
    rest.remove_prefix(end);
  }
  // A run of separators at the end leaves no file name.
  if (components.empty() || (!name.empty() && is_path_separator(name.back())))
    refuse(name, "it does not end in a file name");

  std::string directory = start.Directory;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const std::string& component = components[i];
    if (component == ".") continue;
    if (component == ".." || is_directory(join_path(directory, component))) {
      directory = join_path(directory, component);
      continue;
    }
    const std::optional<std::string> found =
        find_entry_ignoring_case(directory, component, EntryKind::kDirectory);
    if (!found) missing_directory(directory, {components.begin() + i, components.end() - 1});
    directory = join_path(directory, *found);
  }
  const std::string& file = components.back();
  // The exact name wins, unless it is no regular file and a case twin is one:
  // a FIFO or a directory must not hide the file, as with DOS names.
  if (entry_type(directory, file) == EntryType::kRegular) return PosixTarget{directory, file};
  const std::optional<std::string> existing =
      find_entry_ignoring_case(directory, file, EntryKind::kAny);
  if (existing && entry_type(directory, *existing) == EntryType::kRegular)
    return PosixTarget{directory, *existing};
  if (entry_exists(join_path(directory, file))) return PosixTarget{directory, file};
  return PosixTarget{directory, existing ? *existing : file};
}

PosixTarget resolve_output_name(const ByteText& name, const NameMapping& mapping) {
  if (mapping.Names == NameRule::kSystemPath) return map_native_name(name);
  const std::string mapped = mapped_drive(name, mapping.Drives);
  if (is_native_name(name, mapping.Names) && mapped.empty()) return map_native_name(name);
  // A letter no --drive maps is dropped on a POSIX system and a real drive on
  // Windows.
  const std::string root =
      !mapped.empty()      ? mapped
      : has_drive_letter(name) ? drive_start(name[0], name.size() > 2 && is_separator(name[2]))
                               : "";
  return map_to_posix(apply_name_rules(name, current_directory(), mapping.Drives), root);
}
