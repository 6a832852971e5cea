#include "platform/console_device.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

bool is_character_console(int) { return false; }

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

// POSIX streams have no text mode.
void prepare_standard_streams() { std::signal(SIGPIPE, SIG_IGN); }
