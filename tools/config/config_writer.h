#ifndef VANTRELL_TOOLS_CONFIG_CONFIG_WRITER_H_
#define VANTRELL_TOOLS_CONFIG_CONFIG_WRITER_H_

#include <optional>
#include <string>
#include <vector>

#include "board.h"

// A reason the door would not read a text or record back as written: the
// line of the text form it concerns and a sentence for the sysop.
struct WriteFault {
  int Line = 0;
  std::string Sentence;
  bool OfWholeRecord = false;  // about the record's line, not one of its texts
};

// The faults of `level`'s record, in the order of its fields; none when the
// door's reader gives back exactly its texts. Faults: a field that is empty or has 26 bytes (its
// length byte would be a NUL or a Ctrl-Z) or more than 255, or 13 bytes with
// no line feed right before its length byte (a CR there ends the line); a
// NUL, a Ctrl-Z or a CR not right after a line feed in a text; a record that
// ends in a line feed (the CR of its line end would be kept) or passes 32767
// bytes; downloads written without a length byte that could have one, or whose
// first byte, read as a length, does not point past their end.
std::vector<WriteFault> find_record_faults(const BoardLevel& level);

struct BuiltConfig {
  ByteText Bytes;
  std::vector<std::string> Warnings;  // "source_name:line: ..."
};

// Every fault of `board` as a configuration, each "source_name:line: ..."
// and worded as what to do, then why: those of the header texts (the
// record's line rules, without the length rules), no level at all, every
// fault of each record, and a colour file name the door refuses (at the
// prefix when it fails every level, else at the level's key), unless only
// the door run without --native refuses it. Of the levels whose
// "level:" line is in `faulty_levels` (a text of theirs was not read), only the
// faults of the texts that were read are told.
std::vector<std::string> find_config_faults(const Board& board, const std::string& source_name,
                                            const std::vector<int>& faulty_levels = {});

// What the door does with `board` that the sysop most likely does not mean,
// each "source_name:line: ...": a level key used before (the door takes the
// first), a colour prefix that only the door run with --native can use, and a
// text that makes a line of either display file pass 80 columns for a caller
// of its level (whose ratio numbers are as wide as the counts allow, the
// host's values as wide as typical_host_widths). Told of a faulty board too.
std::vector<std::string> find_config_warnings(const Board& board, const std::string& source_name);

// The configuration file of `board`: the three header lines, then one record
// a line, each ending in CR LF, nothing after the last, with the warnings of
// find_config_warnings. Throws ToolFailure holding every fault of
// find_config_faults, one a line.
BuiltConfig build_config(const Board& board, const std::string& source_name);

#endif
