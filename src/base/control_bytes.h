#ifndef VANTRELL_BASE_CONTROL_BYTES_H_
#define VANTRELL_BASE_CONTROL_BYTES_H_

#include <string>
#include <string_view>

// `text` with each control byte (0x00-0x1F, 0x7F), each byte that is not part
// of well-formed UTF-8 (0x80-0x9F among them, 0x9B being CSI on an 8-bit
// terminal) and each C1 control written in UTF-8 (U+0080-U+009F) written as
// "\x" and two capital hexadecimal digits a byte ("\x0A" for a LF, "\x1B"
// for ESC, "\x9B", "\xC2\x9B"), so that a message holding an argument or a
// name stays one line and no terminal takes any of it as a control sequence.
// Printable ASCII and well-formed UTF-8 characters are kept as they are.
std::string escape_control_bytes(std::string_view text);

#endif
