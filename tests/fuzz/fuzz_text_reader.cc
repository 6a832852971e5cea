// The line reader under the host's rules, and the door file. The reader's
// lines are compared, as they are read, with a byte-at-a-time reading of the
// rules (next_dos_line in line_models.cc), and the door file with the first
// 34 of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "input/door_info.h"
#include "line_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = input_bytes(data, size, next_dos_line);
  std::array<std::string, kDoorLineCount> first_lines;
  const std::size_t lines = check_reader(
      bytes, LineRule::kDos, next_dos_line, [&](std::size_t number, std::string_view line) {
        if (number <= first_lines.size()) first_lines[number - 1] = line;
      });

  // The door file is read through the same reader: exactly its first 34 lines,
  // or the failure when it has fewer (or a longer line among them).
  put_file("SFDOORS.DAT", bytes);
  bool door_read = false;
  DoorInfo door;
  try {
    door = read_door_info();
    door_read = true;
  } catch (const DoorFailure&) {
  }
  require(door_read == (lines >= first_lines.size()),
          "the door file reads exactly when it has 34 lines");
  if (door_read)
    for (std::size_t i = 0; i < first_lines.size(); ++i)
      require(door.Lines[i] == first_lines[i], "the door file's lines are the reader's lines");
  return 0;
}
