#include "replace_file.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/system_names.h"
#include "base/door_failure.h"
#include "tool_failure.h"

namespace {

// A step of the door's own way of replacing its display files, with its
// failure made the tool's.
template <typename Step>
auto tool_step(Step step) {
  try {
    return step();
  } catch (const DoorFailure& failure) {
    throw ToolFailure(failure.what());
  }
}

}  // namespace

void replace_file(const std::string& path, const std::string& bytes,
                  const std::function<void(const std::string&)>& verify) {
  // "C:\dir\x.cfg", "sub\x.cfg" and "C:x.cfg" on Windows, "sub/x.cfg" anywhere.
  std::size_t base_start = path.size();
  while (base_start > 0 && !is_path_separator(path[base_start - 1])) --base_start;
  if (base_start == 0 && native_paths_have_drives() && path.size() >= 2 && path[1] == ':')
    base_start = 2;
  const std::string directory = path.substr(0, base_start);
  const std::string base = path.substr(base_start);
  if (base.empty()) throw ToolFailure(path + ": names a directory, not a file");
  // A sysop who made the file read-only meant to keep it as it is.
  std::error_code unknown;
  const std::filesystem::file_status status = std::filesystem::status(path, unknown);
  if (!unknown && std::filesystem::is_regular_file(status) &&
      (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
    throw ToolFailure(path + " is read-only, so it was not replaced; make it writable first "
                             "(chmod u+w, or on Windows attrib -r) to replace it");

  ReplacementFile file = tool_step([&] { return create_replacement(directory, base); });
  const std::string written = tool_step([&] {
    write_replacement(file, bytes);
    return close_replacement(file);
  });
  verify(written);
  tool_step([&] { commit_replacement(file); });
}
