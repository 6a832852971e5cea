/*
 * Writes door files of known content into a temporary directory, reads them back and checks which
 * lines come out, for SFDOORS.DAT under both line rules and for DOOR.SYS under kNative. Line n of
 * a generated file is the text "line n", so a line taken from the wrong place shows its own number
 * in the failure. The last test leaves the reader aside and checks the directory worked out from a
 * door file's path. Each test makes its TempDir before it uses relative names, since those must
 * land in that directory.
 */
#include "input/door_info.h"

#include <gtest/gtest.h>

#include <string>

#include "base/door_failure.h"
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
  // Nothing has been written yet, so this is the missing file; the two reads below find a file
  // that is too short.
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

// Ends each line with a LF alone, which is a line end under kNative but plain data under the
// default rule.
std::string lf_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + "\n";
  return bytes;
}

TEST(ReadDoorInfo, NativeReadsLines1To13Only) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
  };
  const Case cases[] = {
      {"32 LF lines", lf_lines(32)},
      {"13 LF lines, the last without its end", lf_lines(12) + "line 13"},
      {"CR LF lines", door_lines(39)},
      {"lone CR ends a line", "line 1\rline 2\r" + lf_lines(13).substr(14)},
      {"CR NUL LF is one line end", std::string("line 1\r\0\n", 9) + lf_lines(13).substr(7)},
      {"a bad byte after line 13 is never read", lf_lines(13) + std::string(40000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file("SFDOORS.DAT", c.bytes);
    const DoorInfo info = read_door_info("", LineRule::kNative);
    EXPECT_EQ("line 1", door_line(info, 1));
    EXPECT_EQ("line 2", door_line(info, 2));
    EXPECT_EQ("line 13", door_line(info, kDownloadCountLine));
    // Some of these files do have lines after 13. They stay empty here because no `last_line_used`
    // was given.
    for (int line = 14; line <= kDoorLineCount; ++line) EXPECT_EQ("", door_line(info, line));
  }
}

TEST(ReadDoorInfo, NativeFailsBeforeLine13) {
  TempDir dir;
  write_file("sfdoors.dat", lf_lines(12));
  // Twelve lines are one short: the thirteenth pass of the reader's loop meets the end of the text
  // and throws.
  EXPECT_THROW(read_door_info("", LineRule::kNative), DoorFailure);
  // LF CR is two line ends, so this is 12 lines and an empty one: 13.
  write_file("sfdoors.dat", lf_lines(11) + "line 12\n\r");
  EXPECT_EQ("", door_line(read_door_info("", LineRule::kNative), 13));
}

// Lines after 13 that a code set writes (--codes pcboard: 29 and 30) are read
// under kNative where the file has them, and nothing after them.
TEST(ReadDoorInfo, NativeReadsTheLinesACodeSetWrites) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
    const char* line_29;
    const char* line_30;
  };
  const Case cases[] = {
      {"39 CR LF lines", door_lines(39), "line 29", "line 30"},
      {"30 LF lines, the last without its end", lf_lines(29) + "line 30", "line 29", "line 30"},
      {"29 lines", lf_lines(29), "line 29", ""},
      {"13 lines", lf_lines(13), "", ""},
      {"ended by a Ctrl-Z", lf_lines(20) + "\x1a" + lf_lines(30), "", ""},
      {"NULs after line 20", lf_lines(20) + std::string(3, '\0'), "", ""},
      {"a bad byte after line 30 is never read", lf_lines(30) + std::string(40000, 'x'),
       "line 29", "line 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file("SFDOORS.DAT", c.bytes);
    const DoorInfo info = read_door_info("", LineRule::kNative, 30);
    EXPECT_EQ("line 13", door_line(info, 13));
    EXPECT_EQ(c.line_29, door_line(info, 29));
    EXPECT_EQ(c.line_30, door_line(info, 30));
    for (int line = 31; line <= kDoorLineCount; ++line) EXPECT_EQ("", door_line(info, line));
  }
  // Read, such a line fails as any other when it is too long.
  write_file("SFDOORS.DAT", lf_lines(20) + std::string(40000, 'x') + "\n");
  EXPECT_THROW(read_door_info("", LineRule::kNative, 30), DoorFailure);
  EXPECT_EQ("line 13", door_line(read_door_info("", LineRule::kNative), 13));
}

// Without an option the door file is read as before: a LF alone is data, so a
// native file is one long line, and a file of 32 lines is short.
TEST(ReadDoorInfo, DefaultRuleUnchangedForHostFiles) {
  TempDir dir;
  write_file("sfdoors.dat", lf_lines(40));
  EXPECT_THROW(read_door_info(), DoorFailure);
  write_file("sfdoors.dat", door_lines(32));
  EXPECT_THROW(read_door_info(), DoorFailure);
  write_file("sfdoors.dat", door_lines(39));
  EXPECT_EQ("line 30", door_line(read_door_info(), 30));
}

TEST(ReadDoorInfo, DoorFileGivenAsAFileOrADirectory) {
  TempDir dir;
  write_file(dir / "node1/SFDOORS.DAT", door_lines(34));
  write_file(dir / "node2/Sfdoors.dat", door_lines(34));
  write_file(dir / "drop/door.txt", door_lines(34));
  EXPECT_EQ("line 9", door_line(read_door_info(dir / "node1/SFDOORS.DAT"), 9));
  EXPECT_EQ("line 9", door_line(read_door_info("node1"), 9));
  EXPECT_EQ("line 9", door_line(read_door_info(dir / "node2"), 9));
  // The name door.txt belongs to neither layout. A file given by its path is refused for its name
  // only when that is the other layout's.
  EXPECT_EQ("line 9", door_line(read_door_info("drop/door.txt"), 9));
  // A path that is not a directory is taken as a file, so this fails on opening it and not on a
  // search for sfdoors.dat.
  EXPECT_THROW(read_door_info(dir / "missing"), DoorFailure);
  EXPECT_THROW(read_door_info("drop"), DoorFailure);  // a directory without sfdoors.dat
}

// DOOR.SYS through the same reader: its lines are read as a native
// SFDOORS.DAT's, it must reach line 29 (the download count), and lines 30 to
// 49 are read, where the file has them, only when a code set writes them.
std::string door_sys_lines(int count, const std::string& end) {
  std::string bytes;
  // Here the last line gets `end` as well; a case that wants an unfinished line appends its text
  // itself.
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + end;
  return bytes;
}

TEST(ReadDoorSys, TheLinesOfEachHostsFile) {
  TempDir dir;
  const std::string too_long(40000, 'x');
  struct Case {
    const char* why;
    std::string bytes;
    bool reads;             // lines 1 to 29 read
    bool reads_up_to_49;    // the same when lines up to 49 are asked for
    // It is compared only where both flags are true, so cases that fail earlier carry 0.
    int last_line_present;  // of those up to 49
  };
  const Case cases[] = {
      {"52 LF lines", door_sys_lines(52, "\n"), true, true, 49},
      {"52 CR LF lines", door_sys_lines(52, "\r\n"), true, true, 49},
      {"52 lines ended by a lone CR", door_sys_lines(52, "\r"), true, true, 49},
      {"NULs around the line ends",
       std::string("line 1\0\r\0\n\0", 11) + door_sys_lines(52, "\r\n").substr(8), true, true,
       49},
      {"ending at line 28", door_sys_lines(28, "\r\n"), false, false, 0},
      {"ending at line 29", door_sys_lines(29, "\r\n"), true, true, 29},
      {"ending at line 29 without its line end", door_sys_lines(28, "\n") + "line 29", true, true,
       29},
      {"ending at line 49", door_sys_lines(49, "\n"), true, true, 49},
      {"ending at line 60", door_sys_lines(60, "\n"), true, true, 49},
      {"a line over 32767 bytes at 30", door_sys_lines(29, "\n") + too_long + "\n" +
           door_sys_lines(52, "\n").substr(door_sys_lines(30, "\n").size()), true, false, 0},
      {"a line over 32767 bytes at 53", door_sys_lines(52, "\n") + too_long + "\n", true, true, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file("DOOR.SYS", c.bytes);
    if (!c.reads) {
      EXPECT_THROW(read_door_info("", LineRule::kNative, 0, kDoorSys), DoorFailure);
      continue;
    }
    const DoorInfo info = read_door_info("", LineRule::kNative, 0, kDoorSys);
    EXPECT_EQ("line 15", door_line(info, kDoorSys.SecurityLevelLine));
    EXPECT_EQ("line 29", door_line(info, kDoorSys.DownloadCountLine));
    // Lines past 29 stay empty even for files that have 52 of them, as none were asked for.
    for (int line = 30; line <= kMostDoorLines; ++line) EXPECT_EQ("", door_line(info, line));
    if (!c.reads_up_to_49) {
      EXPECT_THROW(read_door_info("", LineRule::kNative, 49, kDoorSys), DoorFailure);
      continue;
    }
    const DoorInfo more = read_door_info("", LineRule::kNative, 49, kDoorSys);
    EXPECT_EQ(c.last_line_present, more.LinesRead);
    for (int line = 1; line <= kMostDoorLines; ++line)
      EXPECT_EQ(line <= c.last_line_present ? "line " + std::to_string(line) : "",
                door_line(more, line));
  }
}

TEST(ReadDoorSys, FoundInAnyCaseHereOrInTheDirectoryGiven) {
  TempDir dir;
  write_file(dir / "node1/Door.Sys", door_sys_lines(52, "\r\n"));
  write_file(dir / "node1/SFDOORS.DAT", door_lines(34));
  // node1 holds a file of each layout, and the name in the layout passed decides which one is
  // looked for.
  EXPECT_EQ("line 15", door_line(read_door_info("node1", LineRule::kNative, 0, kDoorSys), 15));
  EXPECT_EQ("line 15",
            door_line(read_door_info(dir / "node1/Door.Sys", LineRule::kNative, 0, kDoorSys), 15));
  // The only Door.Sys so far is in node1, and the search of the current directory does not go down
  // into it.
  EXPECT_THROW(read_door_info("", LineRule::kNative, 0, kDoorSys), DoorFailure);
  write_file("door.sys", door_sys_lines(29, "\n"));
  EXPECT_EQ("line 28", door_line(read_door_info("", LineRule::kNative, 0, kDoorSys), 28));
  // A directory with SFDOORS.DAT alone holds no DOOR.SYS.
  write_file(dir / "node2/SFDOORS.DAT", door_lines(34));
  EXPECT_THROW(read_door_info("node2", LineRule::kNative, 0, kDoorSys), DoorFailure);
}

TEST(DoorFileDirectory, WhereTheDoorFileWasReached) {
  TempDir dir;
  // An empty file will do, since door_file_directory never opens it.
  write_file(dir / "node1/door.sys", "");
  struct Case {
    std::string door_file;
    std::string directory;
  };
  // A directory gets a "/" only if it lacks one. For a file the text is kept up to and including
  // its last separator, so "node1//" keeps both. A path that does not exist is cut as a file's
  // path is.
  const Case cases[] = {
      {"", ""},
      {"door.sys", ""},
      {"node1/door.sys", "node1/"},
      {"node1//door.sys", "node1//"},
      {dir / "node1/door.sys", dir / "node1/"},
      {"/door.sys", "/"},
      {"node1", "node1/"},
      {"node1/", "node1/"},
      {"missing/DOOR.SYS", "missing/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door_file);
    EXPECT_EQ(c.directory, door_file_directory(c.door_file));
  }
}

}  // namespace
