#include "input/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/door_failure.h"
#include "test_support.h"

namespace {

std::string field(const std::string& text) {
  return std::string(1, static_cast<char>(text.size())) + text;
}

std::string record(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const std::string& f : fields) bytes += field(f);
  return bytes;
}

const std::string kHeader = "Mara Quill\r\nThe Lantern Room\r\nC:\\BBS\\TEXT\\\r\n";
const std::string kLevel10 = record({"10", "New caller", "5", "30", "0"});
const std::string kLevel20 = record({"20", "Regular Member", "25", "60", "1", "3"});
const std::string kLevel30 = record({"30", "Trusted Member", "100", "120", "1", "5"});
const std::string kThreeLevels =
    kHeader + kLevel10 + "\r\n" + kLevel20 + "\r\n" + kLevel30 + "\r\n";

ConfigFile read_with(const std::string& bytes, const std::string& level) {
  write_file("vantrell.cfg", bytes);
  return read_config(level);
}

TEST(ReadConfig, TakesTheHeaderAndTheMatchingRecord) {
  TempDir dir;
  const ConfigFile file = read_with(kThreeLevels, "20");
  EXPECT_EQ("Mara Quill", file.Config.OwnerName);
  EXPECT_EQ("The Lantern Room", file.Config.BoardName);
  EXPECT_EQ("C:\\BBS\\TEXT\\", file.Config.ColourPathPrefix);
  EXPECT_TRUE(file.Matched);
  EXPECT_EQ(5, file.RecordLine);
  EXPECT_EQ("20", file.Level.LevelKey);
  EXPECT_EQ("Regular Member", file.Level.LevelDescription);
  EXPECT_EQ("25", file.Level.DailyDownloadLimit);
  EXPECT_EQ("60", file.Level.DailyTimeLimit);
  EXPECT_EQ("1", file.Level.EnforcedUploads);
  EXPECT_EQ("3", file.Level.EnforcedDownloads);
}

TEST(ReadConfig, ChoosesTheRecordByTheExactKey) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
    std::string level;
    std::string key;
    bool matched;
  };
  const Case cases[] = {
      {"first record", kThreeLevels, "10", "10", true},
      {"last record", kThreeLevels, "30", "30", true},
      {"no match falls back to the last", kThreeLevels, "99", "30", false},
      {"a trailing blank differs", kThreeLevels, "20 ", "30", false},
      {"a leading zero differs", kThreeLevels, "020", "30", false},
      {"letter case differs",
       kHeader + record({"Aa", "x", "1", "2", "0"}) + "\r\n" + kLevel30 + "\r\n", "AA", "30", false},
      {"records after the match are never read (an empty line there)",
       kHeader + kLevel20 + "\r\n\r\n" + kLevel30 + "\r\n", "20", "20", true},
      {"an unreadable record after the match is never read",
       kHeader + kLevel20 + "\r\n" + std::string(40000, 'x'), "20", "20", true},
      {"key bytes above 0x7F compare as bytes",
       kHeader + record({"\xC4", "x", "1", "2", "0"}) + "\r\n" + kLevel30 + "\r\n", "\xC4", "\xC4",
       true},
      {"last record without a line end", kHeader + kLevel10 + "\r\n" + kLevel20, "99", "20", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ConfigFile file = read_with(c.bytes, c.level);
    EXPECT_EQ(c.key, file.Level.LevelKey);
    EXPECT_EQ(c.matched, file.Matched);
  }
}

TEST(ReadConfig, FieldsWithAwkwardLengthsAndContents) {
  TempDir dir;
  // A length byte of 10 is a line feed that no CR precedes: ordinary data.
  const std::string ten = "0123456789";
  // A field of length 13 can stand right after a line feed: the CR that is
  // its length byte is then data as well.
  const std::string after_lf = "abcdefghi\n";  // ends in LF, 10 bytes
  const std::string thirteen = "thirteen byte";
  const std::string bytes = kHeader + record({"20", ten, after_lf}) + field(thirteen) +
                            record({"1", "0", "ignored"}) + "\r\n";
  const ConfigFile file = read_with(bytes, "20");
  EXPECT_EQ(ten, file.Level.LevelDescription);
  EXPECT_EQ(after_lf, file.Level.DailyDownloadLimit);
  EXPECT_EQ(thirteen, file.Level.DailyTimeLimit);
  EXPECT_EQ("1", file.Level.EnforcedUploads);
  EXPECT_EQ("0", file.Level.EnforcedDownloads);
}

TEST(ReadConfig, NoEnforcedRatioWhenField5IsZero) {
  TempDir dir;
  // Field 6 is not read, even when present.
  ConfigFile file = read_with(kHeader + record({"20", "d", "1", "2", "0", "9"}) + "\r\n", "20");
  EXPECT_EQ("0", file.Level.EnforcedUploads);
  EXPECT_EQ("", file.Level.EnforcedDownloads);
  // Nor does one that would run past the end count.
  file = read_with(kHeader + record({"20", "d", "1", "2", "0"}) + "\x09" "9\r\n", "20");
  EXPECT_EQ("", file.Level.EnforcedDownloads);
  // "00" is not "0": the level has a ratio.
  file = read_with(kHeader + record({"20", "d", "1", "2", "00", "3"}) + "\r\n", "20");
  EXPECT_EQ("3", file.Level.EnforcedDownloads);
}

TEST(ReadConfig, LastFieldRunningPastTheEndIsTheWholeRest) {
  TempDir dir;
  // Field 6 claims 9 bytes but two follow: its value is the rest, length byte
  // included.
  ConfigFile file = read_with(kHeader + record({"20", "d", "1", "2", "1"}) + "\x09" "ab\r\n", "20");
  EXPECT_EQ("\x09" "ab", file.Level.EnforcedDownloads);
  // Field 5 the single byte "0" (its length byte 0x30 points past the end):
  // the value is "0" itself and so the level has no ratio.
  file = read_with(kHeader + record({"20", "d", "1", "2"}) + "0\r\n", "20");
  EXPECT_EQ("0", file.Level.EnforcedUploads);
  EXPECT_EQ("", file.Level.EnforcedDownloads);
}

TEST(ReadConfig, Failures) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
    std::string level;
  };
  const Case cases[] = {
      {"header only", kHeader, "20"},
      {"fewer than three lines", "Mara Quill\r\nThe Lantern Room\r\n", "20"},
      {"empty file", "", "20"},
      {"empty line before the caller's record",
       kHeader + kLevel10 + "\r\n\r\n" + kLevel20 + "\r\n", "20"},
      {"empty line after the last record, no match",
       kHeader + kLevel10 + "\r\n" + kLevel30 + "\r\n\r\n", "20"},
      {"record of NULs only is empty", kHeader + std::string("\0\0\r\n", 4), "20"},
      {"only four fields", kHeader + record({"20", "d", "1", "2"}) + "\r\n", "20"},
      {"length byte past the end before the last field",
       kHeader + record({"20", "d", "1"}) + "\x09" "2\r\n", "20"},
      {"field 6 missing", kHeader + record({"20", "d", "1", "2", "1"}) + "\r\n", "20"},
      {"the key alone", kHeader + field("20") + "\r\n", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file("vantrell.cfg", c.bytes);
    EXPECT_THROW(read_config(c.level), DoorFailure);
  }
}

TEST(ReadConfig, RecordsEndingAroundTheReadBlockEnd) {
  TempDir dir;
  // The scan looks at records where the reader holds them, so the record it
  // uses must come out whole however it lies against the 64 KiB blocks: the
  // matching one and, without a match, the last one, ending just before, at
  // and just after a block end, and the file ending there too.
  constexpr std::size_t kBlock = 64 * 1024;
  for (std::size_t shift = 0; shift < 8; ++shift) {
    for (bool matched : {true, false}) {
      SCOPED_TRACE("shift " + std::to_string(shift) + (matched ? ", matched" : ", last"));
      std::string bytes = kHeader;
      while (bytes.size() + kLevel10.size() + 2 + 120 <= kBlock) bytes += kLevel10 + "\r\n";
      // One record of 16 bytes and its description, which is grown so that
      // its CR LF ends 4 bytes before the block end, then 3, ... 3 after.
      const std::string used_description(kBlock - bytes.size() - 20 + shift, 'd');
      const std::string used =
          record({matched ? "20" : "40", used_description, "25", "60", "1", "3"});
      bytes += used + "\r\n";
      ASSERT_EQ(kBlock - 4 + shift, bytes.size());
      const ConfigFile file = read_with(bytes, "20");
      EXPECT_EQ(matched, file.Matched);
      EXPECT_EQ(matched ? "20" : "40", file.Level.LevelKey);
      EXPECT_EQ(used_description, file.Level.LevelDescription);
      EXPECT_EQ("3", file.Level.EnforcedDownloads);
      if (matched) {
        // With records after it, in the block that follows.
        const ConfigFile again = read_with(bytes + kLevel30 + "\r\n", "20");
        EXPECT_EQ(used_description, again.Level.LevelDescription);
      }
    }
  }
}

TEST(ReadConfig, FileFoundWhateverItsCaseAndMissingFails) {
  TempDir dir;
  EXPECT_THROW(read_config("20"), DoorFailure);
  write_file("VANTRELL.CFG", kThreeLevels);
  EXPECT_EQ("20", read_config("20").Level.LevelKey);
}

TEST(TakeField, ReturnsTheFieldOrTheWholeRest) {
  EXPECT_EQ("ab", take_field("\x02" "abc"));
  EXPECT_EQ("\x05" "ab", take_field("\x05" "ab"));
  EXPECT_EQ("", take_field(std::string(1, '\0')));
  EXPECT_THROW(take_field(""), DoorFailure);
}

TEST(DropField, RemovesOneFieldOrFails) {
  std::string_view rest = "\x02" "ab\x01" "c";
  drop_field(rest);
  EXPECT_EQ("\x01" "c", rest);
  drop_field(rest);
  EXPECT_EQ("", rest);
  EXPECT_THROW(drop_field(rest), DoorFailure);
  std::string_view short_field = "\x05" "ab";
  EXPECT_THROW(drop_field(short_field), DoorFailure);
}

}  // namespace
