#ifndef VANTRELL_TOOLS_CONFIG_BOARD_H_
#define VANTRELL_TOOLS_CONFIG_BOARD_H_

#include <string>
#include <vector>

#include "input/records.h"

// What a configuration holds, as both of its forms carry it: vantrell.cfg and
// the readable text form. Texts are code page 437 bytes.

// A text and the line it stands on in the file it came from (0 when made up).
struct BoardValue {
  ByteText Bytes;
  int Line = 0;
};

struct BoardLevel {
  int Line = 0;  // the "level:" line of the text form, or the record's line
  BoardValue Key;
  BoardValue Description;
  BoardValue DownloadLimit;
  BoardValue TimeLimit;
  // false: no enforced ratio, written as the enforced uploads "0" alone.
  bool HasRatio = false;
  BoardValue EnforcedUploads;
  BoardValue EnforcedDownloads;
  // The downloads are written without a length byte, so that the door takes
  // the rest of the record as they stand. Only for downloads that no length
  // byte can frame (26 bytes, or 13 without a line feed before them) and whose
  // first byte, read as a length, points past their end.
  bool DownloadsUnframed = false;
  // Remarks on how the record was read, shown as comments in the text form.
  std::vector<std::string> Notes;
};

struct Board {
  BoardValue OwnerName;
  BoardValue BoardName;
  BoardValue ColourPathPrefix;
  std::vector<BoardLevel> Levels;
};

// True when both hold the same texts and flags; lines and notes aside.
inline bool same_texts(const BoardValue& a, const BoardValue& b) { return a.Bytes == b.Bytes; }

inline bool same_texts(const BoardLevel& a, const BoardLevel& b) {
  return same_texts(a.Key, b.Key) && same_texts(a.Description, b.Description) &&
         same_texts(a.DownloadLimit, b.DownloadLimit) && same_texts(a.TimeLimit, b.TimeLimit) &&
         a.HasRatio == b.HasRatio &&
         (!a.HasRatio || (same_texts(a.EnforcedUploads, b.EnforcedUploads) &&
                          same_texts(a.EnforcedDownloads, b.EnforcedDownloads) &&
                          a.DownloadsUnframed == b.DownloadsUnframed));
}

inline bool same_texts(const Board& a, const Board& b) {
  if (!same_texts(a.OwnerName, b.OwnerName) || !same_texts(a.BoardName, b.BoardName) ||
      !same_texts(a.ColourPathPrefix, b.ColourPathPrefix) || a.Levels.size() != b.Levels.size())
    return false;
  for (std::size_t i = 0; i < a.Levels.size(); ++i)
    if (!same_texts(a.Levels[i], b.Levels[i])) return false;
  return true;
}

#endif
