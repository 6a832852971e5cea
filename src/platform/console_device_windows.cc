#include "platform/console_device.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

HANDLE handle_of(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// WriteFile and WriteConsoleW take a DWORD count; larger texts go in pieces.
constexpr std::size_t kMaxPiece = 1 << 30;

}  // namespace

bool is_character_console(int descriptor) {
  DWORD mode = 0;
  const HANDLE handle = handle_of(descriptor);
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// A console window takes characters (is_character_console); a pipe, a file or
// a socket takes the code page 437 bytes.
bool is_byte_terminal(int) { return false; }
bool locale_charset_is_utf8() { return false; }

// The C runtime's write() would turn LF into CR LF on a descriptor in text
// mode; WriteFile hands the bytes over as they are.
void write_console_bytes(int descriptor, std::string_view bytes) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(bytes.size() < kMaxPiece ? bytes.size() : kMaxPiece);
    if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

void write_console_characters(int descriptor, std::u16string_view text) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(text.size() < kMaxPiece ? text.size() : kMaxPiece);
    if (!::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()), piece, &written,
                         nullptr) ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

// A console attribute is the PC's colour byte: foreground in the low four
// bits, background in the high four, both in the PC palette order.
void set_console_attributes(int descriptor, int foreground, int background) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return;
  ::SetConsoleTextAttribute(handle, static_cast<WORD>((foreground & 0x0F) | (background & 0x0F) << 4));
}

namespace {

constexpr DWORD kOutputWaitMilliseconds = 2000;

DWORD WINAPI flush_pipe(void* pipe) {
  ::FlushFileBuffers(static_cast<HANDLE>(pipe));
  return 0;
}

}  // namespace

// FlushFileBuffers on a pipe returns once the reader has taken every byte,
// and never on a reader that does not read: it runs on a thread of its own
// that is given up after the limit (and ends with the process). A console
// window, a file and the NUL device have their bytes once WriteFile returns.
void wait_until_output_left(int descriptor) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_PIPE) return;
  const HANDLE flush = ::CreateThread(nullptr, 0, flush_pipe, handle, 0, nullptr);
  if (flush == nullptr) return;
  if (::WaitForSingleObject(flush, kOutputWaitMilliseconds) != WAIT_OBJECT_0)
    ::CancelSynchronousIo(flush);
  ::CloseHandle(flush);
}

// The C runtime starts its descriptors in text mode, which would turn LF into
// CR LF in --help and the usage lines. Windows sends no signal when a pipe's
// reader goes; the write fails.
void prepare_standard_streams() {
  for (int descriptor : {0, 1, 2}) ::_setmode(descriptor, _O_BINARY);
}
