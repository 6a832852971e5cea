// What the door file's path means on Windows, whose file systems ignore
// letter case.

#include "input/door_info.h"

#include <gtest/gtest.h>

#include <string>

#include "base/door_failure.h"
#include "test_support.h"

namespace {

std::string door_file() {
  std::string bytes;
  for (int line = 1; line <= 34; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  return bytes;
}

TEST(ReadDoorInfoOnWindows, AFileGivenByPathInAnotherCaseIsTheSameFile) {
  TempDir dir;
  write_file(dir / "node1/SFDOORS.DAT", door_file());
  EXPECT_EQ("line 9", door_line(read_door_info(dir / "node1/SFDOORS.DAT"), 9));
  EXPECT_EQ("line 9", door_line(read_door_info(dir / "node1/sfdoors.dat"), 9));
}

}  // namespace
