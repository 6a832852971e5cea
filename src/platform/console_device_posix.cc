#include "platform/console_device.h"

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

void write_console_bytes(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A POSIX terminal is a byte stream; these are never reached.
void write_console_characters(int, std::u16string_view) {}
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
