// The line reader and the door file. The reader's lines are compared with a
// byte-at-a-time reading of the host's line rules, and the door file with the
// reader's first 34 lines.
//
// An input starting with 0xFF 0xFE is repeated until it passes 70 KiB, so
// that lines cross the reader's 64 KiB blocks and reach the 32767-byte limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/door_info.h"
#include "input/records.h"
#include "input/text_reader.h"
#include "run/door_failure.h"

namespace {

constexpr std::size_t kInflatedBytes = 70 * 1024;

struct Lines {
  std::vector<std::string> Text;
  bool TooLong = false;  // the line after the last one passes 32767 bytes
};

// The rules, one byte at a time: a Ctrl-Z ends the source, a NUL is dropped, a
// CR ends the line unless it follows a kept LF, and takes a LF that comes
// right after it.
Lines model_lines(const std::string& bytes) {
  Lines out;
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  std::size_t i = 0;
  while (i < end) {
    std::string line;
    bool after_kept_lf = false;
    for (;;) {
      if (i == end) {
        out.Text.push_back(line);
        break;
      }
      const char b = bytes[i++];
      if (b == '\0') continue;
      if (b == '\r' && !after_kept_lf) {
        if (i < end && bytes[i] == '\n') ++i;
        out.Text.push_back(line);
        break;
      }
      line.push_back(b);
      if (line.size() > kMaxLineBytes) {
        out.TooLong = true;
        return out;
      }
      after_kept_lf = b == '\n';
    }
  }
  return out;
}

Lines reader_lines(const std::string& bytes) {
  Lines out;
  TextSource source = memory_source(bytes);
  while (!at_end_of_text(source)) {
    try {
      out.Text.push_back(read_text_line(source));
    } catch (const DoorFailure&) {
      out.TooLong = true;
      return out;
    }
  }
  bool failed_at_end = false;
  try {
    read_text_line(source);
  } catch (const DoorFailure&) {
    failed_at_end = true;
  }
  require(failed_at_end, "a read at the end of the source fails");
  require(at_end_of_text(source), "the end stays the end");
  return out;
}

// Every byte that is neither a NUL nor a line-ending CR or LF, before the
// first Ctrl-Z, in order.
std::string kept_bytes(const std::string& bytes) {
  std::string out;
  for (char b : bytes.substr(0, bytes.find('\x1a')))
    if (b != '\0' && b != '\r' && b != '\n') out += b;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enter_scratch_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 2 && data[0] == 0xFF && data[1] == 0xFE) {
    const std::string unit = bytes.substr(2);
    bytes.clear();
    while (bytes.size() < kInflatedBytes) bytes += unit;
  }

  const Lines got = reader_lines(bytes);
  const Lines want = model_lines(bytes);
  std::string joined;
  for (const std::string& line : got.Text) {
    require(line.find('\0') == std::string::npos, "no line holds a NUL");
    require(line.find('\x1a') == std::string::npos, "no line holds a Ctrl-Z");
    require(line.size() <= kMaxLineBytes, "no line passes 32767 bytes");
    for (std::size_t i = 0; i < line.size(); ++i)
      require(line[i] != '\r' || (i > 0 && line[i - 1] == '\n'),
              "a line holds a CR only right after a kept LF");
    for (char b : line)
      if (b != '\r' && b != '\n') joined += b;
  }
  require(got.TooLong == want.TooLong, "the reader fails on a long line exactly when the rules do");
  require(got.Text == want.Text, "the reader's lines are the rules' lines");
  if (!got.TooLong) require(joined == kept_bytes(bytes), "no byte but NULs and line ends is lost");

  put_file("SFDOORS.DAT", bytes);
  bool door_read = false;
  DoorInfo door;
  try {
    door = read_door_info();
    door_read = true;
  } catch (const DoorFailure&) {
  }
  require(door_read == (got.Text.size() >= static_cast<std::size_t>(kDoorLineCount)),
          "the door file reads exactly when it has 34 lines");
  if (door_read)
    for (int i = 0; i < kDoorLineCount; ++i)
      require(door.Lines[i] == got.Text[i], "the door file's lines are the reader's lines");
  return 0;
}
