#ifndef VANTRELL_DISPLAY_COLOUR_DISPLAY_H_
#define VANTRELL_DISPLAY_COLOUR_DISPLAY_H_

#include <string>
#include <vector>

#include "display/display_codes.h"
#include "display/display_lines.h"
#include "display/output_name.h"
#include "console/console.h"
#include "summary/caller_summary.h"

// The colour file's name: ColourPathPrefix, SecurityLevel, "sec.clr". Under
// NameRule::kNative the level and "SEC.CLR" are in capitals, since a native
// name is created as it is spelt.
ByteText colour_file_name(const CallerSummary& summary, NameRule rule = NameRule::kDos);

// The 23 lines of the colour display file, with their progress marks (24),
// carrying the host codes of `codes` (placed_code) where the template places
// a code; every other byte is the same under every code set.
std::vector<DisplayLine> colour_display_lines(const CallerSummary& summary,
                                              DisplayCodes codes = DisplayCodes::kClassic);

// Throws DoorFailure when `level` holds "\" or "/": a security level is a key,
// and as part of the colour file's name it would move the file out of the
// configured directory.
void check_colour_level(const ByteText& level);

// Opens the colour file (its name mapped as `names` says), shows "Building Color Display" in light green, writes
// the lines of `codes` with their marks, closes the file and shows "DONE!". Throws
// DoorFailure when the security level holds a directory separator (it would
// move the file out of the configured directory), when the name is refused, or
// when the file cannot be created, written or closed. Returns the path written
// (a link's own path when the name is a link).
std::string write_colour_display(const CallerSummary& summary, Console& console,
                          const NameMapping& names = {},
                          DisplayCodes codes = DisplayCodes::kClassic);

#endif
