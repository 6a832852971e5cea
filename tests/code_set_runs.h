#ifndef VANTRELL_TESTS_CODE_SET_RUNS_H_
#define VANTRELL_TESTS_CODE_SET_RUNS_H_

// Door runs under a display code set (--codes), for tests built with
// VANTRELL_BINARY and linked with the door's stages.

#include <exception>
#include <string>
#include <vector>

#include "display/colour_display.h"
#include "display/display_codes.h"
#include "display/plain_display.h"
#include "input/config.h"
#include "input/door_info.h"
#include "run/console.h"
#include "run/run.h"
#include "summary/caller_summary.h"
#include "test_support.h"

// True once the door reads --codes from its command line: run_with_codes then
// runs the door itself, and the tests of the door's --codes command lines run.
// Until then run_with_codes calls the door's stages as run() does, with the
// code set handed to both writers.
inline constexpr bool kDoorTakesCodes = false;

// The door on the board in `directory` with "--codes NAME", or, while
// kDoorTakesCodes is false, its stages in a forked process working there: the
// door file, the configuration, the summary, the banner, both writers under
// `codes`; status 0, or 1 after any failure (without the failure report).
inline ProgramRun run_with_codes(const std::string& directory, DisplayCodes codes) {
  if (kDoorTakesCodes)
    return run_program(VANTRELL_BINARY, {"--codes", display_codes_name(codes)}, directory);
  return run_forked(directory, [codes] {
    Console console;
    try {
      const DoorInfo door = read_door_info();
      const ConfigFile config = read_config(door_line(door, kSecurityLevelLine));
      const CallerSummary summary = build_summary(door, config.Config, config.Level);
      show_banner(console);
      write_colour_display(summary, console, codes);
      write_plain_display(summary, console, codes);
      return 0;
    } catch (const std::exception&) {
      return 1;
    }
  });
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
