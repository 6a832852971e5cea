#ifndef VANTRELL_TESTS_EXAMPLE_BOARD_H_
#define VANTRELL_TESTS_EXAMPLE_BOARD_H_

// The repository's example board, for tests built with VANTRELL_EXAMPLE_DIR.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

// A file of the example board; a missing one fails the test.
inline std::string example_file(const std::string& name) {
  const std::optional<std::string> bytes = read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name);
  if (!bytes) ADD_FAILURE() << "example file " << name << " missing";
  return bytes.value_or("");
}

// The example board in `board`: its door file, its configuration and an empty
// display directory, where door line 9 and configuration line 3 ("DISPLAY\")
// send both display files.
inline void install_example(const TempDir& board) {
  write_file(board / "SFDOORS.DAT", example_file("SFDOORS.DAT"));
  write_file(board / "vantrell.cfg", example_file("vantrell.cfg"));
  std::filesystem::create_directory(board / "display");
}

// The CR LF lines of `bytes` (what follows the last CR LF is dropped), and
// back.
inline std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

inline std::string join_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}


// The example's owner, board and prefix with two records, the first of whose
// description has 10 bytes: its length byte is a line feed that ends no line.
// The file as the door reads it (CR LF) and the same with its lines ending in
// LF alone, as an editor or a copy leaves it.
struct LineFeedLengthConfig {
  std::string CrLf;
  std::string LfOnly;
};
inline LineFeedLengthConfig line_feed_length_config() {
  LineFeedLengthConfig config;
  config.CrLf =
      "Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n"
      "\x02" "20\x0a" "Ten chars!\x02" "25\x02" "60\x01" "1\x01" "3\r\n"
      "\x02" "10\x04" "Newb\x01" "5\x02" "30\x01" "0\r\n";
  config.LfOnly = config.CrLf;
  for (std::size_t at; (at = config.LfOnly.find("\r\n")) != std::string::npos;)
    config.LfOnly.erase(at, 1);
  return config;
}

#endif
