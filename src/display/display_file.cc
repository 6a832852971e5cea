#include "display/display_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "display/output_name.h"
#include "run/door_failure.h"

namespace {

void discard(DisplayFile& file) {
  if (file.Descriptor >= 0) ::close(file.Descriptor);
  file.Descriptor = -1;
  if (!file.TemporaryPath.empty()) ::unlink(file.TemporaryPath.c_str());
  file.TemporaryPath.clear();
}

[[noreturn]] void fail(DisplayFile& file, const std::string& what) {
  const std::string message = file.TargetPath + ": " + what + ": " + std::strerror(errno);
  discard(file);
  throw DoorFailure(message);
}

std::string join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

DisplayFile::DisplayFile(DisplayFile&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)),
      TargetPath(std::move(other.TargetPath)),
      TemporaryPath(std::exchange(other.TemporaryPath, std::string())) {}

DisplayFile::~DisplayFile() { discard(*this); }

DisplayFile open_display(const ByteText& name, const NameMapping& mapping) {
  const PosixTarget target = resolve_output_name(name, mapping);
  DisplayFile file;
  file.TargetPath = join(target.Directory, target.FileName);

  struct stat existing;
  const bool replacing = ::stat(file.TargetPath.c_str(), &existing) == 0;
  const std::string stem = join(target.Directory, "." + target.FileName + "." +
                                                      std::to_string(::getpid()));
  for (int attempt = 0; file.Descriptor < 0; ++attempt) {
    const std::string candidate = stem + (attempt == 0 ? "" : "." + std::to_string(attempt));
    file.Descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.Descriptor >= 0) {
      file.TemporaryPath = candidate;
    } else if (errno != EEXIST || attempt >= 100) {
      fail(file, "cannot create " + candidate);
    }
  }
  if (replacing && S_ISREG(existing.st_mode) &&
      ::fchmod(file.Descriptor, existing.st_mode & 07777) != 0)
    fail(file, "cannot set the permissions of " + file.TemporaryPath);
  return file;
}

void write_display_line(DisplayFile& file, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(file.Descriptor, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail(file, "write failed");
    if (written == 0) {
      errno = ENOSPC;
      fail(file, "write failed");
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

void close_display(DisplayFile& file) {
  // The data must be on the disk before the new name points at it, or a crash
  // could leave an empty file where the old one stood.
  if (::fsync(file.Descriptor) != 0) fail(file, "cannot flush");
  const int descriptor = std::exchange(file.Descriptor, -1);
  if (::close(descriptor) != 0) fail(file, "cannot close");
  if (::rename(file.TemporaryPath.c_str(), file.TargetPath.c_str()) != 0)
    fail(file, "cannot rename over the target");
  file.TemporaryPath.clear();
}
