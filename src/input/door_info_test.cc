#include "input/door_info.h"

#include <gtest/gtest.h>

#include <string>

#include "run/door_failure.h"
#include "test_support.h"

namespace {

std::string door_lines(int count, const std::string& last_end = "\r\n") {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + (i < count ? "\r\n" : last_end);
  return bytes;
}

TEST(ReadDoorInfo, KeepsExactly34Lines) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
  };
  const Case cases[] = {
      {"34 lines", door_lines(34)},
      {"last line without a line end", door_lines(34, "")},
      {"lines after 34 are ignored", door_lines(40)},
      {"a bad byte after line 34 is never read", door_lines(34) + std::string(40000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file("sfdoors.dat", c.bytes);
    const DoorInfo info = read_door_info();
    EXPECT_EQ("line 1", door_line(info, 1));
    EXPECT_EQ("line 11", door_line(info, kSecurityLevelLine));
    EXPECT_EQ("line 34", door_line(info, 34));
  }
}

TEST(ReadDoorInfo, FailsWhenShortOrMissing) {
  TempDir dir;
  EXPECT_THROW(read_door_info(), DoorFailure);
  write_file("sfdoors.dat", door_lines(33));
  EXPECT_THROW(read_door_info(), DoorFailure);
  // A Ctrl-Z ends the file: what follows it does not make up the count.
  write_file("sfdoors.dat", door_lines(20) + "\x1a" + door_lines(20));
  EXPECT_THROW(read_door_info(), DoorFailure);
}

TEST(ReadDoorInfo, LinesKeptUntrimmed) {
  TempDir dir;
  std::string bytes = door_lines(10) + " 20 \r\n" + door_lines(23);
  write_file("SFDOORS.DAT", bytes);
  EXPECT_EQ(" 20 ", door_line(read_door_info(), kSecurityLevelLine));
}

}  // namespace
