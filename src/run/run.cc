/*
 * Runs the door from start to end: door file, configuration, summary, banner, then the two display
 * files. Each stage needs the result of the one before, and an exception derived from
 * std::exception in one of them skips the rest and leads to the failure report and status 1.
 */
#include "run/run.h"

#include <exception>

#include "display/colour_display.h"
#include "display/display_lines.h"
#include "display/plain_display.h"
#include "input/config.h"
#include "input/door_info.h"
#include "summary/caller_summary.h"

void show_banner(Console& console) {
  end_line(console);
  for (const ByteText* line : {&kBoxTop, &kAdLinePlain, &kBoxBottom}) {
    set_colour(console, kLightCyan, kBlue);
    write_text(console, *line);
    set_colour(console, kBlack, kBlack);
    end_line(console);
  }
}

void show_failure_report(Console& console) {
  set_colour(console, kRed, kBlack);
  beep(console);
  beep(console);
  write_text(console, "FILE NOT FOUND");
  end_line(console);
  beep(console);
  write_text(console, "EITHER SFDOORS.DAT IS NOT IN THE CURRENT DIRECTORY");
  end_line(console);
  beep(console);
  write_text(console, "OR YOU DIDN'T RUN VTRSETUP.EXE");
  end_line(console);
}

int run(Console& console, const RunOptions& options) {
  try {
    const DoorFileLayout& layout = options.DoorLayout;
    const DoorInfo door = read_door_info(options.DoorFile, options.DoorLines,
                                         last_door_line_placed(options.Codes, layout), layout);
    // The door file has to be read first, because its security level is what read_config is given.
    const ConfigFile config = read_config(door_line(door, layout.SecurityLevelLine));
    CallerSummary summary = build_summary(door, config.Config, config.Level, options.Counts);
    const PlainPlace plain = plain_place(options, summary.PlainPathPrefix);
    // Must happen before the plain display is written, which gets its prefix through the summary.
    summary.PlainPathPrefix = plain.Prefix;
    // Shown only once all input has been read, so bad input gives the report without a banner.
    show_banner(console);
    write_colour_display(summary, console, {options.Names, options.Drives}, options.Codes);
    write_plain_display(summary, console, {plain.Names, options.Drives}, options.Codes);
    return 0;
  } catch (const std::exception&) {
    // Every cause, a DoorFailure or running out of memory, gets the same report.
    show_failure_report(console);
    return 1;
  }
}
