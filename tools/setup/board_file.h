#ifndef VANTRELL_TOOLS_SETUP_BOARD_FILE_H_
#define VANTRELL_TOOLS_SETUP_BOARD_FILE_H_

#include <map>
#include <string>
#include <vector>

#include "board.h"
#include "display/display_codes.h"
#include "screen/screen.h"

// vantrell.cfg as vtrsetup opened it: its bytes as they were, and what the
// door reads of them.
struct OpenedBoard {
  std::string Path;
  bool Exists = false;  // false: a new board, no file yet
  std::string Bytes;
  Board Contents;  // each level's Line is its line in the file, 0 for none
  // Where each line of the file starts, as the door's reader cuts them;
  // LineStarts[n - 1] is line n, and one more entry marks the end of the last.
  std::vector<std::size_t> LineStarts;
  // What the file holds that the editor cannot show (a record cut short, an
  // empty line and what follows it); a changed board is saved without it.
  std::vector<std::string> Differences;
  // The file's lines end in a line feed alone, which the door takes for no
  // line end: Bytes are the file with CR LF, and saving writes those.
  bool LineEndsMended = false;
  std::string OnDisk;  // the file's bytes as they were read
};

// True when the file at opened.Path is no longer what was read into `opened`
// (changed, made, removed or replaced since), so that saving would lose
// what was written there from outside.
bool changed_on_disk(const OpenedBoard& opened);

// Reads the configuration at `path` with the door's line reader and field
// rules; a path that does not exist gives a new, empty board. Throws
// ToolFailure for a file that cannot be read or is no configuration (a board
// text, a door file, fewer than three lines). A file whose lines end in a
// line feed alone is read with CR LF (LineEndsMended).
OpenedBoard open_board(const std::string& path);

// The bytes vtrsetup writes for `edited`: the file as it was when nothing
// differs; otherwise each header line and each record whose texts did not
// change keeps its bytes as they stand in the file (a record by the file line
// in its Line), and the rest is written as vantrell-config build writes it.
// Throws ToolFailure holding the faults when the door would not read the board
// back as it is.
std::string board_bytes(const OpenedBoard& opened, const Board& edited);

// Replaces the file at opened.Path with `bytes` as the door replaces its
// display files, after reading the new file back with the door's reader.
// Throws ToolFailure (a read-only file is not replaced). Returns the board as
// it now stands in the file.
OpenedBoard save_board(const OpenedBoard& opened, const Board& edited);

// Which text of the board a check speaks of.
struct FieldPlace {
  int Level = -1;  // -1: a header text, or the board as a whole
  int Field = 0;   // see the kField constants
};
inline constexpr int kOwnerField = 0, kBoardField = 1, kPrefixField = 2, kWholeBoard = 3;
inline constexpr int kKeyField = 0, kDescriptionField = 1, kDownloadLimitField = 2,
                     kTimeLimitField = 3, kUploadsField = 4, kDownloadsField = 5,
                     kWholeRecord = 6;
inline bool operator<(const FieldPlace& a, const FieldPlace& b) {
  return a.Level != b.Level ? a.Level < b.Level : a.Field < b.Field;
}

struct FieldNote {
  bool Fault = false;  // a fault stops the save; a warning does not
  std::string Text;    // UTF-8
};

// vantrell-config's checks of `board` (its faults; its warnings when there are
// none), each placed at the text it speaks of.
std::map<FieldPlace, std::vector<FieldNote>> check_fields(const Board& board);

// The colour display file the door writes for a caller of `board.Levels[level]`
// with the sample values of sample_host_values (level, 3 files up, 7 down),
// under `codes`, as the caller's terminal shows it.
Screen preview_screen(const Board& board, int level, DisplayCodes codes, int rows);

#endif
