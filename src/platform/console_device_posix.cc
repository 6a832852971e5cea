#include "platform/console_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

bool is_character_console(int) { return false; }

bool is_byte_terminal(int descriptor) { return ::isatty(descriptor) == 1; }

// The environment's locale is taken for characters only and only while its
// character set is read: the door's number and file handling never see it.
bool locale_charset_is_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string charset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) charset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  return charset == "UTF-8";
}

namespace {

// How the console's bytes reach its descriptor without a write that waits
// for ever: chosen once, for the standard output the door writes.
struct BoundedOutput {
  int Descriptor = -1;  // the console's descriptor this is for
  int Private = -1;     // a non-blocking open of the same terminal or pipe, or -1
  bool Socket = false;  // send with MSG_DONTWAIT
  bool Plain = false;   // a file or a device: a write never waits on a reader
};

BoundedOutput g_output;

const BoundedOutput& bounded_output(int descriptor) {
  if (g_output.Descriptor == descriptor) return g_output;
  if (g_output.Private >= 0) ::close(g_output.Private);
  g_output = BoundedOutput{};
  g_output.Descriptor = descriptor;
  struct stat st;
  if (::fstat(descriptor, &st) != 0) {
    g_output.Plain = true;
  } else if (S_ISSOCK(st.st_mode)) {
    g_output.Socket = true;
  } else if (S_ISFIFO(st.st_mode) || ::isatty(descriptor) == 1) {
    // A second open of the same pipe or terminal has flags of its own, so
    // the host's descriptor stays blocking whatever happens to the door.
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    g_output.Private =
        ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } else {
    g_output.Plain = true;
  }
  return g_output;
}

// One write that does not wait: the bytes taken, 0 when the line takes none
// now, -1 on a failure (errno says which).
ssize_t write_without_waiting(const BoundedOutput& output, std::string_view bytes) {
  ssize_t written;
  if (output.Socket) {
    written = ::send(output.Descriptor, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  } else if (output.Private >= 0) {
    written = ::write(output.Private, bytes.data(), bytes.size());
  } else {
    // Non-blocking for this one write only, the flags put back at once.
    const int flags = ::fcntl(output.Descriptor, F_GETFL);
    if (flags < 0) return -1;
    const bool changed = (flags & O_NONBLOCK) == 0 &&
                         ::fcntl(output.Descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
    written = ::write(output.Descriptor, bytes.data(), bytes.size());
    const int error = errno;
    if (changed) ::fcntl(output.Descriptor, F_SETFL, flags);
    errno = error;
  }
  if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return written;
}

}  // namespace

ConsoleWrite write_console_bytes(int descriptor, std::string_view bytes) {
  const BoundedOutput& output = bounded_output(descriptor);
  if (output.Plain) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return ConsoleWrite::kFailed;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ConsoleWrite::kDone;
  }
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(kConsoleStallSeconds);
  bool said_room = false;
  while (!bytes.empty()) {
    const ssize_t written = write_without_waiting(output, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return ConsoleWrite::kFailed;
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = Clock::now() + std::chrono::seconds(kConsoleStallSeconds);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return ConsoleWrite::kStalled;
    // Room was reported and none taken: wait a little rather than spin.
    if (said_room) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A terminal held by flow control may say it has room while it takes
    // nothing, so the wait is cut short and the write tried again.
    struct pollfd room{output.Private >= 0 ? output.Private : descriptor, POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    if (ready < 0 && errno != EINTR) return ConsoleWrite::kFailed;
    said_room = ready > 0 && (room.revents & POLLOUT) != 0;
    if (ready > 0 && (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
        (room.revents & POLLOUT) == 0)
      return ConsoleWrite::kFailed;
  }
  return ConsoleWrite::kDone;
}

// A POSIX terminal is a byte stream; these are never reached.
ConsoleWrite write_console_characters(int, std::u16string_view) { return ConsoleWrite::kDone; }
void set_console_attributes(int, int, int) {}

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOutputWaitLimit = std::chrono::seconds(2);
constexpr auto kUnreadPollInterval = std::chrono::milliseconds(5);
constexpr auto kPseudoTerminalPause = std::chrono::milliseconds(500);
constexpr suseconds_t kDrainInterruptMicroseconds = 100000;

void on_drain_interrupt(int) {}

// tcdrain waits for ever on a line that flow control holds; a repeating timer
// breaks the wait off so that the deadline is kept.
void drain_terminal(int descriptor, Clock::time_point deadline) {
  struct sigaction interrupt;
  std::memset(&interrupt, 0, sizeof interrupt);
  interrupt.sa_handler = on_drain_interrupt;  // no SA_RESTART: tcdrain returns EINTR
  sigemptyset(&interrupt.sa_mask);
  struct sigaction previous;
  if (::sigaction(SIGALRM, &interrupt, &previous) != 0) return;
  struct itimerval every{};
  every.it_interval.tv_usec = kDrainInterruptMicroseconds;
  every.it_value.tv_usec = kDrainInterruptMicroseconds;
  if (::setitimer(ITIMER_REAL, &every, nullptr) == 0) {
    while (::tcdrain(descriptor) != 0 && errno == EINTR && Clock::now() < deadline) {
    }
    const struct itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
  }
  ::sigaction(SIGALRM, &previous, nullptr);
}

bool is_local_stream_socket(int descriptor) {
  int domain = 0;
  int type = 0;
  socklen_t size = sizeof domain;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0) return false;
  size = sizeof type;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return false;
  return domain == AF_UNIX && type == SOCK_STREAM;
}

// `unread_request` reports what the reader has not taken yet: the bytes left
// in a pipe (FIONREAD works on its writing end too), the buffers a local
// socket's peer still holds (SIOCOUTQ).
void wait_until_read(int descriptor, unsigned long unread_request, Clock::time_point deadline) {
  for (;;) {
    int unread = 0;
    if (::ioctl(descriptor, unread_request, &unread) != 0 || unread <= 0) return;
    struct pollfd reader_gone{descriptor, POLLOUT, 0};
    if (::poll(&reader_gone, 1, 0) > 0 && (reader_gone.revents & (POLLERR | POLLHUP)) != 0) return;
    if (Clock::now() >= deadline) return;
    std::this_thread::sleep_for(kUnreadPollInterval);
  }
}

}  // namespace

void wait_until_output_left(int descriptor) {
  const Clock::time_point deadline = Clock::now() + kOutputWaitLimit;
  struct stat status;
  if (::fstat(descriptor, &status) != 0) return;
  if (::isatty(descriptor) == 1) {
    drain_terminal(descriptor, deadline);
    std::this_thread::sleep_until(std::min(deadline, Clock::now() + kPseudoTerminalPause));
  } else if (S_ISFIFO(status.st_mode)) {
    wait_until_read(descriptor, FIONREAD, deadline);
  } else if (S_ISSOCK(status.st_mode) && is_local_stream_socket(descriptor)) {
    wait_until_read(descriptor, SIOCOUTQ, deadline);
  }
}

// POSIX streams have no text mode. A file size limit (ulimit -f) on a console
// that is a file makes its writes fail, as a full disk would, rather than end
// the door before its display files.
void prepare_standard_streams() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
