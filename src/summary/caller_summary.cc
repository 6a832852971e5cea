/*
 * Turns the lines of a door file and the configuration records into one CallerSummary, and words
 * the cause when that fails. Texts are carried over as read; only the two counts become numbers,
 * and a count its reader refuses ends the build with a DoorFailure. For the log, run() then gives
 * the same door and range to summary_failure_cause, which reads the counts again to find the
 * refused one. Both functions must therefore keep the same order and the same readers.
 */
#include "summary/caller_summary.h"

#include "base/door_failure.h"
#include "summary/numeric_value.h"

namespace {

// At most this many bytes of a count are quoted in a failure's message.
constexpr std::size_t kMostQuotedBytes = 40;

std::int32_t read_count(const DoorInfo& door, int line, const char* name, CountRange range) {
  const ByteText& text = door_line(door, line);
  const std::string what =
      (door.Name.empty() ? std::string("the door file") : door.Name) + " line " +
      std::to_string(line) + " (" + name + ") \"" + text.substr(0, kMostQuotedBytes) +
      (text.size() > kMostQuotedBytes ? "...\"" : "\"");
  return range == CountRange::k32Bits ? wide_numeric_value(text, what) : numeric_value(text, what);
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
  // A first value: run() passes both path prefixes through its options before it forms a file name
  // from them.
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
  // Uploads are read first, so when both counts are bad the message names uploads.
  // summary_failure_cause counts on this order.
  summary.UploadCount = read_count(door, at.UploadCountLine, "uploads", counts);
  summary.DownloadCount = read_count(door, at.DownloadCountLine, "downloads", counts);
  // The readers accept negative counts, so the test is for at least 1 and not for nonzero: -4 and
  // 10 stay at 0 to 0.
  if (summary.DownloadCount >= 1 && summary.UploadCount >= 1) {
    summary.RatioUploads = 1;
    // Both counts are at least 1, so the quotient lies between 0 and the
    // download count: the one division that overflows, the lowest value
    // divided by -1, cannot happen, in 16 bits or in 32.
    summary.RatioDownloads = summary.DownloadCount / summary.UploadCount;
  }
  return summary;
}

std::string summary_failure_cause(const DoorInfo& door, CountRange counts,
                                  const std::string& failure) {
  const bool wide = counts == CountRange::k32Bits;
  // Runs a reader only to learn whether it throws; the value is dropped. Either flag selects the
  // 32-bit reader.
  auto reads = [wide](const ByteText& text, bool wide_range) {
    try {
      wide_range || wide ? wide_numeric_value(text) : numeric_value(text);
      return true;
    } catch (const DoorFailure&) {
      return false;
    }
  };
  const DoorFileLayout& layout = door.Layout;
  // If uploads read well under the run's range, downloads must be what failed. With 412 and 38950
  // in 16 bits, uploads pass, so the downloads line is tried in 32 bits, and 38950 earns the hint.
  const int line = reads(door_line(door, layout.UploadCountLine), false) ? layout.DownloadCountLine
                                                                         : layout.UploadCountLine;
  // A host with unbounded counts: --native reads up to 32 bits.
  if (!wide && reads(door_line(door, line), true))
    return failure + "; with --native the door reads counts from -2147483648 to 2147483647";
  // A count that the 32-bit reader refuses too, such as 2147483648 or 2.5%, gets no hint, as
  // --native would not help.
  return failure;
}
