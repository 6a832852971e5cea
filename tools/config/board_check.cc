#include "board_check.h"

#include <algorithm>
#include <optional>

#include "board_text.h"
#include "config_reader.h"
#include "cp437_text.h"
#include "display/display_lines.h"
#include "display_width.h"
#include "text_encoding.h"
#include "tool_io.h"
#include "display/colour_display.h"
#include "display/output_name.h"
#include "display/plain_display.h"
#include "input/config.h"
#include "input/door_info.h"
#include "input/failure_causes.h"
#include "input/text_reader.h"
#include "platform/files.h"
#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "base/door_failure.h"
#include "summary/caller_summary.h"
#include "summary/numeric_value.h"

namespace {

// The door's message, its bytes of code page 437 shown in UTF-8.
std::string cause_of(const DoorFailure& failure) { return decode_cp437(failure.what()); }

// Where a display file would go, or throws DoorFailure as the door would
// when it opens the file.
std::string display_target(const ByteText& name, const NameMapping& names) {
  const PosixTarget target = resolve_output_name(name, names);
  const std::string path = shown_path(join_path(target.Directory, target.FileName));
  if (!may_create_in(target.Directory))
    throw DoorFailure("the directory " + shown_path(target.Directory) +
                      " does not let the door create " + target.FileName + " in it");
  // The door's own refusal of a target, in its words: a directory, a device,
  // a link that leads nowhere.
  check_replacement_target(target.Directory, target.FileName);
  if (entry_type(target.Directory, target.FileName) == EntryType::kMissing)
    return path + " (a new file)";
  return path + " (replacing the file there)";
}

// The directory a display file named `name` would go to, or throws
// DoorFailure as the door would when it looks for that directory.
std::string display_directory(const ByteText& name, const NameMapping& names) {
  const PosixTarget target = resolve_output_name(name, names);
  if (!may_create_in(target.Directory))
    throw DoorFailure("the directory " + shown_path(target.Directory) +
                      " does not let the door create a file in it");
  return shown_path(target.Directory);
}

// Warnings for a display file prefix that is most likely meant otherwise:
// one that names an existing directory without a separator after it (the
// file goes beside that directory, its name starting with the directory's),
// and one that makes a name starting with a dot, which a listing hides.
void prefix_warnings(CheckReport& report, const ByteText& prefix, const std::string& what,
                     const ByteText& file_name, const NameMapping& names) {
  const PosixTarget target = resolve_output_name(file_name, names);
  const std::string file = shown_path(join_path(target.Directory, target.FileName));
  const bool dos = !is_native_name(prefix, names.Names);
  const bool hidden =
      !native_paths_have_drives() && !target.FileName.empty() && target.FileName[0] == '.';
  // "." always names a directory; what it does wrong is hide the file.
  if (!hidden && !prefix.empty() && prefix.back() != '\\' && prefix.back() != ':' &&
      !(!dos && is_path_separator(prefix.back()))) {
    const std::string separator(1, dos ? '\\' : path_separator());
    std::optional<PosixTarget> directory;
    try {
      directory = resolve_output_name(prefix + separator + "X", names);
    } catch (const DoorFailure&) {
    }
    if (directory)
      report.Warnings.push_back(
          "end " + what + " " + quoted_for_reading(prefix) + " with " + separator +
          " to put the file in the directory " + shown_path(directory->Directory) +
          ": as it stands the file is " + file + ", beside that directory");
  }
  if (hidden)
    report.Warnings.push_back("change " + what + " " + quoted_for_reading(prefix) +
                              " so that the file's name does not start with a dot: it makes the "
                              "file " + file + ", which listings and the host's file pickers hide");
}

// "end the colour prefix (...) with \\ ("TEXT\\") ...: " where the name the
// door refuses would be one it takes with a separator after the prefix; ""
// otherwise.
std::string separator_fix(const ByteText& prefix, const ByteText& level, const NameMapping& names,
                          const std::string& what) {
  if (prefix.empty() || prefix.back() == '\\' || prefix.back() == '/' || prefix.back() == ':')
    return "";
  // A path of this system (--native) is taken as it stands.
  if (is_native_name(prefix, names.Names)) return "";
  const std::string separator = "\\";
  const ByteText end = level + (level.empty() ? "SEC.BBS" : "sec.clr");
  try {
    apply_name_rules(prefix + end, "/", names.Drives);
    return "";
  } catch (const DoorFailure&) {
  }
  try {
    apply_name_rules(prefix + separator + end, "/", names.Drives);
  } catch (const DoorFailure&) {
    return "";
  }
  return "end " + what + " with " + separator + " (" + quoted_for_reading(prefix + separator) +
         ") to put the file in the directory " + quoted_for_reading(prefix) + ": as it stands ";
}

// The door's cause for a configuration it cannot read, with what mends it
// first where this tool knows better than the door: a file whose lines end in
// a line feed alone is opened by vtrsetup and saved with CR LF.
std::string tool_config_cause(const std::string& cause) {
  const std::string lf = " ends its lines with a line feed alone";
  const std::size_t at = cause.find(lf);
  if (at == std::string::npos) return cause;
  // The door's own words follow, as its log has them.
  const std::string name = cause.substr(0, at);
  return "save " + name + " with CR LF line ends (vtrsetup " + name + " opens it and F2 saves "
         "it so): " + cause;
}

// Why the door could not write its log `log`: a missing directory, no right
// to create the file, or something there that is no regular file. Nothing
// when it could, as far as can be told without writing.
std::optional<std::string> log_problem(const std::string& log) {
  std::size_t name_start = log.size();
  while (name_start > 0 && !is_path_separator(log[name_start - 1])) --name_start;
  const std::string directory = name_start == 0 ? "."
                                : name_start == 1 ? log.substr(0, 1)
                                                  : log.substr(0, name_start - 1);
  const std::string name = log.substr(name_start);
  if (name.empty()) return "it names a directory, not a file";
  if (!is_directory(directory))
    return "the directory " + shown_path(directory) + " does not exist";
  switch (entry_type(directory, name)) {
    case EntryType::kMissing:
      if (!may_create_in(directory))
        return "the directory " + shown_path(directory) + " does not let the door create it";
      return std::nullopt;
    case EntryType::kRegular: return std::nullopt;
    case EntryType::kDirectory: return std::string("it is a directory");
    case EntryType::kOther:
      return std::string("it is not a regular file (a device, FIFO or socket)");
    case EntryType::kUnknown: return std::string("the system cannot tell what it is");
  }
  return std::nullopt;
}

// Why the door would write no line to `log` by its own rule for opening it
// (the links on the way, one of the run's own files met so far, the right to
// write), without the path in front; nothing when it would.
std::optional<std::string> appending_refusal(const std::string& log) {
  std::string problem = appending_problem(log);
  if (problem.empty()) return std::nullopt;
  if (problem.rfind(log + ": ", 0) == 0) problem.erase(0, log.size() + 2);
  // The report's line says "cannot be written" itself.
  const std::string_view said = "cannot be written: ";
  if (problem.rfind(said, 0) == 0) problem.erase(0, said.size());
  return problem;
}

// The report's line for --log, and a warning when the door cannot write it.
void tell_log(CheckReport& report, const std::string& log) {
  if (log.empty()) return;
  std::optional<std::string> problem = log_problem(log);
  if (!problem) problem = appending_refusal(log);
  const std::string shown = shown_path(log);
  if (!problem) {
    report.Lines.push_back("log:           " + shown + " (a line appended each run)");
    return;
  }
  report.Lines.push_back("log:           " + shown + " cannot be written: " + *problem);
  report.Warnings.push_back("give --log a file the door can write: it cannot write " + shown +
                            " (" + *problem + "), and goes on without a log");
}

// A level key that is a whole number, as its digits without leading zeros;
// nothing for any other key.
std::optional<std::string> whole_number(const ByteText& key) {
  if (key.empty()) return std::nullopt;
  for (char c : key)
    if (c < '0' || c > '9') return std::nullopt;
  // For "007" the first other digit is at 2, giving "7". For "000" there is none, and the limit of
  // size - 1 keeps the last zero, giving "0" instead of an empty text.
  const std::size_t first = std::min(key.find_first_not_of('0'), key.size() - 1);
  return key.substr(first);
}

// Compares digit strings of any length without converting them, so nothing can overflow. The
// shorter one is lower ("9" before "10"), and equal lengths compare digit by digit ("10" before
// "20"). This holds only without leading zeros, so both must come from whole_number.
bool lower_number(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The record a caller whose level has no record of its own gets, as the door
// picks it, for the report's line; a warning when that caller gets the
// failure report, or when the keys are whole numbers and the record is not the
// lowest level's.
void tell_unknown_levels(CheckReport& report, const std::string& label_line_start) {
  // No key can equal a level longer than any line.
  const ByteText unknown(kMaxLineBytes + 1, 'x');
  ConfigFile fallback;
  try {
    fallback = read_config(unknown);
  } catch (const DoorFailure& failure) {
    report.Lines.push_back(label_line_start + "a caller whose level has no record gets the "
                           "failure report");
    report.Warnings.push_back("mend vantrell.cfg so that the door can read its last record: a "
                              "caller whose level has no record gets the failure report (" +
                              cause_of(failure) + ")");
    return;
  }
  const ByteText& key = fallback.Level.LevelKey;
  report.Lines.push_back(label_line_start + "a caller whose level has no record gets the last "
                         "one, key " + quoted_for_reading(key) + " (vantrell.cfg line " +
                         std::to_string(fallback.RecordLine) + ")");
  ConfigReading reading;
  try {
    TextSource source = open_text("vantrell.cfg");
    reading = read_configuration(source, source.Name);
  } catch (const std::exception&) {
    return;
  }
  const BoardLevel* lowest = nullptr;
  for (const BoardLevel& level : reading.Contents.Levels) {
    const std::optional<std::string> number = whole_number(level.Key.Bytes);
    if (!number) return;
    if (lowest == nullptr || lower_number(*number, *whole_number(lowest->Key.Bytes)))
      lowest = &level;
  }
  const std::optional<std::string> last = whole_number(key);
  if (lowest == nullptr || !last || *whole_number(lowest->Key.Bytes) == *last) return;
  report.Warnings.push_back(
      "put the lowest level's block last in the board text, or give every level the host uses a "
      "block of its own: a caller whose level has no record gets the record of level " +
      quoted_for_reading(key) + " (vantrell.cfg line " + std::to_string(fallback.RecordLine) +
      "), the last one, not that of the lowest level, " + quoted_for_reading(lowest->Key.Bytes) +
      " (line " + std::to_string(lowest->Line) + ")");
}

// "shorten the description (59 characters, vantrell.cfg line 5) to at most 31
// characters: it makes line 8 of ...".
std::string wide_line_warning(const WideLine& wide, const CallerSummary& summary, int record_line,
                              const std::string& level_line) {
  std::vector<std::string> names;
  std::size_t total = 0;
  for (SummaryField field : wide.Fields) {
    std::string name;
    std::size_t characters = field_text(summary, field).size();
    switch (field) {
      case SummaryField::kSecurityLevel: name = "the security level"; break;
      case SummaryField::kOwnerName: name = "the owner"; break;
      case SummaryField::kBoardName: name = "the board name"; break;
      case SummaryField::kLevelDescription: name = "the description"; break;
      case SummaryField::kDailyTimeLimit: name = "the time limit"; break;
      case SummaryField::kDailyDownloadLimit: name = "the download limit"; break;
      default:
        name = "the enforced ratio";
        characters = enforced_ratio_text(summary.EnforcedUploads, summary.EnforcedDownloads).size();
    }
    const std::string where = field == SummaryField::kSecurityLevel ? level_line
                              : field == SummaryField::kOwnerName   ? "vantrell.cfg line 1"
                              : field == SummaryField::kBoardName   ? "vantrell.cfg line 2"
                                                                    : "vantrell.cfg line " +
                                                                        std::to_string(record_line);
    name += " (" + count_of(characters, "character", "characters") + ", " + where + ")";
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
      total += characters;
    }
  }
  if (names.empty())
    return "give the host shorter values, if it can: they make " + wide_line_text(wide) +
           ", where the line wraps and breaks up the display";
  return shorten_text(names, total, wide);
}

// What the door writes under --codes values, place by place: the door line
// and what the door file holds there.
std::string values_text(const DoorInfo& door) {
  struct Named {
    CodePlace Place;
    const char* Name;
  };
  const Named places[] = {
      {CodePlace::kSecurityLevel, "level"},        {CodePlace::kMinutesLeft, "minutes left"},
      {CodePlace::kHomeTown, "home town"},         {CodePlace::kFirstCall, "first call"},
      {CodePlace::kLastCall, "last call"},         {CodePlace::kFilesUploaded, "files uploaded"},
      {CodePlace::kKilobytesUploaded, "KB uploaded"},
      {CodePlace::kFilesDownloaded, "files downloaded"},
      {CodePlace::kKilobytesDownloaded, "KB downloaded"},
  };
  std::string lines;
  std::string none;
  for (const Named& named : places) {
    const int line = value_line(door.Layout, named.Place);
    if (line == 0) {
      none += (none.empty() ? "" : ", ") + std::string(named.Name);
      continue;
    }
    lines += (lines.empty() ? "" : ", ") + std::string(named.Name) + " line " +
             std::to_string(line) + " " +
             (line > door.LinesRead ? std::string("(not in the file: nothing)")
                                    : quoted_for_reading(door_line(door, line)));
  }
  return "values (the door writes " + door_file_title(door.Layout) + " " + lines +
         "; nothing for the " + none + " or the pause; the colour file's first line clears the "
         "screen, the plain file's is empty)";
}

// The codes `codes` writes, in the order they stand in the plain file.
std::string codes_text(DisplayCodes codes, const CallerSummary& summary, const DoorInfo& door) {
  // Values depend on the door file and not on a fixed table of codes, so they are described apart
  // from the other kinds.
  if (codes == DisplayCodes::kValues) return values_text(door);
  const bool classic = codes == DisplayCodes::kClassic;
  std::string list;
  for (CodePlace place : kCodePlaces) {
    const ByteText code = host_code(codes, place);
    if (code.empty()) continue;
    // A classic code is shown as several hex bytes with spaces between them, so the codes
    // themselves are parted by commas. The other kinds are readable text, and a space is enough.
    if (!list.empty()) list += classic ? ", " : " ";
    if (!classic) {
      list += code;
      continue;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
      static const char kHex[] = "0123456789ABCDEF";
      // Without the cast a byte from 0x80 up could be negative, and the shift below would index
      // outside kHex. A byte 0x0C gives the digits 0 and C, shown as "0x0C".
      const unsigned char byte = static_cast<unsigned char>(code[i]);
      list += std::string(i == 0 ? "0x" : " 0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
    }
  }
  const std::string text = std::string(display_codes_name(codes)) + " (" + list + ")";
  // The remark on the first call and the kilobytes belongs to this kind of codes alone.
  if (codes != DisplayCodes::kPcboard) return text;
  return text + "; nothing for the first call; kilobytes uploaded and downloaded: " +
         door_file_title(door.Layout) + " line " +
         std::to_string(door.Layout.KilobytesUploadedLine) + " " +
         quoted_for_reading(summary.KilobytesUploaded) + " and line " +
         std::to_string(door.Layout.KilobytesDownloadedLine) + " " +
         quoted_for_reading(summary.KilobytesDownloaded) + " as read";
}

// Under --codes values both files hold the caller's own values. Check cannot
// tell which directories are a node's own, but it knows where their places
// come from, and that line 3 of vantrell.cfg is one place for every node
// that runs the door with it.
std::string own_values_text(bool colour_prefix_given, const std::string& plain_source) {
  return std::string("both files hold this caller's own values (minutes left, home town, last "
                     "call, transfers), so each node needs files of its own; the colour file's "
                     "place comes from ") +
         (colour_prefix_given ? "--colour-prefix" : "vantrell.cfg line 3 (the same for every node)") +
         ", the plain file's from " + plain_source;
}

std::string shared_colour_file_warning(const ByteText& colour_name, const ByteText& level) {
  return "give the door --colour-prefix with a directory of the caller's node (its drop "
         "directory, for one): under --codes values vantrell.cfg line 3 gives every node the one "
         "colour file " + quoted_for_reading(colour_name) + " for level " +
         quoted_for_reading(level) + ", and two callers of that level on two nodes at once can "
         "be shown each other's values";
}

}  // namespace

CheckReport check_board(const RunOptions& options) {
  CheckReport report;
  auto add = [&report](const std::string& label, const std::string& text) {
    std::string padded = label + ":";
    padded.resize(std::max<std::size_t>(padded.size(), 15), ' ');
    report.Lines.push_back(padded + text);
  };
  // The door appends its log line last, after a failure too, and refuses a
  // log that is one of the files it has met by then; the log is named
  // whatever comes before it.
  forget_own_files();
  auto fail = [&report, &options](const std::string& cause) {
    tell_log(report, options.LogFile);
    report.DoorSucceeds = false;
    report.Causes.push_back(cause);
    return report;
  };
  const DoorFileLayout& layout = options.DoorLayout;
  const std::string title = door_file_title(layout);
  const bool door_sys = layout.PlainPathPrefixLine == 0;

  // Without a door file (before the first caller, or on a host that writes
  // it only while the door runs) everything that does not come from it is
  // still checked.
  DoorInfo door;
  bool has_door = false;
  try {
    door = read_door_info(options.DoorFile, options.DoorLines,
                          last_door_line_placed(options.Codes, layout), layout);
    has_door = true;
  } catch (const DoorFailure& failure) {
    const std::string cause =
        decode_cp437(door_file_cause(options.DoorFile, options.DoorLines, layout, failure.what()));
    if (!door_file_missing(options.DoorFile, layout)) return fail(cause);
    report.Causes.push_back(cause);
    report.NoDoorFile = true;
    add("door file", "none yet, so the caller's level, uploads and downloads" +
                         std::string(door_sys || !options.PlainPrefix.empty()
                                         ? ""
                                         : " and the plain file's place (SFDOORS.DAT line 9)") +
                         " are not checked; the rest is");
  }
  const ByteText level = has_door ? door_line(door, layout.SecurityLevelLine)
                                  : ByteText(kMaxLineBytes + 1, 'x');  // no key is that long
  auto line_number = [](int line) { return " (line " + std::to_string(line) + ")"; };
  if (has_door)
    add("door file", (door_sys ? title + " " + lines_read_text(options.DoorLines, layout) + " (--door-sys)"
                               : options.DoorLines == LineRule::kNative
                                   ? std::string("lines 1 to 13 (--native)")
                                   : std::string("34 lines")) +
                         "; level " + quoted_for_reading(level) +
                         line_number(layout.SecurityLevelLine) + ", uploads " +
                         quoted_for_reading(door_line(door, layout.UploadCountLine)) +
                         line_number(layout.UploadCountLine) + ", downloads " +
                         quoted_for_reading(door_line(door, layout.DownloadCountLine)) +
                         line_number(layout.DownloadCountLine));

  ConfigFile config;
  try {
    config = read_config(level);
  } catch (const DoorFailure& failure) {
    return fail(tool_config_cause(decode_cp437(config_file_cause(failure.what()))));
  }
  const bool colour_prefix_given = !options.ColourPrefix.empty();
  add("configuration", "owner " + quoted_for_reading(config.Config.OwnerName) + ", board " +
                           quoted_for_reading(config.Config.BoardName) + ", colour prefix " +
                           quoted_for_reading(config.Config.ColourPathPrefix) +
                           (colour_prefix_given ? " (--colour-prefix replaces it)" : ""));
  const LevelRecord& record = config.Level;
  if (has_door)
    add("level record", config.Matched ? "line " + std::to_string(config.RecordLine) + ", key " +
                                            quoted_for_reading(record.LevelKey) + " matched"
                                      : unmatched_level_text(quoted_for_reading(level),
                                                             quoted_for_reading(record.LevelKey),
                                                             config.RecordLine));
  else
    add("level records", "every one read as the door reads them, to line " +
                             std::to_string(config.RecordLine));
  tell_unknown_levels(report, "unknown level: ");
  if (has_door)
    add("level", "description " + quoted_for_reading(record.LevelDescription) +
                     ", download limit " + quoted_for_reading(record.DailyDownloadLimit) +
                     ", time limit " + quoted_for_reading(record.DailyTimeLimit) +
                     ", enforced ratio " +
                     (record.EnforcedUploads == "0"
                          ? std::string("none (N/A)")
                          : quoted_for_reading(record.EnforcedUploads) + " to " +
                                quoted_for_reading(record.EnforcedDownloads)));

  CallerSummary summary;
  if (has_door) {
    try {
      summary = build_summary(door, config.Config, config.Level, options.Counts);
    } catch (const DoorFailure& failure) {
      // The door's message names the line and its text.
      return fail(decode_cp437(summary_failure_cause(door, options.Counts, failure.what())));
    }
    add("caller ratio", std::to_string(summary.RatioUploads) + " to " +
                            std::to_string(summary.RatioDownloads) + " (uploads " +
                            std::to_string(summary.UploadCount) + ", downloads " +
                            std::to_string(summary.DownloadCount) + ")");
    for (const WideLine& wide : find_wide_lines(summary, typical_host_widths()))
      report.Warnings.push_back(wide_line_warning(
          wide, summary, config.RecordLine,
          title + " line " + std::to_string(layout.SecurityLevelLine)));
  } else {
    summary.ColourPathPrefix = config.Config.ColourPathPrefix;
  }

  // Both display files are looked at, so that every missing directory is
  // named in one pass.
  std::vector<std::string> causes;
  summary.ColourPathPrefix = colour_prefix(options, summary.ColourPathPrefix);
  const std::string prefix_source = colour_prefix_given ? "--colour-prefix" : "vantrell.cfg line 3";
  const NameMapping names{options.Names, options.Drives};
  const ByteText colour_name = colour_file_name(summary, options.Names);
  const std::string colour_source =
      prefix_source + (has_door ? ", " + title + " line " +
                                      std::to_string(layout.SecurityLevelLine)
                                : std::string());
  try {
    if (has_door) {
      check_colour_level(summary.SecurityLevel);
      add("colour file", quoted_for_reading(colour_name) + " (" + colour_source +
                             ", \"sec.clr\") goes to " + display_target(colour_name, names));
    } else {
      add("colour file", quoted_for_reading(summary.ColourPathPrefix) +
                             ", the level and \"sec.clr\" go to " +
                             display_directory(colour_name, names));
    }
    prefix_warnings(report, summary.ColourPathPrefix, "the colour prefix (" + prefix_source + ")",
                    colour_name, names);
  } catch (const DoorFailure& failure) {
    causes.push_back(separator_fix(summary.ColourPathPrefix, summary.SecurityLevel, names,
                                   "the colour prefix (" + prefix_source + ")") +
                     "colour file " + quoted_for_reading(colour_name) + " (" + prefix_source + " " +
                     quoted_for_reading(summary.ColourPathPrefix) +
                     (has_door ? ", " + title + " line " +
                                     std::to_string(layout.SecurityLevelLine) + " " +
                                     quoted_for_reading(summary.SecurityLevel)
                               : std::string()) +
                     ", \"sec.clr\"): " + cause_of(failure));
  }
  const std::string plain_source = !options.PlainPrefix.empty() ? "--plain-prefix"
                                   : door_sys ? "the directory of " + title
                                              : "SFDOORS.DAT line 9";
  if (has_door || door_sys || !options.PlainPrefix.empty()) {
    const PlainPlace plain = plain_place(options, summary.PlainPathPrefix);
    summary.PlainPathPrefix = plain.Prefix;
    const ByteText plain_name = plain_file_name(summary, plain.Names);
    const NameMapping plain_names{plain.Names, options.Drives};
    try {
      add("plain file", quoted_for_reading(plain_name) + " (" + plain_source +
                            ", \"sec.bbs\") goes to " + display_target(plain_name, plain_names));
      prefix_warnings(report, summary.PlainPathPrefix, "the plain prefix (" + plain_source + ")",
                      plain_name, plain_names);
    } catch (const DoorFailure& failure) {
      causes.push_back(separator_fix(summary.PlainPathPrefix, "", plain_names,
                                     "the plain prefix (" + plain_source + ")") +
                       "plain file " + quoted_for_reading(plain_name) + " (" + plain_source + " " +
                       quoted_for_reading(summary.PlainPathPrefix) + ", \"sec.bbs\"): " +
                       cause_of(failure));
    }
  }
  if (!causes.empty()) {
    tell_log(report, options.LogFile);
    report.Causes.insert(report.Causes.end(), causes.begin(), causes.end());
    report.DoorSucceeds = false;
    return report;
  }
  tell_log(report, options.LogFile);
  if (options.Codes == DisplayCodes::kValues) {
    add("own values", own_values_text(colour_prefix_given, plain_source));
    if (!colour_prefix_given)
      report.Warnings.push_back(shared_colour_file_warning(colour_name, summary.SecurityLevel));
  }
  if (has_door) add("display codes", codes_text(options.Codes, summary, door));
  report.DoorSucceeds = has_door;
  return report;
}
