#ifndef VANTRELL_INPUT_RECORDS_H_
#define VANTRELL_INPUT_RECORDS_H_

#include <array>
#include <string>

// A byte string in code page 437, at most 32767 bytes. Texts are compared byte
// for byte and copied into the display files unchanged.
using ByteText = std::string;

inline constexpr std::size_t kMaxLineBytes = 32767;
inline constexpr int kDoorLineCount = 34;

// Door lines the door uses, numbered from 1 as the host numbers them.
inline constexpr int kPlainPathPrefixLine = 9;
inline constexpr int kSecurityLevelLine = 11;
inline constexpr int kUploadCountLine = 12;
inline constexpr int kDownloadCountLine = 13;
// Written into the display files under --codes pcboard: a PCBoard-style host
// puts the caller's kilobytes uploaded and downloaded there.
inline constexpr int kKilobytesUploadedLine = 29;
inline constexpr int kKilobytesDownloadedLine = 30;

// What a door file is read for: its name, the lines it must have, and where
// each field stands, numbered from 1 (0: the file has no such line). The
// minutes left, home town and last call are written into the display files
// only under --codes values; the kilobytes under values and pcboard.
struct DoorFileLayout {
  const char* Name;      // found without regard to letter case
  int DosLinesNeeded;    // read under LineRule::kDos: a file ending before the last fails
  int NativeLinesNeeded;  // the same under LineRule::kNative; later lines only where present
  int SecurityLevelLine, UploadCountLine, DownloadCountLine;
  int PlainPathPrefixLine;  // 0: the plain file goes beside the door file
  int MinutesLeftLine, HomeTownLine, LastCallLine;
  int KilobytesUploadedLine, KilobytesDownloadedLine;
};

// SFDOORS.DAT: 34 lines; a host writing it natively may stop after line 13,
// the download count.
inline constexpr DoorFileLayout kSfdoorsDat = {
    "sfdoors.dat", kDoorLineCount, kDownloadCountLine, kSecurityLevelLine, kUploadCountLine,
    kDownloadCountLine, kPlainPathPrefixLine, 7, 32, 0, kKilobytesUploadedLine,
    kKilobytesDownloadedLine};

// DOOR.SYS: 52 lines, of which the door needs up to line 29, the download
// count. It names no directory for the plain file and holds no first call.
inline constexpr DoorFileLayout kDoorSys = {"door.sys", 29, 29, 15, 28, 29, 0, 19, 11, 17, 48, 49};

// The most lines the door reads of any door file: DOOR.SYS line 49.
inline constexpr int kMostDoorLines = 49;

// The lines of the door information file that the door read, kept exactly as
// read, the rest empty, and where its fields stand. Lines[0] is line 1.
struct DoorInfo {
  std::array<ByteText, kMostDoorLines> Lines;
  DoorFileLayout Layout = kSfdoorsDat;
  int LinesRead = 0;  // the lines after it are not in the file, or were not read
};

// Line `number` as read, or empty for 0 (no such line in this kind of file).
inline const ByteText& door_line(const DoorInfo& info, int number) {
  static const ByteText kNoLine;
  return number == 0 ? kNoLine : info.Lines[number - 1];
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
