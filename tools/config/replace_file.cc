#include "replace_file.h"

#include "platform/files.h"
#include "run/door_failure.h"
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
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) throw ToolFailure(path + ": names a directory, not a file");

  ReplacementFile file = tool_step([&] { return create_replacement(directory, base); });
  const std::string written = tool_step([&] {
    write_replacement(file, bytes);
    return close_replacement(file);
  });
  verify(written);
  tool_step([&] { commit_replacement(file); });
}
