#ifndef VANTRELL_TOOLS_PREVIEW_HOST_VALUES_FILE_H_
#define VANTRELL_TOOLS_PREVIEW_HOST_VALUES_FILE_H_

#include <string>
#include <string_view>

#include "screen/screen.h"

// A small UTF-8 text file of values for the host's display codes, one
// "name: value" a line; blank lines and lines starting with "#" are ignored,
// as are blanks around names and values. The names:
//
//   security level     0x19      first call        0x0F
//   minutes left       0x11      last call         0x13
//   home town          0x06      files uploaded    0x0A
//   kb uploaded        0x17      files downloaded  0x0B
//   kb downloaded      0x18
//
// Returns `defaults` with the values the file gives put in. Throws
// ToolFailure "source_name:line: ..." on a line that is no "name: value", an
// unknown or repeated name, or a value that is not UTF-8 or holds a character
// without a code page 437 form (the host writes code page 437).
HostValues read_host_values(std::string_view text, const std::string& source_name,
                            HostValues defaults);

#endif
