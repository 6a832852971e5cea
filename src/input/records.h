#ifndef VANTRELL_INPUT_RECORDS_H_
#define VANTRELL_INPUT_RECORDS_H_

#include <array>
#include <string>

// A byte string in code page 437, at most 32767 bytes. Texts are compared byte
// for byte and copied into the display files unchanged.
using ByteText = std::string;

inline constexpr std::size_t kMaxLineBytes = 32767;
inline constexpr int kDoorLineCount = 34;

// The 34 lines of the door information file, kept exactly as read. Lines[0]
// is line 1.
struct DoorInfo {
  std::array<ByteText, kDoorLineCount> Lines;
  std::string Name;  // the file's path as opened, for messages
};

// Door lines the door uses, numbered from 1 as the host numbers them.
inline constexpr int kPlainPathPrefixLine = 9;
inline constexpr int kSecurityLevelLine = 11;
inline constexpr int kUploadCountLine = 12;
inline constexpr int kDownloadCountLine = 13;
// Written into the display files under --codes pcboard: a PCBoard-style host
// puts the caller's kilobytes uploaded and downloaded there.
inline constexpr int kKilobytesUploadedLine = 29;
inline constexpr int kKilobytesDownloadedLine = 30;

inline const ByteText& door_line(const DoorInfo& info, int number) {
  return info.Lines[number - 1];
}

// The three header lines of the configuration file.
struct RunConfig {
  ByteText OwnerName;
  ByteText BoardName;
  ByteText ColourPathPrefix;
};

// The fields of the level record chosen for the caller. EnforcedDownloads is
// empty when EnforcedUploads is "0".
struct LevelRecord {
  ByteText LevelKey;
  ByteText LevelDescription;
  ByteText DailyDownloadLimit;
  ByteText DailyTimeLimit;
  ByteText EnforcedUploads;
  ByteText EnforcedDownloads;
};

#endif
