#ifndef VANTRELL_PLATFORM_CONSOLE_DEVICE_H_
#define VANTRELL_PLATFORM_CONSOLE_DEVICE_H_

#include <string>
#include <string_view>

// The door's standard output as the system gives it: a stream of bytes (a
// terminal, a pipe, a file), or on Windows a console window, which takes
// characters and colour attributes instead of bytes. None of these report a
// failure: the console has no one to tell of its own, so a write that fails
// is given up.

// True when `descriptor` is a console window that takes characters and
// attributes. Never true on a POSIX system.
bool is_character_console(int descriptor);

// True when `descriptor` is a terminal that takes bytes: a POSIX terminal or
// pseudo-terminal. Never true on Windows, whose console windows take
// characters.
bool is_byte_terminal(int descriptor);

// True when the locale the environment names for characters (LC_ALL, LC_CTYPE,
// LANG, in that order) uses UTF-8. Leaves the program's own locale as it was.
bool locale_charset_is_utf8();

// How a console write ended: every byte handed over, given up on a failure
// (a reader that has gone, say), or given up because the line took no byte
// for kConsoleStallSeconds (flow control held, a pipe or a connection that
// nobody reads). Bytes handed over before a failure or a stall stay written.
enum class ConsoleWrite { kDone, kFailed, kStalled };

inline constexpr int kConsoleStallSeconds = 5;

// Hands every byte to `descriptor` at once, exactly as given (no line end or
// Ctrl-Z is translated on any system), waiting at most kConsoleStallSeconds
// for the line to take each next byte. The descriptor's own flags are left
// as they are: another process may share it (POSIX writes a terminal or a
// pipe through a second, non-blocking open of it, and a socket with
// MSG_DONTWAIT; where neither can be had, the descriptor is made non-blocking
// for the length of one write only).
ConsoleWrite write_console_bytes(int descriptor, std::string_view bytes);

// On a character console only: writes `text` at the cursor, and sets the
// colours of what is written next, each a PC palette number 0 to 15 (the
// console's own order).
ConsoleWrite write_console_characters(int descriptor, std::u16string_view text);
void set_console_attributes(int descriptor, int foreground, int background);

// Waits, at most 2 seconds, until what was written to `descriptor` has left
// for whoever reads it, since some hosts stop copying a door's output the
// moment the door exits: on a terminal until the system has sent it (tcdrain),
// then half a second more, as a pseudo-terminal never shows its writer what
// the host has read; on a pipe or a local stream socket until the reader has
// taken every byte or has gone. Returns at once on a file, a device or a
// network socket, whose bytes are the system's to deliver once written, and
// on a Windows console window. Never fails.
void wait_until_output_left(int descriptor);

// Makes the standard streams carry bytes as they are (no text mode: LF stays
// LF, Ctrl-Z is a byte) and keeps the process running when whatever reads its
// output goes away (a host that hangs up) or a file size limit is reached, so
// that the writes fail instead.
void prepare_standard_streams();

#endif
