/*
 * Checks the way from the bytes of a configuration to a Board and back. The cases write raw bytes
 * into a scratch directory and read them with read_configuration; the result is then rebuilt with
 * build_config, or its Differences are compared with the expected message. The round trip is
 * judged by the door's own read_config, which must give the same reading of the old and the
 * rebuilt bytes. The helpers use relative file names, so a test creates its TempDir before it
 * calls them.
 */
#include "config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "config_writer.h"
#include "input/config.h"
#include "base/door_failure.h"
#include "test_support.h"
#include "tool_failure.h"

namespace {

// The length goes into a single byte, so a text can have at most 255 bytes. "New caller" has ten
// characters and gets the byte 0x0A, a line feed, so records with it also test that a length byte
// is not taken for a line end.
std::string field(const std::string& text) { return static_cast<char>(text.size()) + text; }

std::string record(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const std::string& f : fields) bytes += field(f);
  return bytes;
}

const std::string kHeader = "Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n";
// Enforced uploads of "0" end the record after five fields, because the downloads are not read
// then; level 20 has "1" and so carries a sixth.
const std::string kLevel10 = record({"10", "New caller", "5", "30", "0"});
const std::string kLevel20 = record({"20", "Regular Member", "25", "60", "1", "3"});
const std::string kLetters26 = "ZBCDEFGHIJKLMNOPQRSTUVWXYZ";

ConfigReading read_bytes(const std::string& bytes) {
  write_file("board.cfg", bytes);
  TextSource source = open_exact("board.cfg");
  return read_configuration(source, "board.cfg");
}

// What the door makes of `bytes` for a caller of `level`.
std::string door_reading(const std::string& bytes, const std::string& level) {
  // read_config is given no path, so the bytes must stand under the door's own file name. A second
  // call overwrites the file of the first.
  write_file("vantrell.cfg", bytes);
  try {
    const ConfigFile file = read_config(level);
    const LevelRecord& r = file.Level;
    // Matched and RecordLine are part of the text, so equal values taken from different records
    // still compare as different.
    return visible(file.Config.OwnerName + "|" + file.Config.BoardName + "|" +
                   file.Config.ColourPathPrefix + "|" + std::to_string(file.Matched) + "|" +
                   std::to_string(file.RecordLine) + "|" + r.LevelKey + "|" + r.LevelDescription +
                   "|" + r.DailyDownloadLimit + "|" + r.DailyTimeLimit + "|" + r.EnforcedUploads +
                   "|" + r.EnforcedDownloads);
  } catch (const DoorFailure&) {
    return "failure report";
  }
}

// show, then build: the door reads the new file as the old one for every
// caller, and a file that build wrote comes back byte for byte.
TEST(ReadConfiguration, ShowThenBuildReadsTheSame) {
  const std::string built_example =
      kHeader + kLevel10 + "\r\n" + kLevel20 + "\r\n" + record({"30", "T", "100", "120", "1", "5"}) +
      "\r\n";
  struct Case {
    const char* why;
    std::string bytes;
    bool identical;  // byte for byte after show and build
    std::string note;
  };
  // In the second case the unread bytes are a length byte, "9" and "junk", 1 + 1 + 4 = 6; the CR
  // LF is not counted. The 26 letters must come back without a length byte, since a byte of 26
  // would be a Ctrl-Z. Where identical is false the bytes are not compared, but the door's
  // readings still are.
  const Case cases[] = {
      {"a file build writes", built_example, true, ""},
      {"bytes after the last field", kHeader + record({"10", "D", "5", "30", "0", "9"}) + "junk\r\n",
       false, "line 4: 6 bytes after the enforced uploads are never read by the door"},
      {"downloads taking the rest of the record",
       kHeader + record({"10", "D", "5", "30", "1"}) + "2ab\r\n", false,
       "line 4: the enforced downloads have no length byte of their own"},
      {"rest that no length byte can frame",
       kHeader + record({"10", "D", "5", "30", "1"}) + kLetters26 + "\r\n" + kLevel20 + "\r\n",
       true, "line 4: the enforced downloads have no length byte of their own"},
      {"uploads 0 as the rest of the record", kHeader + record({"10", "D", "5", "30"}) + "0\r\n",
       false, "line 4: the enforced uploads have no length byte of their own"},
      {"NUL bytes, which the reader drops",
       "Mara\0 Quill\r\nB\r\nP\r\n\0"s + kLevel10 + "\r\n", false, ""},
      {"a Ctrl-Z and what follows it", kHeader + kLevel10 + "\r\n\x1a" + kLevel20 + "\r\n", false, ""},
      {"a last line without a line end", kHeader + kLevel10 + "\r\n" + kLevel20, false, ""},
      // (A line feed in the key would make no colour file name: build refuses it.)
      {"line feeds and a CR after one inside fields",
       kHeader + record({"10", "A\n\rB", "5", "3\n0", "1", "2\n\r"}) + "\r\n", true, ""},
      {"a key given twice", kHeader + kLevel10 + "\r\n" + kLevel20 + "\r\n" + kLevel10 + "\r\n",
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    const ConfigReading reading = read_bytes(c.bytes);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reading.Differences.empty()) << reading.Differences.front();
    std::string notes;
    for (const BoardLevel& level : reading.Contents.Levels)
      for (const std::string& note : level.Notes) notes += note + "\n";
    if (c.note.empty()) {
      EXPECT_EQ("", notes);
    } else {
      EXPECT_NE(std::string::npos, notes.find(c.note)) << notes;
    }

    const std::string rebuilt = build_config(reading.Contents, "board.cfg").Bytes;
    if (c.identical) {
      EXPECT_EQ(visible(c.bytes), visible(rebuilt));
    }
    // The first key matches no record, which covers the record the door falls back on.
    std::vector<std::string> keys = {"no such level"};
    for (const BoardLevel& level : reading.Contents.Levels) keys.push_back(level.Key.Bytes);
    for (const std::string& key : keys) {
      SCOPED_TRACE("caller level " + visible(key));
      EXPECT_EQ(door_reading(c.bytes, key), door_reading(rebuilt, key));
    }
  }
}

TEST(ReadConfiguration, TellsWhatTheTextFormCannotHold) {
  struct Case {
    const char* why;
    std::string bytes;
    std::vector<std::string> keys;  // of the records kept
    std::string difference;
  };
  const Case cases[] = {
      {"an empty line between records", kHeader + kLevel10 + "\r\n\r\n" + kLevel20 + "\r\n", {"10"},
       "board.cfg:5: take out the empty line: the door stops there"},
      {"an empty line after the last record", kHeader + kLevel10 + "\r\n\r\n", {"10"},
       "board.cfg:5: take out the empty line"},
      {"a record that runs out of bytes",
       kHeader + record({"10", "D", "5", "30"}) + "\r\n" + kLevel20 + "\r\n", {"20"},
       "board.cfg:4: give the record of level \"10\" all its fields again: it runs out of bytes"},
      {"the header alone", kHeader, {}, "board.cfg: add a level record the door can use"},
      {"a text build refuses", kHeader + record({"10", "D", "5", "30", "1", "3\n"}), {"10"},
       "board.cfg:4: take the line feed (\\x0A) off the end of the record of level \"10\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    const ConfigReading reading = read_bytes(c.bytes);
    std::vector<std::string> keys;
    for (const BoardLevel& level : reading.Contents.Levels) keys.push_back(level.Key.Bytes);
    EXPECT_EQ(c.keys, keys);
    ASSERT_FALSE(reading.Differences.empty());
    EXPECT_EQ(0u, reading.Differences.front().find(c.difference)) << reading.Differences.front();
  }
}

TEST(ReadConfiguration, RefusesAFileWithoutItsHeader) {
  TempDir dir;
  try {
    read_bytes("Mara Quill\r\nThe Lantern Room\r\n");
    ADD_FAILURE() << "read";
  } catch (const ToolFailure& failure) {
    EXPECT_EQ(0u, std::string(failure.what()).find("give board.cfg its three header lines (owner, board, colour prefix) and then the level records: it has 2 lines"))
        << failure.what();
  }
}

}  // namespace
