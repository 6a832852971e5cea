#include "run/run.h"

#include <exception>
#include <new>

#include "display/colour_display.h"
#include "display/display_file.h"
#include "display/display_lines.h"
#include "display/plain_display.h"
#include "input/config.h"
#include "input/door_info.h"
#include "input/failure_causes.h"
#include "platform/files.h"
#include "platform/log_file.h"
#include "base/door_failure.h"
#include "run/door_log.h"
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
  RunOutcome outcome;
  int status = 0;
  forget_own_files();
  // Which file a failure came from, so that the log names its cause as
  // vantrell-config check does.
  enum class Reading { kDoorFile, kConfig, kSummary, kRest } reading = Reading::kDoorFile;
  const DoorFileLayout& layout = options.DoorLayout;
  DoorInfo door;
  try {
    door = read_door_info(options.DoorFile, options.DoorLines,
                          last_door_line_placed(options.Codes, layout), layout);
    outcome.Level = door_line(door, layout.SecurityLevelLine);
    outcome.DoorFileName = door.Name;
    reading = Reading::kConfig;
    const ConfigFile config = read_config(door_line(door, layout.SecurityLevelLine));
    reading = Reading::kSummary;
    if (!config.Matched)
      outcome.Note = unmatched_level_text("\"" + *outcome.Level + "\"",
                                          "\"" + config.Level.LevelKey + "\"", config.RecordLine);
    CallerSummary summary = build_summary(door, config.Config, config.Level, options.Counts);
    reading = Reading::kRest;
    summary.ColourPathPrefix = colour_prefix(options, summary.ColourPathPrefix);
    const PlainPlace plain = plain_place(options, summary.PlainPathPrefix);
    summary.PlainPathPrefix = plain.Prefix;
    show_banner(console);
    // Both places are checked before the first file is touched, so that a
    // run that refuses the plain file's place leaves the colour file as well.
    check_colour_level(summary.SecurityLevel);
    check_display_targets(colour_file_name(summary, options.Names), {options.Names, options.Drives},
                          plain_file_name(summary, plain.Names), {plain.Names, options.Drives});
    outcome.Written.push_back(
        write_colour_display(summary, console, {options.Names, options.Drives}, options.Codes));
    outcome.Written.push_back(
        write_plain_display(summary, console, {plain.Names, options.Drives}, options.Codes));
  } catch (const std::exception& failure) {
    // Every cause, a DoorFailure or running out of memory, gets the same report.
    show_failure_report(console);
    outcome.Cause = dynamic_cast<const std::bad_alloc*>(&failure) ? "out of memory" : failure.what();
    if (outcome.Cause.empty()) outcome.Cause = "a failure without a message";
    // Looking at the files again is only worth it for the log.
    if (!options.LogFile.empty() && dynamic_cast<const DoorFailure*>(&failure)) {
      if (reading == Reading::kDoorFile)
        outcome.Cause = door_file_cause(options.DoorFile, options.DoorLines, layout, outcome.Cause);
      else if (reading == Reading::kConfig)
        outcome.Cause = config_file_cause(outcome.Cause);
      else if (reading == Reading::kSummary)
        outcome.Cause = summary_failure_cause(door, options.Counts, outcome.Cause);
    }
    status = 1;
  }
  // The log comes last and its own failure changes nothing: the caller's
  // screens and the exit status are as they would be without it.
  outcome.ConsoleStalled = console.Stalled;
  if (!options.LogFile.empty())
    append_log_line(options.LogFile, log_line(local_time_text(), VANTRELL_VERSION, outcome));
  return status;
}
