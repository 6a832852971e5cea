#include "platform/log_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace {

// A write past a file-size limit raises SIGXFSZ, which would end the door
// after its work is done; while it is ignored the write fails with EFBIG.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (restore_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_;
  bool restore_ = false;
};

}  // namespace

bool append_log_line(const std::string& path, std::string_view line) {
  std::string why;
  const int descriptor = static_cast<int>(open_appending(path, why));
  if (descriptor < 0) return false;
  ssize_t written;
  {
    FileSizeSignalIgnored ignored;
    do {
      written = ::write(descriptor, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
  }
  const bool closed = ::close(descriptor) == 0;
  return closed && written == static_cast<ssize_t>(line.size());
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  char text[32] = "0000-00-00 00:00:00";
  if (now != static_cast<std::time_t>(-1) && ::localtime_r(&now, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
