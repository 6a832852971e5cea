#ifndef VANTRELL_TOOLS_PREVIEW_HOST_VALUES_FILE_H_
#define VANTRELL_TOOLS_PREVIEW_HOST_VALUES_FILE_H_

#include <string>
#include <string_view>

#include "display/display_codes.h"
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

// What a caller sees of `display_file` on a host of `codes`, as UTF-8. Under
// kClassic: expand_for_screen. Otherwise each @-code or pipe code of that set
// that the door writes is replaced by the value of the one-byte code at the
// same place, so @CLS@ and |PA show nothing, as the first and last line's
// codes do; under kPcboard the names match without regard to letter case, as
// such a host reads them, the other sets' exactly as written. Every other
// byte passes as code page 437 turned into UTF-8, a one-byte code included:
// those hosts do not expand them. Under kValues there is no code to fill: the
// door wrote the values.
std::string expand_codes_for_screen(std::string_view display_file, DisplayCodes codes,
                                    const HostValues& values);

#endif
