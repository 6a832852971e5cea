#ifndef VANTRELL_TESTS_CODE_SET_RUNS_H_
#define VANTRELL_TESTS_CODE_SET_RUNS_H_

// Door runs under a display code set (--codes), for tests built with
// VANTRELL_BINARY.

#include <string>
#include <vector>

#include "display/display_codes.h"
#include "test_support.h"

// The door on the board in `directory` with "--codes NAME" after `arguments`.
inline ProgramRun run_with_codes(const std::string& directory, DisplayCodes codes,
                                 std::vector<std::string> arguments = {}) {
  arguments.push_back("--codes");
  arguments.push_back(display_codes_name(codes));
  return run_program(VANTRELL_BINARY, arguments, directory);
}

// The offsets of the control bytes in a display file that a host showing it
// would act on or show as symbols: every byte below 0x20 but ESC and the CR
// and LF of a CR LF line end.
inline std::vector<std::size_t> stray_control_bytes(const std::string& file) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(file[i]);
    if (byte >= 0x20 || byte == 0x1B) continue;
    if (byte == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    if (byte == '\n' && i > 0 && file[i - 1] == '\r') continue;
    offsets.push_back(i);
  }
  return offsets;
}

#endif
