#include "replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tool_failure.h"

namespace {

// Removes the new file unless it was renamed into place.
struct NewFile {
  ~NewFile() {
    if (descriptor >= 0) ::close(descriptor);
    if (!path.empty()) ::unlink(path.c_str());
  }
  std::string path;
  int descriptor = -1;
};

[[noreturn]] void fail(const std::string& what) {
  throw ToolFailure(what + ": " + std::strerror(errno));
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void replace_file(const std::string& path, const std::string& bytes,
                  const std::function<void(const std::string&)>& verify) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) throw ToolFailure(path + ": names a directory, not a file");

  NewFile file;
  std::string pattern = (slash == std::string::npos ? "" : directory) + "." + base + ".XXXXXX";
  file.descriptor = ::mkstemp(pattern.data());
  if (file.descriptor < 0) fail("cannot create a new file beside " + path);
  file.path = pattern;

  struct stat existing;
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                          ? existing.st_mode & 07777
                          : new_file_mode();
  if (::fchmod(file.descriptor, mode) != 0) fail("cannot set the permissions of " + file.path);

  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = ::write(file.descriptor, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("cannot write " + file.path);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(file.descriptor) != 0) fail("cannot flush " + file.path);
  const int descriptor = file.descriptor;
  file.descriptor = -1;
  if (::close(descriptor) != 0) fail("cannot close " + file.path);
  verify(file.path);
  if (::rename(file.path.c_str(), path.c_str()) != 0) fail("cannot rename the new file to " + path);
  file.path.clear();
}
