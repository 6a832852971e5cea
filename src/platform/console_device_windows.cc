#include "platform/console_device.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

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

namespace {

// One console write, done on a thread of its own so that the door waits for
// it at most kConsoleStallSeconds: a pipe nobody reads, or a console window
// whose sysop is selecting text, holds WriteFile or WriteConsoleW for ever.
// The thread owns a copy of the text, so a write that ends after it was given
// up touches nothing of the caller's; the last of the two to let go frees it.
struct PendingWrite {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  std::string Bytes;       // for WriteFile
  std::u16string Text;     // for WriteConsoleW
  bool Characters = false;
  bool Done = false;
  LONG Holders = 2;
};

void let_go(PendingWrite* pending) {
  if (::InterlockedDecrement(&pending->Holders) == 0) delete pending;
}

// Every byte or character, in pieces; Done when all went.
void write_all(PendingWrite& pending) {
  if (pending.Characters) {
    std::u16string_view text = pending.Text;
    while (!text.empty()) {
      DWORD written = 0;
      const DWORD piece = static_cast<DWORD>(text.size() < kMaxPiece ? text.size() : kMaxPiece);
      if (!::WriteConsoleW(pending.Handle, reinterpret_cast<const wchar_t*>(text.data()), piece,
                           &written, nullptr) ||
          written == 0)
        return;
      text.remove_prefix(written);
    }
  } else {
    // The C runtime's write() would turn LF into CR LF on a descriptor in
    // text mode; WriteFile hands the bytes over as they are.
    std::string_view bytes = pending.Bytes;
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD piece = static_cast<DWORD>(bytes.size() < kMaxPiece ? bytes.size() : kMaxPiece);
      if (!::WriteFile(pending.Handle, bytes.data(), piece, &written, nullptr) || written == 0)
        return;
      bytes.remove_prefix(written);
    }
  }
  pending.Done = true;
}

DWORD WINAPI write_on_thread(void* argument) {
  PendingWrite* pending = static_cast<PendingWrite*>(argument);
  write_all(*pending);
  let_go(pending);
  return 0;
}

ConsoleWrite write_bounded(PendingWrite* pending) {
  const HANDLE thread = ::CreateThread(nullptr, 0, write_on_thread, pending, 0, nullptr);
  if (thread == nullptr) {
    // No thread to spare: the write as it always was.
    write_all(*pending);
    const bool done = pending->Done;
    delete pending;
    return done ? ConsoleWrite::kDone : ConsoleWrite::kFailed;
  }
  ConsoleWrite result;
  if (::WaitForSingleObject(thread, kConsoleStallSeconds * 1000) == WAIT_TIMEOUT) {
    // A write to a pipe can be called off; one that cannot is left to end
    // with the process, its text its own.
    ::CancelSynchronousIo(thread);
    result = ConsoleWrite::kStalled;
  } else {
    result = pending->Done ? ConsoleWrite::kDone : ConsoleWrite::kFailed;
  }
  ::CloseHandle(thread);
  let_go(pending);
  return result;
}

}  // namespace

ConsoleWrite write_console_bytes(int descriptor, std::string_view bytes) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return ConsoleWrite::kFailed;
  // A file or the NUL device takes its bytes at once.
  if (::GetFileType(handle) == FILE_TYPE_DISK) {
    PendingWrite direct;
    direct.Handle = handle;
    direct.Bytes = std::string(bytes);
    write_all(direct);
    return direct.Done ? ConsoleWrite::kDone : ConsoleWrite::kFailed;
  }
  PendingWrite* pending = new PendingWrite;
  pending->Handle = handle;
  pending->Bytes = std::string(bytes);
  return write_bounded(pending);
}

ConsoleWrite write_console_characters(int descriptor, std::u16string_view text) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return ConsoleWrite::kFailed;
  PendingWrite* pending = new PendingWrite;
  pending->Handle = handle;
  pending->Text = std::u16string(text);
  pending->Characters = true;
  return write_bounded(pending);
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
