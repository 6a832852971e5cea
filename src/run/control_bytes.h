#ifndef VANTRELL_RUN_CONTROL_BYTES_H_
#define VANTRELL_RUN_CONTROL_BYTES_H_

#include <string>
#include <string_view>

// `text` with each control byte (0x00-0x1F, 0x7F) written as "\x" and two
// capital hexadecimal digits ("\x0A" for a LF, "\x1B" for ESC), so that a
// message holding an argument or a name stays one line and moves no cursor.
// Every other byte is kept as it is.
std::string escape_control_bytes(std::string_view text);

#endif
