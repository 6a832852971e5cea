// The eight-plus-three rules on display file names, and their mapping to
// this system for relative names inside a scratch tree (the mapping only
// reads directories; the rules refuse "..", so a relative name cannot leave
// the tree, and absolute names are never mapped).
//
// Relative names are also mapped as native paths (--native), which read only
// directories too; one holding ".." may look outside the tree, never write.
//
// Input: the working directory, a NUL, the name. Without a NUL all of it is
// the name, in "/BBS/NODE1".
//
// The input is bounded, as longer inputs reach no code that shorter ones do
// not: only its first 1024 bytes are read (the rules cut each component to
// eight plus three and refuse a DOS path of more than 129 characters, and a
// native component meets the system's 255-byte limit well below 1024), and a
// native name is checked by its first six components (each is a stat or a
// directory listing, and past ".", "..", an exact directory, one in another
// case and a missing one there is no new branch). Without the bounds the
// corpus fills with long native names and these listings take most of the
// time.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "display/output_name.h"
#include "fuzz_support.h"
#include "platform/file_lookup.h"
#include "base/door_failure.h"

namespace {

constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;
constexpr std::size_t kMaxInput = 1024;
constexpr std::size_t kMaxNativeComponents = 6;

// `name` up to the end of its kMaxNativeComponents-th component.
std::string first_components(const std::string& name) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '/' && (i + 1 == name.size() || name[i + 1] == '/') &&
        ++count == kMaxNativeComponents)
      return name.substr(0, i + 1);
  }
  return name;
}

std::optional<DosName> rules(const std::string& name, const std::string& directory) {
  try {
    return apply_name_rules(name, directory);
  } catch (const DoorFailure&) {
    return std::nullopt;
  }
}

bool same(const std::optional<DosName>& a, const std::optional<DosName>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->Absolute == b->Absolute && a->Components == b->Components);
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void check_component(const std::string& component) {
  require(!component.empty(), "no component is empty");
  require(component != ".", "\".\" is no component");
  for (char c : component) {
    const unsigned char b = static_cast<unsigned char>(c);
    require(b >= 0x20 && b != 0x7F, "no component holds a control byte");
    require(std::string("\"+,;<=>[]|*?:\\/").find(c) == std::string::npos,
            "no component holds a refused character or a separator");
    require(!(c >= 'a' && c <= 'z'), "components are in capitals");
  }
  const std::size_t dot = component.find('.');
  require(component.find('.', dot == std::string::npos ? dot : dot + 1) == std::string::npos,
          "a component has at most one dot");
  const std::size_t base = dot == std::string::npos ? component.size() : dot;
  require(base <= kMaxBase, "at most eight characters before the dot");
  if (dot != std::string::npos) {
    const std::size_t extension = component.size() - dot - 1;
    require(extension >= 1 && extension <= kMaxExtension, "one to three characters after a dot");
  }
}

std::string dos_form(const DosName& name) {
  std::string out = name.Absolute ? "\\" : "";
  for (std::size_t i = 0; i < name.Components.size(); ++i)
    out += (i ? "\\" : "") + name.Components[i];
  return out;
}

// The directory entry that equals `name` without regard to case, of the kind
// asked for, as the file system has it: the lower-case spelling first, then
// the capitals, then the first in byte order.
std::optional<std::string> entry_for(const std::filesystem::path& directory,
                                     const std::string& name, bool directory_only) {
  std::optional<std::string> chosen;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string spelling = entry.path().filename().string();
    if (ascii_upper(spelling) != ascii_upper(name)) continue;
    if (directory_only && !std::filesystem::is_directory(entry.path())) continue;
    auto rank = [&name](const std::string& s) {
      return s == ascii_lower(name) ? 0 : s == ascii_upper(name) ? 1 : 2;
    };
    if (!chosen || rank(spelling) < rank(*chosen) ||
        (rank(spelling) == rank(*chosen) && spelling < *chosen))
      chosen = spelling;
  }
  return chosen;
}

void check_mapping(const DosName& name) {
  std::optional<PosixTarget> target;
  try {
    target = map_to_posix(name);
  } catch (const DoorFailure&) {
  }
  std::filesystem::path walk = ".";
  bool directories_exist = true;
  for (std::size_t i = 0; i + 1 < name.Components.size() && directories_exist; ++i) {
    const std::optional<std::string> found = entry_for(walk, name.Components[i], true);
    directories_exist = found.has_value();
    if (found) walk /= *found;
  }
  require(target.has_value() == directories_exist,
          "the mapping fails exactly when a directory is missing");
  if (!target) return;
  struct stat st;
  require(::stat(target->Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode),
          "the mapped directory exists");
  require(target->Directory == "." || target->Directory.rfind("./", 0) == 0,
          "a relative name stays below the working directory");
  require(ascii_upper(target->FileName) == name.Components.back(),
          "the file keeps its name but for letter case");
  const std::optional<std::string> existing =
      entry_for(target->Directory, name.Components.back(), false);
  require(std::filesystem::path(target->Directory) == walk, "the directories are found in any case");
  require(target->FileName == existing.value_or(name.Components.back()),
          "an existing file keeps its spelling, a new one is in capitals");
}

// The scratch tree: directories in several spellings, a file where a
// directory might be looked for, files of mixed case.
void make_tree() {
  for (const char* directory : {"display", "Text", "TEXT", "text/sub", "A.B", "deep/er/st"})
    std::filesystem::create_directories(directory);
  for (const char* file : {"display/20sec.clr", "display/SEC.BBS", "Text/20Sec.Clr", "FILE", "deep/X"})
    put_file(file, "old\r\n");
}

std::optional<PosixTarget> native_target(const std::string& name) {
  try {
    return map_native_name(name);
  } catch (const DoorFailure&) {
    return std::nullopt;
  }
}

// A relative native name: the same target with every run of "/" made one, a
// directory that exists, and the file exactly as named or an existing entry
// that matches it in another case.
void check_native(const std::string& name) {
  const std::optional<PosixTarget> target = native_target(name);
  // (Mapping a name lists a directory for each of its components: only a name
  // that has a run of "/" is mapped a second time.)
  std::string single = name;
  for (std::size_t at; (at = single.find("//")) != std::string::npos;) single.erase(at, 1);
  if (single != name) {
    const std::optional<PosixTarget> single_target = native_target(single);
    require(target.has_value() == single_target.has_value() &&
                (!target || (target->Directory == single_target->Directory &&
                             target->FileName == single_target->FileName)),
            "a run of \"/\" is one separator");
  }
  if (!target) return;
  require(!name.empty() && name.back() != '/', "a native name ends in a file name");
  struct stat st;
  require(::stat(target->Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode),
          "the native directory exists");
  const std::string last = name.substr(name.rfind('/') + 1);
  require(target->FileName == last || ascii_upper(target->FileName) == ascii_upper(last),
          "the native file is as named or matches it in another case");
  if (target->FileName != last) {
    require(!std::filesystem::exists(std::filesystem::symlink_status(target->Directory + "/" + last)),
            "an entry of exactly that name is the one taken");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  enter_scratch_directory(argc, argv);
  make_tree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  size = std::min(size, kMaxInput);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  std::string directory = split == std::string::npos ? "/BBS/NODE1" : input.substr(0, split);
  if (directory.empty() || directory[0] != '/') directory.insert(directory.begin(), '/');
  const std::string name = split == std::string::npos ? input : input.substr(split + 1);

  const std::optional<DosName> result = rules(name, directory);
  if (is_native_name(name, NameRule::kNative) && (name.empty() || name[0] != '/'))
    check_native(first_components(name));

  // Letter case, the separator and a drive letter change nothing. Each input
  // is checked for one of the three, picked by its size (the rules cost most
  // of an execution), so that each sees every kind of name.
  const bool has_drive = name.size() >= 2 && is_letter(name[0]) && name[1] == ':';
  if (size % 3 == 0 || (size % 3 == 2 && has_drive)) {
    require(same(result, rules(ascii_lower(name), directory)), "letter case does not matter");
  } else if (size % 3 == 1) {
    std::string swapped = name;
    for (char& c : swapped) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    require(same(result, rules(swapped, directory)), "\\ and / are the same separator");
  } else {
    require(same(result, rules("D:" + name, directory)), "a drive letter changes nothing");
  }
  if (!result) return 0;

  require(!result->Components.empty(), "a name has a file component");
  for (const std::string& component : result->Components) check_component(component);
  require(same(result, rules(dos_form(*result), directory)), "the rules change a fitted name no more");
  if (!result->Absolute) {
    require(same(result, rules(name, "/")), "a shorter working directory takes a name it took");
    check_mapping(*result);
  }
  return 0;
}
