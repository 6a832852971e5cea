/*
 * Checks how build_summary fills a CallerSummary: the ratio, the texts carried over, the line each
 * door layout takes a value from, and the range in which a count is accepted. The doors are built
 * in memory, so no door file is needed. Most tests start from door_with_counts, which fills four
 * lines and leaves the layout at its default; the DOOR.SYS test fills the lines itself and then
 * reads the same ones under a second layout.
 */
#include "summary/caller_summary.h"

#include <gtest/gtest.h>

#include "base/door_failure.h"

namespace {

// Line numbers count from 1 and Lines from 0, hence the - 1. The texts are found only while the
// default layout agrees with these line constants.
DoorInfo door_with_counts(const std::string& uploads, const std::string& downloads) {
  DoorInfo door;
  door.Lines[kPlainPathPrefixLine - 1] = "C:\\BBS\\";
  door.Lines[kSecurityLevelLine - 1] = "20";
  door.Lines[kUploadCountLine - 1] = uploads;
  door.Lines[kDownloadCountLine - 1] = downloads;
  return door;
}

TEST(BuildSummary, RatioIsOneToDownloadsPerUpload) {
  struct Case {
    const char* uploads;
    const char* downloads;
    int ratio_uploads, ratio_downloads;
  };
  // Counts are rounded before they are divided: 2.5 becomes 2, and 9 / 2 gives 4. The quotient is
  // cut, so 10 uploads and 4 downloads give 1 to 0, which differs from the 0 to 0 of a caller
  // without a ratio. A text such as abc counts as 0 and fails nothing.
  const Case cases[] = {
      {"4", "10", 1, 2},  {"10", "4", 1, 0},   {"0", "25", 0, 0},   {"3", "0", 0, 0},
      {" 7", "21", 1, 3}, {"abc", "9", 0, 0},  {"2.5", "9", 1, 4},  {"12abc", "25", 1, 2},
      {"-4", "10", 0, 0}, {"1", "32767", 1, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uploads) + " / " + c.downloads);
    const CallerSummary s = build_summary(door_with_counts(c.uploads, c.downloads), {}, {});
    EXPECT_EQ(c.ratio_uploads, s.RatioUploads);
    EXPECT_EQ(c.ratio_downloads, s.RatioDownloads);
  }
}

TEST(BuildSummary, CopiesTheTextsUnchanged) {
  const RunConfig config{"Owner", "Board", "C:\\CLR\\"};
  // The values in these two records differ from one another, so two fields swapped in the copy
  // would show. The braces fill by position and must follow the order of the members.
  const LevelRecord level{"20", "Desc", "25", "60", "1", "3"};
  const CallerSummary s = build_summary(door_with_counts("4", "10"), config, level);
  EXPECT_EQ("20", s.SecurityLevel);
  EXPECT_EQ("C:\\BBS\\", s.PlainPathPrefix);
  EXPECT_EQ("Owner", s.OwnerName);
  EXPECT_EQ("Board", s.BoardName);
  EXPECT_EQ("C:\\CLR\\", s.ColourPathPrefix);
  EXPECT_EQ("Desc", s.LevelDescription);
  EXPECT_EQ("25", s.DailyDownloadLimit);
  EXPECT_EQ("60", s.DailyTimeLimit);
  EXPECT_EQ("1", s.EnforcedUploads);
  EXPECT_EQ("3", s.EnforcedDownloads);
  EXPECT_EQ(4, s.UploadCount);
  EXPECT_EQ(10, s.DownloadCount);
}

// Door lines 29 and 30 are the kilobytes a PCBoard-style host writes; they
// are carried as read, never converted.
TEST(BuildSummary, CarriesDoorLines29And30AsRead) {
  DoorInfo door = door_with_counts("4", "10");
  // The outer blanks and the line feed in the next text would be lost if the lines were trimmed or
  // turned into numbers.
  door.Lines[29 - 1] = " 37 ";
  door.Lines[30 - 1] = "9\x0A" "KB";
  const CallerSummary s = build_summary(door, {}, {});
  EXPECT_EQ(" 37 ", s.KilobytesUploaded);
  EXPECT_EQ("9\x0A" "KB", s.KilobytesDownloaded);
}

// The same summary from a DOOR.SYS: each line from where that file puts it,
// and no plain-file prefix (the file has no line for it).
TEST(BuildSummary, ReadsADoorSysWhereItPutsEachLine) {
  DoorInfo door;
  door.Layout = kDoorSys;
  // Each line holds its own number, so an expected text names the line it came from.
  for (int line = 1; line <= kMostDoorLines; ++line)
    door.Lines[line - 1] = "line " + std::to_string(line);
  door.Lines[28 - 1] = "412";
  door.Lines[29 - 1] = "38950";
  // 38950 does not fit in 16 bits, so the wide range is needed. The ratio expected below is 38950
  // / 412, cut to 94.
  const CallerSummary s = build_summary(door, {}, {}, CountRange::k32Bits);
  EXPECT_EQ("line 15", s.SecurityLevel);
  EXPECT_EQ("", s.PlainPathPrefix);
  EXPECT_EQ(412, s.UploadCount);
  EXPECT_EQ(38950, s.DownloadCount);
  EXPECT_EQ(94, s.RatioDownloads);
  EXPECT_EQ("412", s.UploadCountText);
  EXPECT_EQ("38950", s.DownloadCountText);
  EXPECT_EQ("line 19", s.MinutesLeft);
  EXPECT_EQ("line 11", s.HomeTown);
  EXPECT_EQ("line 17", s.LastCall);
  EXPECT_EQ("line 48", s.KilobytesUploaded);
  EXPECT_EQ("line 49", s.KilobytesDownloaded);

  // SFDOORS.DAT has no last call; its minutes and town are lines 7 and 32.
  door.Layout = kSfdoorsDat;
  const CallerSummary sfdoors = build_summary(door, {}, {}, CountRange::k32Bits);
  EXPECT_EQ("line 9", sfdoors.PlainPathPrefix);
  EXPECT_EQ("line 7", sfdoors.MinutesLeft);
  EXPECT_EQ("line 32", sfdoors.HomeTown);
  EXPECT_EQ("", sfdoors.LastCall);
  EXPECT_EQ("line 12", sfdoors.UploadCountText);
}

// Each count goes out of range once, uploads above the highest value and downloads below the
// lowest.
TEST(BuildSummary, CountOutOfRangeFails) {
  EXPECT_THROW(build_summary(door_with_counts("40000", "1"), {}, {}), DoorFailure);
  EXPECT_THROW(build_summary(door_with_counts("1", "-40000"), {}, {}), DoorFailure);
}

TEST(BuildSummary, WideCountsAndTheirRatio) {
  struct Case {
    const char* uploads;
    const char* downloads;
    std::int32_t ratio_uploads, ratio_downloads;
  };
  // The lowest 32-bit value is accepted as a count but gives no ratio. One upload with 2147483647
  // downloads gives the largest quotient there can be, which still fits its field.
  const Case cases[] = {
      {"412", "38950", 1, 94},
      {"1", "2147483647", 1, 2147483647},
      {"2147483647", "2147483647", 1, 1},
      {"-2147483648", "2147483647", 0, 0},
      {"40000", "0", 0, 0},
      {"4", "10", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uploads) + " / " + c.downloads);
    const CallerSummary s =
        build_summary(door_with_counts(c.uploads, c.downloads), {}, {}, CountRange::k32Bits);
    EXPECT_EQ(c.ratio_uploads, s.RatioUploads);
    EXPECT_EQ(c.ratio_downloads, s.RatioDownloads);
  }
  // The table looks at ratios only; here the counts themselves must arrive whole.
  const CallerSummary s =
      build_summary(door_with_counts("412", "38950"), {}, {}, CountRange::k32Bits);
  EXPECT_EQ(412, s.UploadCount);
  EXPECT_EQ(38950, s.DownloadCount);
  EXPECT_THROW(build_summary(door_with_counts("1", "2147483648"), {}, {}, CountRange::k32Bits),
               DoorFailure);
  // Without the wide range a count beyond 16 bits fails as before.
  EXPECT_THROW(build_summary(door_with_counts("412", "38950"), {}, {}), DoorFailure);
}

}  // namespace
