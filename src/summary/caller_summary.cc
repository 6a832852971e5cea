#include "summary/caller_summary.h"

#include "summary/numeric_value.h"

CallerSummary build_summary(const DoorInfo& door, const RunConfig& config,
                            const LevelRecord& level) {
  CallerSummary summary;
  summary.SecurityLevel = door_line(door, kSecurityLevelLine);
  summary.PlainPathPrefix = door_line(door, kPlainPathPrefixLine);
  summary.OwnerName = config.OwnerName;
  summary.BoardName = config.BoardName;
  summary.ColourPathPrefix = config.ColourPathPrefix;
  summary.LevelDescription = level.LevelDescription;
  summary.DailyDownloadLimit = level.DailyDownloadLimit;
  summary.DailyTimeLimit = level.DailyTimeLimit;
  summary.EnforcedUploads = level.EnforcedUploads;
  summary.EnforcedDownloads = level.EnforcedDownloads;
  summary.KilobytesUploaded = door_line(door, kKilobytesUploadedLine);
  summary.KilobytesDownloaded = door_line(door, kKilobytesDownloadedLine);
  summary.UploadCount = numeric_value(door_line(door, kUploadCountLine));
  summary.DownloadCount = numeric_value(door_line(door, kDownloadCountLine));
  if (summary.DownloadCount >= 1 && summary.UploadCount >= 1) {
    summary.RatioUploads = 1;
    summary.RatioDownloads =
        static_cast<std::int16_t>(summary.DownloadCount / summary.UploadCount);
  }
  return summary;
}
