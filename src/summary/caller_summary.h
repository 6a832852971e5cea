#ifndef VANTRELL_SUMMARY_CALLER_SUMMARY_H_
#define VANTRELL_SUMMARY_CALLER_SUMMARY_H_

#include <cstdint>

#include "input/records.h"

// Everything the display files show about the caller.
struct CallerSummary {
  ByteText SecurityLevel;    // door line 11
  ByteText PlainPathPrefix;  // door line 9
  ByteText OwnerName;
  ByteText BoardName;
  ByteText ColourPathPrefix;
  ByteText LevelDescription;
  ByteText DailyDownloadLimit;
  ByteText DailyTimeLimit;
  ByteText EnforcedUploads;
  ByteText EnforcedDownloads;
  ByteText KilobytesUploaded;    // door line 29, as read
  ByteText KilobytesDownloaded;  // door line 30, as read
  std::int16_t UploadCount = 0;    // door line 12
  std::int16_t DownloadCount = 0;  // door line 13
  std::int16_t RatioUploads = 0;
  std::int16_t RatioDownloads = 0;
};

// Gathers the summary. The ratio is 1 to DownloadCount / UploadCount (integer
// division) for a caller with at least one upload and one download, and 0 to 0
// for everyone else. Throws DoorFailure when a count is not a 16-bit number.
CallerSummary build_summary(const DoorInfo& door, const RunConfig& config,
                            const LevelRecord& level);

#endif
