#ifndef VANTRELL_DISPLAY_PLAIN_DISPLAY_H_
#define VANTRELL_DISPLAY_PLAIN_DISPLAY_H_

#include <string>
#include <vector>

#include "display/display_codes.h"
#include "display/display_lines.h"
#include "display/output_name.h"
#include "console/console.h"
#include "summary/caller_summary.h"

// The plain file's name: door line 9, then "sec.bbs" ("SEC.BBS" under
// NameRule::kNative and kSystemPath, since a native name is created as it is
// spelt).
ByteText plain_file_name(const CallerSummary& summary, NameRule rule = NameRule::kDos);

// The 23 lines of the plain display file, with their progress marks (22),
// carrying the host codes of `codes` (placed_code) where the template places
// a code; every other byte is the same under every code set.
std::vector<DisplayLine> plain_display_lines(const CallerSummary& summary,
                                             DisplayCodes codes = DisplayCodes::kClassic);

// Shows "Building Non-Color Display", opens the plain file (its name mapped
// as `names` says), writes the lines of `codes` with their marks, shows
// "DONE!" and closes the file. Throws DoorFailure when the name is refused or
// the file cannot be created, written or closed. Returns the path written (a
// link's own path when the name is a link).
std::string write_plain_display(const CallerSummary& summary, Console& console,
                         const NameMapping& names = {},
                         DisplayCodes codes = DisplayCodes::kClassic);

#endif
