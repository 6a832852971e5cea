// vantrell-preview: shows a display file as a caller would see it.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board_text.h"
#include "cp437_text.h"
#include "display/colour_display.h"
#include "display/plain_display.h"
#include "display_width.h"
#include "host_values_file.h"
#include "input/config.h"
#include "input/door_info.h"
#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "replace_file.h"
#include "base/control_bytes.h"
#include "base/door_failure.h"
#include "screen/screen.h"
#include "screen_html.h"
#include "summary/caller_summary.h"
#include "input/failure_causes.h"
#include "text_encoding.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

const char kProgram[] = "vantrell-preview";
// A screen on the HTML page has at least this many rows; rows_for adds more for a longer file. The
// width is fixed.
constexpr int kMinimumRows = 25;
constexpr int kColumns = 80;
// The door's display files are a screen each, a few kilobytes at most.
constexpr std::size_t kMostDisplayBytes = 64 * 1024;

// run_tool prints this alone after a usage error, and before kHelp for --help.
const char kUsage[] =
    "Usage: vantrell-preview FILE... [--board DIR] [--door-file PATH] [--door-sys]\n"
    "                        [--values FILE] [--codes NAME] [--html OUT.html]\n"
    "       vantrell-preview --help | --version\n";

const char kHelp[] =
    "Shows display files as this board's caller would see them: the host's display\n"
    "codes filled in, code page 437 shown as UTF-8, the ANSI sequences passed to the\n"
    "terminal. The security level and the files uploaded and downloaded come from\n"
    "the door file (SFDOORS.DAT, or DOOR.SYS with --door-sys), read as the door\n"
    "reads it; the other codes get sample values, which a note above the screen\n"
    "names.\n"
    "\n"
    "  --board DIR    the board directory holding the door file and vantrell.cfg\n"
    "                 (default: the current one; without a door file there, every\n"
    "                 value is a sample)\n"
    "  --door-file PATH  read the door file PATH, or the door file in the directory\n"
    "                 PATH, as the door run in the board directory takes it\n"
    "  --door-sys     the door file is DOOR.SYS (door.sys in any letter case), as\n"
    "                 the door's --door-sys reads it\n"
    "  --values FILE  take the values of the display codes from FILE\n"
    "                 (\"home town: HARBOR FALLS\", see vantrell-preview(1))\n"
    "  --codes NAME   the files carry the codes the door writes with --codes NAME:\n"
    "                 classic (the default: the one-byte codes), synchronet,\n"
    "                 pcboard, wwiv or mystic (their @-codes or pipe codes, filled\n"
    "                 in with the same values), or values (the door wrote the\n"
    "                 caller's values itself: nothing is filled in)\n"
    "  --html OUT     write a standalone page of each 80-column screen instead,\n"
    "                 in the 16 colours of the PC palette, samples marked\n";

// Display codes that are the host's screen controls and show nothing.
const std::set<unsigned char> kScreenControls = {0x10, 0x05, 0x02, 0x03};
// Keys of HostValues whose sample values preview() replaces with the door file's.
constexpr unsigned char kSecurityLevelCode = 0x19;
constexpr unsigned char kFilesUploadedCode = 0x0A;
constexpr unsigned char kFilesDownloadedCode = 0x0B;

// Tall enough that no line of the file scrolls off the top.
int rows_for(const std::string& utf8) {
  // Starts at one for the text after the last line feed.
  int rows = 1;
  for (char c : utf8)
    if (c == '\n') ++rows;
  return rows < kMinimumRows ? kMinimumRows : rows;
}

std::string file_name_of(const std::string& path) {
  // Walks back to the last separator: a path without one is its own file name, and one that ends
  // in a separator gives an empty name.
  std::size_t start = path.size();
  while (start > 0 && !is_path_separator(path[start - 1])) --start;
  return path.substr(start);
}

// Throws ToolFailure when `bytes` cannot be a display file: the terminal
// would get raw bytes of something else.
void check_display_file(const std::string& bytes, const std::string& name) {
  const std::string not_one = "; it is no display file (the door writes screens of CR LF lines, "
                              "a few kilobytes each)";
  // The order of the checks decides the message: an oversized file that also holds NUL bytes is
  // reported by its size.
  if (bytes.size() > kMostDisplayBytes)
    throw ToolFailure(name + " has " + std::to_string(bytes.size()) + " bytes" + not_one);
  const std::size_t nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
  if (nuls > 0) throw ToolFailure(name + " holds " + count_of(nuls, "NUL byte", "NUL bytes") + not_one);
  // An empty file lands here too, as it holds no CR LF; the inner choice only picks the wording. A
  // single CR LF anywhere is enough to pass.
  if (bytes.find("\r\n") == std::string::npos)
    throw ToolFailure(name + (bytes.empty()                 ? " is empty"
                              : lines_end_in_lf_alone(bytes) ? " ends its lines with a line feed alone"
                                                             : " has no line ended by CR LF") +
                      not_one);
}

// Throws ToolFailure, naming the command that fits, when `bytes` are one of
// the door's other files.
void check_file_kind(const std::string& bytes, const std::string& name) {
  // kOther is the one kind that lets the file through to check_display_file.
  switch (door_file_kind(bytes, name)) {
    case DoorFileKind::kConfiguration:
      throw ToolFailure(name + " is the door's configuration, not a display file; "
                               "vantrell-config show " + name + " prints it, and vantrell-config "
                               "check says what the door writes with it");
    case DoorFileKind::kDoorFile:
      throw ToolFailure(name + " is the host's door file, not a display file; "
                               "vantrell-preview --board DIR takes the caller's values from the "
                               "one in DIR, and vantrell-config check reads it");
    case DoorFileKind::kBoardText:
      throw ToolFailure(name + " is a board text, not a display file; vantrell-config build " +
                        name + " writes the configuration from it");
    case DoorFileKind::kOther:
      break;
  }
}

// The number of characters of a UTF-8 text.
int characters_in(const std::string& utf8) {
  // Counts the bytes that are not continuation bytes (10xxxxxx). An "é" is C3 A9: C3 is counted,
  // while A9 & C0 gives 80 and is not, so "Café" has five bytes and four characters.
  int count = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// The CR LF lines of `bytes`, without their ends.
std::vector<std::string> display_lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Goes on two bytes after each match, past both CR and LF. A line feed alone stays inside its
  // line.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // Text after the last CR LF is a line of its own; a file that ends in CR LF gets no empty line
  // added.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// What the board's door file and configuration say about its caller.
struct BoardCaller {
  std::string DoorFileName;
  CallerSummary Summary;
  bool HasConfig = false;  // the summary's texts are the configuration's
  int RecordLine = 0;
};

// Which door file the caller's values come from: the door's own options.
struct DoorFileChoice {
  std::string DoorFile;  // --door-file: a file or a directory, as the door takes it
  bool DoorSys = false;  // --door-sys
};

// Reads the door file of `directory` as the door run there with `choice`
// would, and its configuration when it can. Nothing when there is no door
// file and `required` is false.
std::optional<BoardCaller> read_board_caller(const std::string& directory,
                                             const DoorFileChoice& choice, bool required) {
  const DoorFileLayout& layout = choice.DoorSys ? kDoorSys : kSfdoorsDat;
  // As --door-sys sets them for the door.
  const LineRule lines = choice.DoorSys ? LineRule::kNative : LineRule::kDos;
  const CountRange counts = choice.DoorSys ? CountRange::k32Bits : CountRange::k16Bits;
  // Checked before current_path, which would throw its own filesystem_error in the library's
  // words.
  if (!is_directory(directory))
    throw ToolFailure(shown_path(directory) + " (--board) is no directory; the preview takes the "
                      "caller's level and counts from the door file there");
  const std::filesystem::path before = std::filesystem::current_path();
  // From here to the end of the function, relative paths are looked up in the board directory,
  // --door-file's included, as for the door run there. The working directory belongs to the whole
  // process, so a path given relative to the starting directory cannot be opened in between.
  std::filesystem::current_path(directory);
  // Goes back to the starting directory on return and on throw alike; preview() needs that for a
  // relative --html path. The error_code overload is used because an exception leaving a
  // destructor would end the program.
  struct Back {
    ~Back() {
      std::error_code ignored;
      std::filesystem::current_path(path, ignored);
    }
    std::filesystem::path path;
  } back{before};
  // A missing file is told from an unreadable one: only the missing one may pass quietly, and only
  // when it is not required.
  if (door_file_missing(choice.DoorFile, layout)) {
    if (!required) return std::nullopt;
    throw ToolFailure(decode_cp437(door_file_cause(choice.DoorFile, lines, layout, "")) +
                      "; the preview takes the caller's level and counts from it");
  }
  BoardCaller caller;
  DoorInfo door;
  try {
    door = read_door_info(choice.DoorFile, lines, 0, layout);
  } catch (const DoorFailure& failure) {
    // Thrown on as ToolFailure because preview() catches that type alone when it falls back to
    // samples for the current directory. The cause is code page 437 text and is turned into UTF-8
    // for the message.
    throw ToolFailure(decode_cp437(door_file_cause(choice.DoorFile, lines, layout, failure.what())) +
                      "; the door cannot read it (vantrell-config check says more)");
  }
  // door.Name was found from inside the board directory, so it is joined with that directory to
  // make sense in messages outside it.
  caller.DoorFileName = directory == "." ? door.Name : join_path(directory, door.Name);
  ConfigFile config;
  try {
    // When read_config throws, the assignment does not take place: `config` keeps its default
    // values, HasConfig stays false, and build_summary below works from those defaults.
    config = read_config(door_line(door, layout.SecurityLevelLine));
    caller.HasConfig = true;
    caller.RecordLine = config.RecordLine;
  } catch (const DoorFailure&) {
    // The counts need the door file alone; without the configuration only the
    // long lines cannot be put down to their texts.
  }
  try {
    caller.Summary = build_summary(door, config.Config, config.Level, counts);
  } catch (const DoorFailure& failure) {
    throw ToolFailure(caller.DoorFileName + ": " +
                      decode_cp437(summary_failure_cause(door, counts, failure.what())) +
                      "; the door fails on this board (vantrell-config check says more)");
  }
  return caller;
}

// "minutes left, home town, first and last call" for the codes in `codes`,
// in screen order, pairs told together.
std::string code_names(const std::set<unsigned char>& codes) {
  struct Name {
    std::vector<unsigned char> Codes;
    const char* Text;
  };
  // Pairs must stand before their single codes. With 0x0F and 0x13 both in `codes`, "first and
  // last call" matches and erases both, so the two single entries no longer match; with 0x0F alone
  // the pair fails and "first call" is used.
  const Name names[] = {
      {{0x19}, "security level"}, {{0x11}, "minutes left"},     {{0x06}, "home town"},
      {{0x0F, 0x13}, "first and last call"},  {{0x0F}, "first call"}, {{0x13}, "last call"},
      {{0x0A, 0x0B}, "files up and down"}, {{0x0A}, "files up"}, {{0x0B}, "files down"},
      {{0x17, 0x18}, "KB up and down"},    {{0x17}, "KB up"},    {{0x18}, "KB down"}};
  std::set<unsigned char> left = codes;
  std::string text;
  for (const Name& name : names) {
    // An entry counts only when all its codes are still in `left`; a code without an entry here is
    // left out of the text.
    if (!std::all_of(name.Codes.begin(), name.Codes.end(),
                     [&](unsigned char code) { return left.count(code) > 0; }))
      continue;
    for (unsigned char code : name.Codes) left.erase(code);
    text += (text.empty() ? "" : ", ") + std::string(name.Text);
  }
  return text;
}

// Why line `number` of a display file is wide, when it is the door's line for
// the board's caller: "the description (59 characters)".
std::string wide_line_cause(const std::optional<BoardCaller>& caller, const HostWidths& widths,
                            const std::string& line, int number) {
  if (!caller || !caller->HasConfig) return "";
  const CallerSummary& summary = caller->Summary;
  // Builds the lines the door would write for this caller and compares them with the file's line
  // byte for byte. A line that equals neither gets no cause, since the caller's texts then need
  // not be what makes it wide.
  const std::vector<DisplayLine> colour = colour_display_lines(summary);
  const std::vector<DisplayLine> plain = plain_display_lines(summary);
  // `number` counts from 1, as preview() passes it. The size checks below let a file be longer
  // than the door's own displays.
  const std::size_t index = static_cast<std::size_t>(number - 1);
  const bool is_colour = index < colour.size() && colour[index].Text == line;
  const bool is_plain = index < plain.size() && plain[index].Text == line;
  if (!is_colour && !is_plain) return "";
  for (const WideLine& wide : find_wide_lines(summary, widths)) {
    // A finding for the colour display fits the colour line, and the plain line too when it holds
    // for both; a finding for the plain display alone fits only the plain line.
    if (wide.Line != number || !(wide.InColour ? is_colour || (wide.InBoth && is_plain) : is_plain))
      continue;
    std::string names;
    std::size_t total = 0;
    int count = 0;
    for (SummaryField field : wide.Fields) {
      const char* name = field == SummaryField::kSecurityLevel      ? "the security level"
                         : field == SummaryField::kOwnerName        ? "the owner"
                         : field == SummaryField::kBoardName        ? "the board name"
                         : field == SummaryField::kLevelDescription ? "the description"
                         : field == SummaryField::kDailyTimeLimit   ? "the time limit"
                         : field == SummaryField::kDailyDownloadLimit ? "the download limit"
                                                                      : "the enforced ratio";
      // Enforced uploads and downloads share the name "the enforced ratio". The first of them is
      // measured with the whole ratio text, so the second must be skipped or its width would be
      // added twice.
      if (names.find(name) != std::string::npos) continue;
      const bool ratio =
          field == SummaryField::kEnforcedUploads || field == SummaryField::kEnforcedDownloads;
      const std::size_t characters =
          ratio ? enforced_ratio_text(summary.EnforcedUploads, summary.EnforcedDownloads).size()
                : field_text(summary, field).size();
      names += (names.empty() ? "" : ", ") + std::string(name) + " (" +
               count_of(characters, "character", "characters") + ")";
      total += characters;
      ++count;
    }
    // `total` sums the fields named, and count > 1 tells fitting_text that several share the line.
    // For a 61-character description on a 110-column line the other text takes 49 columns, so at
    // most 31 characters fit.
    return names.empty() ? "" : "; it holds " + names + ", and " + fitting_text(total, wide, count > 1);
  }
  return "";
}

// Works in a fixed order: arguments, display files, values file, door file, width warnings, then
// output. A usage error is thus reported before a file is opened, and nothing goes to standard
// output or the HTML file until the inputs are accepted.
int preview(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string values_file;
  std::string html_file;
  std::string board_directory;
  std::optional<DisplayCodes> codes;
  auto take_codes = [&codes](const std::string& name) {
    // `codes` is optional, not classic from the start, so that a second --codes is noticed even
    // when the first one said classic.
    if (codes) throw UsageError("--codes is given twice");
    codes = display_codes_named(name);
    if (!codes)
      throw UsageError("--codes \"" + name + "\": not one of " + kDisplayCodeNames);
  };
  DoorFileChoice choice;
  bool door_file_given = false;
  auto take_door_file = [&](const std::string& path) {
    if (door_file_given) throw UsageError("--door-file is given twice");
    // To read_board_caller an empty path looks the same as no --door-file, so it is refused here.
    if (path.empty()) throw UsageError("--door-file needs a path");
    door_file_given = true;
    choice.DoorFile = path;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Looked for as each argument is reached: --help wins over whatever stands to its right, but a
    // mistake to its left is reported first. An option's value is passed over, so "--values
    // --help" takes --help as a file name.
    if (args[i] == "--help" || args[i] == "-h" || asks_for_help(args[i])) throw HelpAsked{};
    // rfind from position 0 can match only at the start, so this is a prefix test; 8 is the length
    // of "--codes=", and 12 below that of "--door-file=".
    if (args[i].rfind("--codes=", 0) == 0) {
      take_codes(args[i].substr(8));
    } else if (args[i] == "--codes") {
      if (i + 1 == args.size()) throw UsageError("--codes needs a name");
      take_codes(args[++i]);
    } else if (args[i] == "--door-sys") {
      choice.DoorSys = true;
    } else if (args[i].rfind("--door-file=", 0) == 0) {
      take_door_file(args[i].substr(12));
    } else if (args[i] == "--door-file") {
      if (i + 1 == args.size()) throw UsageError("--door-file needs a path");
      take_door_file(args[++i]);
    } else if (args[i] == "--values" || args[i] == "--html" || args[i] == "--board") {
      // When one of these three is repeated, the last value counts, unlike --codes and
      // --door-file.
      if (i + 1 == args.size()) throw UsageError(args[i] + " needs a " +
                                                 (args[i] == "--board" ? "directory" : "file name"));
      (args[i] == "--values" ? values_file : args[i] == "--html" ? html_file : board_directory) =
          args[i + 1];
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      // A lone "-" ends here too, so standard input can be given to --values but not as a display
      // file. run_tool escapes control bytes in the argument before printing it.
      throw UsageError("unknown option \"" + args[i] + "\"");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) throw UsageError("a display file is needed");

  const DisplayCodes screen_codes = codes.value_or(DisplayCodes::kClassic);
  std::vector<std::string> contents;
  // contents[i] stays the bytes of files[i]; the loops below rely on that.
  for (const std::string& file : files) {
    contents.push_back(read_whole_file(file));
    // The kind goes first, so that one of the door's own files gets the message naming the command
    // for it, not the general refusal of check_display_file.
    check_file_kind(contents.back(), file);
    check_display_file(contents.back(), file);
  }
  HostValues given;
  if (!values_file.empty()) {
    const std::string text = read_whole_file(values_file);
    // Asked before the lines are read: UTF-16 text would otherwise fail as a line that is no
    // "name: value", which hides the real cause.
    if (const auto foreign = foreign_encoding(text))
      throw ToolFailure(values_file + ": the file " + *foreign);
    // Read over empty defaults, so `given` holds just the codes the file names and the loop below
    // can take those out of `samples`.
    given = read_host_values(text, values_file, {});
  }
  std::optional<BoardCaller> caller;
  try {
    caller = read_board_caller(board_directory.empty() ? "." : board_directory, choice,
                               !board_directory.empty() || door_file_given);
  } catch (const ToolFailure& failure) {
    // A board named on the command line must be readable; the current
    // directory only may be one.
    if (!board_directory.empty() || door_file_given) throw;
    // `caller` is still empty, as the failed call assigned nothing, and the run goes on with
    // samples.
    print_message(kProgram, std::string("warning: ") + failure.what() + "; sample values used");
  }

  // Three layers, the later one winning: samples, then the door file, then the values file. Each
  // layer also erases its codes from `samples`, so the set ends up naming the values that are
  // still made up.
  HostValues values = sample_host_values();
  std::set<unsigned char> samples;
  for (const auto& [code, value] : values)
    if (!kScreenControls.count(code)) samples.insert(code);
  if (caller) {
    // HostValues holds UTF-8, while the summary's text is code page 437.
    values[kSecurityLevelCode] = decode_cp437(caller->Summary.SecurityLevel);
    values[kFilesUploadedCode] = std::to_string(caller->Summary.UploadCount);
    values[kFilesDownloadedCode] = std::to_string(caller->Summary.DownloadCount);
    for (unsigned char code : {kSecurityLevelCode, kFilesUploadedCode, kFilesDownloadedCode})
      samples.erase(code);
  }
  for (const auto& [code, value] : given) {
    values[code] = value;
    samples.erase(code);
  }
  // Under values the files hold the caller's own values: nothing is a sample.
  if (screen_codes == DisplayCodes::kValues) samples.clear();
  std::string note;
  // Equal sizes mean that neither the door file nor the values file replaced a sample. This works
  // as long as each code in kScreenControls is also a key of sample_host_values(). One value from
  // a values file is enough to get the list of names below.
  if (samples.size() == sample_host_values().size() - kScreenControls.size())
    note = "Samples: every value the host fills in (no " +
           door_file_title(choice.DoorSys ? kDoorSys : kSfdoorsDat) + " in this directory)";
  else if (!samples.empty())
    note = "Samples: " + code_names(samples);

  HostWidths widths;
  // Widths count characters, not bytes, and come from `values`, not from `marked` below, whose
  // escape sequences would be counted as well.
  for (const auto& [code, value] : values) widths[code] = characters_in(value);
  std::size_t warnings = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    // The lines still hold their codes; screen_columns gets the widths of the values that will
    // take their places.
    const std::vector<std::string> lines = display_lines_of(contents[f]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int columns = screen_columns(lines[i], widths);
      if (columns <= kScreenColumns) continue;
      print_message(kProgram, "warning: " + files[f] + " line " + std::to_string(i + 1) + " is " +
                                  std::to_string(columns) + " columns wide, " +
                                  std::to_string(columns - kScreenColumns) +
                                  " more than the caller's 80-column screen, so it wraps there" +
                                  wide_line_cause(caller, widths, lines[i], static_cast<int>(i + 1)));
      ++warnings;
    }
  }
  // Warnings leave the exit status at 0.
  if (warnings > 0) print_message(kProgram, count_of(warnings, "warning", "warnings"));

  if (html_file.empty()) {
    // The note ends in CR LF like the lines of the files after it.
    std::string out = note.empty() ? "" : note + "\r\n";
    for (const std::string& bytes : contents) out += expand_codes_for_screen(bytes, screen_codes, values);
    print_to(stdout, out);
    return 0;
  }
  // Samples are wrapped in a font change, which leaves the file's colours alone: ESC[1N m, with
  // kSampleFont as the digit N, selects an alternative font and ESC[10m the primary one again. The
  // sequence is put together from digits, so kSampleFont must stay a single digit.
  HostValues marked = values;
  for (unsigned char code : samples)
    marked[code] = "\x1b[1" + std::to_string(kSampleFont) + "m" + values[code] + "\x1b[10m";
  std::vector<CaptionedScreen> screens;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string utf8 = expand_codes_for_screen(contents[f], screen_codes, marked);
    // The caption is the file name without its directory. The rows are counted in the expanded
    // text, the same text that is rendered.
    screens.push_back({file_name_of(files[f]), render_screen(utf8, rows_for(utf8), kColumns)});
  }
  const std::string html_note =
      note.empty() ? "" : note + " (shown slanted and underlined with dots; the host puts the "
                                 "caller's own there)";
  // Reached only when all screens are rendered, so a failure before this leaves an existing page
  // as it was.
  replace_file(html_file, screens_html(screens, html_note), [](const std::string&) {});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // All work is done inside run_tool's body, so that a throw from anywhere in it becomes a message
  // and an exit status.
  return run_tool(kProgram, kUsage, kHelp, [&] {
    // Taken only as the sole argument; beside others, preview() refuses it as an unknown option.
    if (args.size() == 1 && args[0] == "--version") {
      print_to(stdout, "vantrell-preview (vantrell) " VANTRELL_VERSION "\n");
      return 0;
    }
    return preview(args);
  });
}
