#include "platform/console_device.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <string>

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

// POSIX streams have no text mode. A file size limit (ulimit -f) on a console
// that is a file makes its writes fail, as a full disk would, rather than end
// the door before its display files.
void prepare_standard_streams() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
