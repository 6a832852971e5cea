/*
 * Merges the door file, the configuration and the caller's level record into one CallerSummary for
 * the display writers. Texts are copied as read; only the two counts are converted, and the ratio
 * is worked out from them.
 */
#include "summary/caller_summary.h"

#include "summary/numeric_value.h"

namespace {

// Chooses the range only; both readers throw DoorFailure for a count outside theirs, so
// build_summary then returns nothing.
std::int32_t read_count(const ByteText& text, CountRange range) {
  return range == CountRange::k32Bits ? wide_numeric_value(text) : numeric_value(text);
}

}  // namespace

CallerSummary build_summary(const DoorInfo& door, const RunConfig& config,
                            const LevelRecord& level, CountRange counts) {
  CallerSummary summary;
  const DoorFileLayout& at = door.Layout;
  summary.SecurityLevel = door_line(door, at.SecurityLevelLine);
  summary.PlainPathPrefix = door_line(door, at.PlainPathPrefixLine);
  summary.OwnerName = config.OwnerName;
  summary.BoardName = config.BoardName;
  summary.ColourPathPrefix = config.ColourPathPrefix;
  summary.LevelDescription = level.LevelDescription;
  summary.DailyDownloadLimit = level.DailyDownloadLimit;
  summary.DailyTimeLimit = level.DailyTimeLimit;
  summary.EnforcedUploads = level.EnforcedUploads;
  summary.EnforcedDownloads = level.EnforcedDownloads;
  summary.KilobytesUploaded = door_line(door, at.KilobytesUploadedLine);
  summary.KilobytesDownloaded = door_line(door, at.KilobytesDownloadedLine);
  summary.MinutesLeft = door_line(door, at.MinutesLeftLine);
  summary.HomeTown = door_line(door, at.HomeTownLine);
  summary.LastCall = door_line(door, at.LastCallLine);
  summary.UploadCountText = door_line(door, at.UploadCountLine);
  summary.DownloadCountText = door_line(door, at.DownloadCountLine);
  summary.UploadCount = read_count(summary.UploadCountText, counts);
  summary.DownloadCount = read_count(summary.DownloadCountText, counts);
  // A zero or negative count leaves both ratio fields at their initial 0. Otherwise the division
  // drops the remainder: 4 uploads and 10 downloads give 1 to 2, and 10 uploads and 4 downloads
  // give 1 to 0.
  if (summary.DownloadCount >= 1 && summary.UploadCount >= 1) {
    summary.RatioUploads = 1;
    // Both counts are at least 1, so the quotient lies between 0 and the
    // download count: the one division that overflows, the lowest value
    // divided by -1, cannot happen, in 16 bits or in 32.
    summary.RatioDownloads = summary.DownloadCount / summary.UploadCount;
  }
  return summary;
}
