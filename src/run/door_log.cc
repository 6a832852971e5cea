/*
 * Builds the log's one line for a run by appending each part of the outcome in a fixed order, then
 * escapes the whole text in one pass.
 */
#include "run/door_log.h"

#include "platform/system_names.h"
#include "base/control_bytes.h"

namespace {

// A path shorter than two bytes compares unequal, so substr(2) runs only with both bytes there.
std::string without_dot_slash(const std::string& path) {
  return path.compare(0, 2, "./") == 0 || path.compare(0, 2, ".\\") == 0 ? path.substr(2) : path;
}

}  // namespace

std::string log_line(const std::string& time, const std::string& version,
                     const RunOutcome& outcome) {
  std::string line = time + " vantrell " + version + " ";
  if (!outcome.Level)
    line += "-";
  else if (outcome.Level->empty())
    line += "\"\"";
  else
    line += *outcome.Level;
  if (outcome.Cause.empty()) {
    line += " wrote";
    const char* separator = " ";
    for (const std::string& path : outcome.Written) {
      line += separator + without_dot_slash(shown_path(path));
      separator = ", ";
    }
  } else {
    line += " failed: " + outcome.Cause;
  }
  if (!outcome.DoorFileName.empty())
    line += "; door file " + without_dot_slash(shown_path(outcome.DoorFileName));
  if (!outcome.Note.empty()) line += "; " + outcome.Note;
  if (outcome.ConsoleStalled)
    line += "; console stalled (the caller's line took nothing for 5 seconds, so the rest of "
            "the screen was not sent)";
  // The line end goes on after the escaping, which would otherwise turn it into text.
  return escape_control_bytes(line) + "\n";
}
