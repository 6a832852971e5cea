#ifndef VANTRELL_SUMMARY_CALLER_SUMMARY_H_
#define VANTRELL_SUMMARY_CALLER_SUMMARY_H_

#include <cstdint>
#include <string>

#include "input/records.h"

// Everything the display files show about the caller. The door lines named
// are those of SFDOORS.DAT; a DOOR.SYS has them elsewhere (DoorFileLayout).
struct CallerSummary {
  ByteText SecurityLevel;    // door line 11
  ByteText PlainPathPrefix;  // door line 9; empty when the door file has none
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
  // As read, for the display code set that writes the values itself; empty
  // where the door file has no such line.
  ByteText MinutesLeft;        // door line 7
  ByteText HomeTown;           // door line 32
  ByteText LastCall;           // none in SFDOORS.DAT
  ByteText UploadCountText;    // door line 12
  ByteText DownloadCountText;  // door line 13
  std::int32_t UploadCount = 0;    // door line 12
  std::int32_t DownloadCount = 0;  // door line 13
  std::int32_t RatioUploads = 0;
  std::int32_t RatioDownloads = 0;
};

// How far the upload and download counts may go. k16Bits: -32768..32767.
// k32Bits: -2147483648..2147483647, for a host whose counts are unbounded.
enum class CountRange { k16Bits, k32Bits };

// Gathers the summary, each door line from where door.Layout puts it. The ratio is 1 to DownloadCount / UploadCount (integer
// division) for a caller with at least one upload and one download, and 0 to 0
// for everyone else. The counts are read by numeric_value, or by
// wide_numeric_value under k32Bits. Throws DoorFailure when a count is outside
// its range.
CallerSummary build_summary(const DoorInfo& door, const RunConfig& config,
                            const LevelRecord& level, CountRange counts = CountRange::k16Bits);

// Why build_summary failed with the message `failure` on `door` under
// `counts`, in the words the door's log and vantrell-config check both give:
// the message, and where --native would read the count, that it would.
std::string summary_failure_cause(const DoorInfo& door, CountRange counts,
                                  const std::string& failure);

#endif
