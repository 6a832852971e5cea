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
#include "input/text_reader.h"
#include "platform/files.h"
#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "run/door_failure.h"
#include "summary/caller_summary.h"
#include "summary/numeric_value.h"

namespace {

// The number of lines `source` holds, up to `limit`; -1 when reading them
// fails (a line of more than 32767 bytes).
int count_lines(TextSource source, int limit) {
  int lines = 0;
  try {
    while (!at_end_of_text(source) && lines < limit) {
      read_text_line(source);
      ++lines;
    }
  } catch (const DoorFailure&) {
    return -1;
  }
  return lines;
}

// A configuration that stops short: the name it was found under and the
// number of lines it has, read as the door reads them.
std::string short_file_cause(const std::string& name, int needed, const std::string& failure) {
  const std::optional<std::string> found = find_entry_ignoring_case(".", name);
  if (!found)
    return ascii_upper(name) + " is not in the board directory (looked for in any letter case)";
  int lines = -1;
  try {
    lines = count_lines(open_text(name), needed);
  } catch (const DoorFailure&) {
    return failure;
  }
  if (lines < 0 || lines >= needed) return failure;
  const std::string bytes = read_whole_file(*found);
  if (bytes.empty()) return *found + " is empty; the door reads " + std::to_string(needed) + " lines";
  if (lines_end_in_lf_alone(bytes))
    return *found + " ends its lines with a line feed alone, as programs on this system write "
                    "text, so the door reads it as " + count_of(lines, "line", "lines") +
           "; it needs " + std::to_string(needed) + " lines ended by CR LF. " +
           "Write it with vantrell-config build";
  return *found + " ends after line " + std::to_string(lines) + "; the door reads " +
         std::to_string(needed) + " lines" + (needed == 3 ? " before the level records" : "");
}

// The name the door file is known by: "SFDOORS.DAT" or "DOOR.SYS".
std::string door_file_title(const DoorFileLayout& layout) { return ascii_upper(layout.Name); }

// The lines of the door file that the door reads as `options` say.
std::string lines_read_text(const RunOptions& options) {
  if (options.DoorLayout.PlainPathPrefixLine == 0)
    return "lines 1 to " + std::to_string(door_lines_needed(options.DoorLines, options.DoorLayout));
  return options.DoorLines == LineRule::kNative ? "lines 1 to 13" : "34 lines";
}

// Why the door file cannot be read as `options` says. Where the default run
// fails on a file that --native reads (LF line ends, or fewer than 34 lines),
// says so.
std::string door_file_cause(const RunOptions& options, const std::string& failure) {
  const std::string& path = options.DoorFile;
  const DoorFileLayout& layout = options.DoorLayout;
  const std::string title = door_file_title(layout);
  if (path.empty() && !find_entry_ignoring_case(".", layout.Name))
    return title + " is not in the board directory (looked for in any letter case)";
  if (!path.empty() && is_directory(path) && !find_entry_ignoring_case(path, layout.Name))
    return title + " is not in " + path + " (looked for in any letter case)";
  if (!path.empty() && !entry_exists(path)) return path + " (--door-file) does not exist";

  TextSource opened = [&]() -> TextSource {
    try {
      return open_door_file(path, options.DoorLines, layout);
    } catch (const DoorFailure&) {
      return TextSource();
    }
  }();
  if (opened.Descriptor < 0) return failure;
  const std::string name = opened.Name;
  const int needed = door_lines_needed(options.DoorLines, layout);
  const int lines = count_lines(std::move(opened), needed);
  if (lines >= needed) return failure;
  if (lines == 0 && read_whole_file(name).empty())
    return name + " is empty; the door reads " + lines_read_text(options);
  if (layout.PlainPathPrefixLine == 0) {
    if (lines < 0) return failure;
    return name + " ends after line " + std::to_string(lines) + "; the door reads " + title + " " +
           lines_read_text(options);
  }
  if (options.DoorLines == LineRule::kNative) {
    if (lines < 0) return failure;
    return name + " ends after line " + std::to_string(lines) +
           "; with --native the door reads lines 1 to 13";
  }

  const int native_lines = count_lines(open_door_file(path, LineRule::kNative), kDoorLineCount);
  const std::string fits_native =
      native_lines >= door_lines_needed(LineRule::kNative)
          ? "; run the door with --native, which reads such a file (lines 1 to 13)"
          : "";
  if (native_lines > lines) {
    return name + ": its lines end in LF alone, as a host running on this system writes them; "
                  "without --native a LF is no line end, so " +
           (lines < 0 ? std::string("its first line passes 32767 bytes")
                      : "the file ends after line " + std::to_string(lines)) +
           fits_native;
  }
  if (lines < 0) return failure;
  return name + " ends after line " + std::to_string(lines) + "; the door reads 34 lines" +
         (fits_native.empty() ? ""
                              : ". A host that writes fewer lines needs --native, which reads "
                                "lines 1 to 13 only");
}

// The door's message, its bytes of code page 437 shown in UTF-8.
std::string cause_of(const DoorFailure& failure) { return decode_cp437(failure.what()); }

// Where a display file would go, or throws DoorFailure as the door would
// when it opens the file.
std::string display_target(const ByteText& name, const NameMapping& names) {
  const PosixTarget target = resolve_output_name(name, names);
  const std::string path = join_path(target.Directory, target.FileName);
  if (!may_create_in(target.Directory))
    throw DoorFailure("the directory " + target.Directory + " does not let the door create " +
                      target.FileName + " in it");
  const EntryType type = entry_type(target.Directory, target.FileName);
  if (type == EntryType::kMissing) {
    // The door follows a link to the file it leads to, and one that leads
    // nowhere is no place for a new file.
    const std::optional<std::vector<std::string>> names = list_directory(target.Directory);
    if (names && std::find(names->begin(), names->end(), target.FileName) != names->end())
      throw DoorFailure(path + " is a symbolic link that leads nowhere; the door cannot write "
                        "the display file through it");
    check_replacement_target(target.Directory, target.FileName);
    return path + " (a new file)";
  }
  if (type == EntryType::kDirectory)
    throw DoorFailure(path + " is a directory; the door cannot put the display file there");
  if (type == EntryType::kOther)
    throw DoorFailure(path + " is not a regular file (a device, FIFO or socket); the door "
                      "never replaces one");
  if (type == EntryType::kUnknown)
    throw DoorFailure(path + ": the system cannot tell what it is; the door fails there");
  check_replacement_target(target.Directory, target.FileName);
  return path + " (replacing the file there)";
}

// A level key that is a whole number, as its digits without leading zeros;
// nothing for any other key.
std::optional<std::string> whole_number(const ByteText& key) {
  if (key.empty()) return std::nullopt;
  for (char c : key)
    if (c < '0' || c > '9') return std::nullopt;
  const std::size_t first = std::min(key.find_first_not_of('0'), key.size() - 1);
  return key.substr(first);
}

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
    report.Warnings.push_back("a caller whose level has no record gets the failure report: " +
                              cause_of(failure));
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
      "a caller whose level has no record gets the record of level " + quoted_for_reading(key) +
      " (vantrell.cfg line " + std::to_string(fallback.RecordLine) +
      "), the last one, not that of the lowest level, " + quoted_for_reading(lowest->Key.Bytes) +
      " (line " + std::to_string(lowest->Line) + "); put the lowest level's block last in the "
      "board text, or give every level the host uses a block of its own");
}

// "the description (59 characters, vantrell.cfg line 5) makes line 8 of ...".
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
  std::string named;
  for (std::size_t k = 0; k < names.size(); ++k)
    named += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  if (names.empty())
    return "the host's values make " + wide_line_text(wide) +
           "; the line wraps there on the caller's screen and breaks up the display";
  return named + (names.size() == 1 ? " makes " : " make ") + wide_line_text(wide) + "; " +
         fitting_text(total, wide, names.size() > 1) +
         ", or the line wraps on the caller's screen and breaks up the display";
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
  if (codes == DisplayCodes::kValues) return values_text(door);
  const bool classic = codes == DisplayCodes::kClassic;
  std::string list;
  for (CodePlace place : kCodePlaces) {
    const ByteText code = host_code(codes, place);
    if (code.empty()) continue;
    if (!list.empty()) list += classic ? ", " : " ";
    if (!classic) {
      list += code;
      continue;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
      static const char kHex[] = "0123456789ABCDEF";
      const unsigned char byte = static_cast<unsigned char>(code[i]);
      list += std::string(i == 0 ? "0x" : " 0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
    }
  }
  const std::string text = std::string(display_codes_name(codes)) + " (" + list + ")";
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
  return "under --codes values vantrell.cfg line 3 gives every node the one colour file " +
         quoted_for_reading(colour_name) + " for level " + quoted_for_reading(level) +
         ": two callers of that level on two nodes at once can be shown each other's values; "
         "give the door --colour-prefix with a directory of the caller's node (its drop "
         "directory, for one)";
}

}  // namespace

CheckReport check_board(const RunOptions& options) {
  CheckReport report;
  auto add = [&report](const std::string& label, const std::string& text) {
    std::string padded = label + ":";
    padded.resize(std::max<std::size_t>(padded.size(), 15), ' ');
    report.Lines.push_back(padded + text);
  };
  auto fail = [&report](const std::string& cause) {
    report.DoorSucceeds = false;
    report.Cause = cause;
    return report;
  };

  DoorInfo door;
  try {
    door = read_door_info(options.DoorFile, options.DoorLines,
                          last_door_line_placed(options.Codes, options.DoorLayout),
                          options.DoorLayout);
  } catch (const DoorFailure& failure) {
    return fail(door_file_cause(options, cause_of(failure)));
  }
  const DoorFileLayout& layout = door.Layout;
  const std::string title = door_file_title(layout);
  const bool door_sys = layout.PlainPathPrefixLine == 0;
  const ByteText& level = door_line(door, layout.SecurityLevelLine);
  auto line_number = [](int line) { return " (line " + std::to_string(line) + ")"; };
  add("door file", (door_sys ? title + " " + lines_read_text(options) + " (--door-sys)"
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
    return fail(short_file_cause("vantrell.cfg", 3, cause_of(failure)));
  }
  const bool colour_prefix_given = !options.ColourPrefix.empty();
  add("configuration", "owner " + quoted_for_reading(config.Config.OwnerName) + ", board " +
                           quoted_for_reading(config.Config.BoardName) + ", colour prefix " +
                           quoted_for_reading(config.Config.ColourPathPrefix) +
                           (colour_prefix_given ? " (--colour-prefix replaces it)" : ""));
  const LevelRecord& record = config.Level;
  add("level record", "line " + std::to_string(config.RecordLine) + ", " +
                          (config.Matched ? "key " + quoted_for_reading(record.LevelKey) + " matched"
                                          : "no record has the key " + quoted_for_reading(level) +
                                                ", so the last one (key " +
                                                quoted_for_reading(record.LevelKey) + ") is used"));
  tell_unknown_levels(report, "unknown level: ");
  add("level", "description " + quoted_for_reading(record.LevelDescription) + ", download limit " +
                   quoted_for_reading(record.DailyDownloadLimit) + ", time limit " +
                   quoted_for_reading(record.DailyTimeLimit) + ", enforced ratio " +
                   (record.EnforcedUploads == "0"
                        ? std::string("none (N/A)")
                        : quoted_for_reading(record.EnforcedUploads) + " to " +
                              quoted_for_reading(record.EnforcedDownloads)));

  CallerSummary summary;
  try {
    summary = build_summary(door, config.Config, config.Level, options.Counts);
  } catch (const DoorFailure& failure) {
    const bool wide = options.Counts == CountRange::k32Bits;
    auto reads = [wide](const ByteText& text, bool wide_range) {
      try {
        wide_range || wide ? wide_numeric_value(text) : numeric_value(text);
        return true;
      } catch (const DoorFailure&) {
        return false;
      }
    };
    const int line = reads(door_line(door, layout.UploadCountLine), false)
                         ? layout.DownloadCountLine
                         : layout.UploadCountLine;
    // A host with unbounded counts: --native reads up to 32 bits.
    const std::string hint = !wide && reads(door_line(door, line), true)
                                 ? "; with --native the door reads counts from -2147483648 "
                                   "to 2147483647"
                                 : "";
    // The door's message names the line and its text.
    return fail(cause_of(failure) + hint);
  }
  add("caller ratio", std::to_string(summary.RatioUploads) + " to " +
                          std::to_string(summary.RatioDownloads) + " (uploads " +
                          std::to_string(summary.UploadCount) + ", downloads " +
                          std::to_string(summary.DownloadCount) + ")");

  for (const WideLine& wide : find_wide_lines(summary, typical_host_widths()))
    report.Warnings.push_back(wide_line_warning(
        wide, summary, config.RecordLine, title + " line " + std::to_string(layout.SecurityLevelLine)));

  summary.ColourPathPrefix = colour_prefix(options, summary.ColourPathPrefix);
  const std::string colour_source = colour_prefix_given ? "--colour-prefix" : "vantrell.cfg line 3";
  const NameMapping names{options.Names, options.Drives};
  const ByteText colour_name = colour_file_name(summary, options.Names);
  try {
    check_colour_level(summary.SecurityLevel);
    add("colour file", quoted_for_reading(colour_name) + " (" + colour_source + ", " + title +
                           " line " + std::to_string(layout.SecurityLevelLine) +
                           ", \"sec.clr\") goes to " + display_target(colour_name, names));
  } catch (const DoorFailure& failure) {
    return fail("colour file " + quoted_for_reading(colour_name) + " (" + colour_source + " " +
                quoted_for_reading(summary.ColourPathPrefix) + ", " + title + " line " +
                std::to_string(layout.SecurityLevelLine) + " " +
                quoted_for_reading(summary.SecurityLevel) + ", \"sec.clr\"): " + cause_of(failure));
  }
  const PlainPlace plain = plain_place(options, summary.PlainPathPrefix);
  summary.PlainPathPrefix = plain.Prefix;
  const ByteText plain_name = plain_file_name(summary, plain.Names);
  const std::string plain_source = !options.PlainPrefix.empty() ? "--plain-prefix"
                                   : door_sys ? "the directory of " + title
                                              : "SFDOORS.DAT line 9";
  try {
    add("plain file", quoted_for_reading(plain_name) + " (" + plain_source +
                          ", \"sec.bbs\") goes to " +
                          display_target(plain_name, {plain.Names, options.Drives}));
  } catch (const DoorFailure& failure) {
    return fail("plain file " + quoted_for_reading(plain_name) + " (" + plain_source + " " +
                quoted_for_reading(summary.PlainPathPrefix) + ", \"sec.bbs\"): " + cause_of(failure));
  }
  if (options.Codes == DisplayCodes::kValues) {
    add("own values", own_values_text(colour_prefix_given, plain_source));
    if (!colour_prefix_given)
      report.Warnings.push_back(shared_colour_file_warning(colour_name, summary.SecurityLevel));
  }
  add("display codes", codes_text(options.Codes, summary, door));
  report.DoorSucceeds = true;
  return report;
}
