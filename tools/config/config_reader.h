#ifndef VANTRELL_TOOLS_CONFIG_CONFIG_READER_H_
#define VANTRELL_TOOLS_CONFIG_CONFIG_READER_H_

#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "input/text_reader.h"

// Opens exactly the file at `path` (no lookup by letter case) for the door's
// line reader. Throws ToolFailure when it cannot be opened or is no regular
// file.
TextSource open_exact(const std::string& path);

// A configuration as the door reads it for every caller.
struct ConfigReading {
  // The header and every record the door can reach, each cut as the door cuts
  // the record it uses; values carry the line of the file they came from.
  // Notes tell of bytes the door never reads (left out) and of downloads that
  // take the rest of their record.
  Board Contents;
  // What the text form cannot hold, so that a file built from Contents would
  // be read otherwise for some callers: an empty line (the door fails there
  // for every caller not matched before it; it and all after it are left out),
  // a record that runs out of bytes before its last field (left out), a
  // configuration without records, and anything build would refuse.
  std::vector<std::string> Differences;
};

// Reads the configuration with the door's line reader and field rules.
// `name` starts each message. Throws ToolFailure when the file has fewer than
// three lines, saying how many it has.
ConfigReading read_configuration(TextSource& source, const std::string& name);

// A configuration whose lines end in a line feed alone (it holds no CR), as
// an editor or a copy on this system may leave it, with each line end made
// CR LF: the header lines end at their line feed, and each record at the
// first line feed after its last field as the door cuts it (a length byte of
// 10 is no line end). Nothing else changes. Nothing for any other file.
std::optional<std::string> with_cr_lf(const std::string& bytes);

#endif
