// vantrell-config: writes, shows and checks the door's configuration.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board_check.h"
#include "board_text.h"
#include "config_reader.h"
#include "config_writer.h"
#include "input/text_reader.h"
#include "platform/console_device.h"
#include "platform/files.h"
#include "platform/system_names.h"
#include "replace_file.h"
#include "base/control_bytes.h"
#include "base/door_failure.h"
#include "run/options.h"
#include "text_encoding.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

// Exit status of check when the directory cannot be entered, kept apart from 1, which says that
// the door would fail there.
constexpr int kCannotCheck = 2;

const char kUsage[] =
    "Usage: vantrell-config build [--strict] BOARD.txt [-o vantrell.cfg]\n"
    "       vantrell-config show [vantrell.cfg]\n"
    "       vantrell-config check [--strict] [DIRECTORY] [DOOR OPTION]...\n"
    "       vantrell-config --help | --version\n";

const char kHelp[] =
    "Writes, shows and checks the configuration of the vantrell door.\n"
    "\n"
    "  build BOARD.txt [-o FILE]  write the configuration (default vantrell.cfg in the\n"
    "                             current directory) from its readable text form; the\n"
    "                             old file is replaced only once the new one is complete\n"
    "  show [FILE]                print the text form of a configuration (default: the\n"
    "                             vantrell.cfg the door would read here)\n"
    "  check [DIRECTORY] [DOOR OPTION]...\n"
    "                             say what the door would do in DIRECTORY (default: the\n"
    "                             current one), writing nothing; exit 0 when it would\n"
    "                             write both display files, 1 when it would fail. A\n"
    "                             DOOR OPTION is any of the door's (vantrell --help),\n"
    "                             taken as the door run in DIRECTORY takes it\n"
    "\n"
    "  --strict                   build and check: a warning makes the exit status 1,\n"
    "                             and build writes nothing\n"
    "  --help                     print this text (also after a command)\n"
    "  --version                  print the version\n"
    "\n"
    "A FILE of - is the standard input (build, show) or output (-o). Every error in\n"
    "the text form is reported, with its line; warnings end with their count.\n"
    "See vantrell-config(1) for the text form.\n";

const char kProgram[] = "vantrell-config";

// Printed after the last error: a board text may hold many, each on its line.
constexpr std::size_t kMostErrorsShown = 20;

std::string source_name_of(const std::string& path) { return path == "-" ? "stdin" : path; }

// "N warnings", after the warnings; with --strict they make the exit status 1.
int end_of_warnings(std::size_t warnings, bool strict, const std::string& strict_effect) {
  // `strict_effect` is used only with `strict`, so a caller that passes false may leave it empty.
  if (warnings == 0) return 0;
  const std::string count = count_of(warnings, "warning", "warnings");
  print_message(kProgram, strict ? count + "; --strict: " + strict_effect : count);
  return strict ? 1 : 0;
}

// The directory that will hold `path`, when it does not exist.
void require_directory_of(const std::string& path) {
  std::size_t slash = path.size();
  while (slash > 0 && !is_path_separator(path[slash - 1])) --slash;
  // `slash` is now one past the last separator, or 0 when there is none: "sub/x.cfg" gives 4 and
  // the directory "sub". At 0 the file goes in the current directory and at 1 in the root, so
  // there is nothing to look for.
  if (slash <= 1) return;
  const std::string directory = path.substr(0, slash - 1);
  std::error_code ignored;
  // The separator is put back because "C:" alone means the current directory of that drive on
  // Windows, while "C:\" is its root. An error while looking counts as a missing directory.
  if (std::filesystem::is_directory(directory + path[slash - 1], ignored)) return;
  throw ToolFailure(shown_path(path) + ": the directory " + shown_path(directory) +
                    " does not exist; create it first (" + make_directory_command(directory) +
                    ") and build again");
}

// Works in stages, each of which can stop the run before the output is touched: the arguments, the
// reading of the text, the faults of the whole board, the building of the bytes, and the reading
// back of what was built. Errors from the text and from the board are gathered and reported
// together, so that one run shows them all up to the limit.
int build(const std::vector<std::string>& args) {
  std::string input;
  std::string output = "vantrell.cfg";
  bool strict = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h" || asks_for_help(args[i])) throw HelpAsked{};
    if (args[i] == "-o") {
      if (i + 1 == args.size()) throw UsageError("-o needs a file name (or - for the standard output)");
      // Takes the next argument whatever it looks like, so the "-" of "-o -" is not mistaken for
      // the input.
      output = args[++i];
    } else if (args[i] == "--strict") {
      strict = true;
    } else if (input.empty() && !args[i].empty() && (args[i][0] != '-' || args[i] == "-")) {
      // Filled once only: a second name, an empty argument or an unknown option ends in the error
      // below.
      input = args[i];
    } else {
      throw UsageError("unexpected argument \"" + args[i] + "\"");
    }
  }
  if (input.empty()) throw UsageError("build needs the text form to read (or - for the standard input)");
  const std::string name = source_name_of(input);
  const std::string written_name = output == "-" ? "the standard output" : output;

  const std::string text = read_whole_file(input);
  const BoardText reading = read_board_text(text, name);
  const Board& board = reading.Contents;
  // A copy, because the faults of the whole board are added to it further down.
  std::vector<std::string> errors = reading.Errors;
  // The wrong file given, the errors would only say that no line fits.
  if (!errors.empty()) {
    // Asked only after errors, since door_file_kind goes by the file's name first: a board text
    // that reads without errors is built even if it is called vantrell.cfg.
    const DoorFileKind kind = door_file_kind(text, input);
    if (kind == DoorFileKind::kConfiguration)
      throw ToolFailure(name + " is the door's configuration, not a board text; " + kProgram +
                        " show " + input + " prints its board text (show " + input +
                        " > BOARD.txt keeps it to edit and build)");
    if (kind == DoorFileKind::kDoorFile)
      throw ToolFailure(name + " is the host's door file, not a board text; build reads a board "
                               "text such as example/BOARD.txt, and " + kProgram +
                        " check reads the door file");
  }
  // A text with errors that yielded no level skips these checks, while a text without errors goes
  // through them even when it has no level.
  if (errors.empty() || !board.Levels.empty())
    for (const std::string& fault : find_config_faults(board, name, reading.FaultyLevels))
      errors.push_back(fault);
  if (!errors.empty()) {
    // Puts the two batches of errors in the order of their lines. The number is read one character
    // after the name, so "BOARD.txt:12: ..." sorts as 12, and a message with no number there sorts
    // as 0, ahead of the rest. The sort must be stable to keep errors of one line in the order
    // they were found.
    std::stable_sort(errors.begin(), errors.end(), [&](const std::string& a, const std::string& b) {
      auto line = [&](const std::string& e) {
        int number = 0;
        for (std::size_t i = name.size() + 1; i < e.size() && e[i] >= '0' && e[i] <= '9'; ++i)
          number = number * 10 + (e[i] - '0');
        return number;
      };
      return line(a) < line(b);
    });
    for (std::size_t i = 0; i < errors.size() && i < kMostErrorsShown; ++i)
      print_message(kProgram, errors[i]);
    std::string more;
    if (errors.size() > kMostErrorsShown)
      more = " (the first " + std::to_string(kMostErrorsShown) + " shown)";
    throw ToolFailure(count_of(errors.size(), "error", "errors") + " in " + name + more + "; " +
                      (output == "-" ? "nothing was written" : output + " was not written"));
  }

  const BuiltConfig built = build_config(board, name);
  // Printed before the test of `strict`, so the warnings that stop a strict build are seen.
  for (const std::string& warning : built.Warnings) print_message(kProgram, "warning: " + warning);
  if (strict && !built.Warnings.empty())
    return end_of_warnings(built.Warnings.size(), true, written_name + " was not written");

  // What is written is read back with the door's reader before it replaces
  // anything.
  auto verify = [&](TextSource& source, const std::string& what) {
    // Both tests are needed: Differences lists what the text form cannot hold, while same_texts
    // finds a text that came back changed. The throw is what stops the writing, as replace_file
    // calls this after closing the new file and before renaming it.
    const ConfigReading back = read_configuration(source, what);
    if (!back.Differences.empty() || !same_texts(back.Contents, board))
      throw ToolFailure(written_name + ": the file written would not read back as " + name +
                        " says; nothing was replaced");
  };
  if (output == "-") {
    // Bytes sent to the standard output cannot be taken back, so they are checked in memory before
    // the first one is printed.
    TextSource source = text_from_bytes(built.Bytes, "the new configuration");
    verify(source, "the new configuration");
    print_to(stdout, built.Bytes);
  } else {
    // Comes before replace_file so that a missing directory is reported with the command that
    // creates it.
    require_directory_of(output);
    replace_file(output, built.Bytes, [&](const std::string& written) {
      // Messages name the file asked for, never the new file beside it.
      TextSource source = open_exact(written);
      source.Name = written_name;
      verify(source, written_name);
    });
  }
  // A strict build with warnings has already returned, so this prints the count, if any, and gives
  // 0.
  return end_of_warnings(built.Warnings.size(), false, "");
}

// Prints the text form even when it is not a full copy of the file. The exit status is then 1, so
// a script can tell that building the text would not give back the same bytes.
int show(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || asks_for_help(arg)) throw HelpAsked{};
    if (!arg.empty() && arg[0] == '-' && arg != "-") throw UsageError("unexpected argument \"" + arg + "\"");
    files.push_back(arg);
  }
  if (files.size() > 1) throw UsageError("show takes at most one file");
  // Without a name, the file the door would read here, found as the door finds it.
  const std::string name = files.empty() ? "vantrell.cfg" : files[0];
  // The file read whole, so that one whose lines end in a line feed alone is
  // shown as it is once its line ends are CR LF.
  std::string path = name;
  if (files.empty()) {
    try {
      // The source's Name says where the file was found, and from here on both the reading and the
      // messages use it.
      path = open_text(name).Name;
    } catch (const DoorFailure& failure) {
      throw ToolFailure(failure.what());
    }
  } else if (name != "-") {
    // Opened only for the failure it may raise; the source it returns is dropped, since the bytes
    // are read whole below. The standard input has no file to open.
    open_exact(name);
  }
  const std::string bytes = read_whole_file(path);
  const std::string shown_name = files.empty() ? path : source_name_of(name);
  // Holds a value only when the line ends had to be changed; otherwise the bytes are parsed as
  // they were read.
  const std::optional<std::string> mended = with_cr_lf(bytes);
  TextSource source = text_from_bytes(mended.value_or(bytes), shown_name);
  const ConfigReading reading = read_configuration(source, shown_name);
  std::string text = "# " + shown_name + " as the door reads it; vantrell-config build turns "
                     "this back into the same configuration.\n";
  if (mended) {
    const std::string note =
        "save " + shown_name + " with CR LF line ends (vtrsetup opens it and saves it so, or "
        "build this text): its lines end in a line feed alone, which the door takes for no line "
        "end, so it fails for every caller; this text is the file read with CR LF";
    text = "# " + shown_name + " read with CR LF line ends; vantrell-config build turns this into "
           "the configuration the door reads.\n# LINE ENDS: " + note + "\n";
    print_message(kProgram, "warning: " + note);
  }
  // Each difference goes into the text as a "#" line and out as a message too, so it is still
  // known when the output has been redirected to a file and is read later.
  for (const std::string& difference : reading.Differences) {
    text += "# NOT KEPT: " + difference + "\n";
    print_message(kProgram, "warning: " + difference);
  }
  print_to(stdout, text + format_board_text(reading.Contents));
  // One closing message is enough to explain the status: when texts were left out and the line
  // ends were mended as well, it speaks of the former, and the note on line ends has been printed
  // already.
  if (!reading.Differences.empty())
    print_message(kProgram, count_of(reading.Differences.size(), "warning", "warnings") +
                                ": the text form leaves that out, so the exit status is 1");
  else if (mended)
    print_message(kProgram, "1 warning: the door cannot read the file as it is, so the exit "
                            "status is 1");
  return reading.Differences.empty() && !mended ? 0 : 1;
}

int check(const std::vector<std::string>& args) {
  // --strict is the tool's own; the directory comes first; the door's options
  // follow and are read there, as the door run in that directory reads them.
  bool strict = false;
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || asks_for_help(arg)) throw HelpAsked{};
    if (arg == "--strict") {
      strict = true;
    } else {
      rest.push_back(arg);
    }
  }
  // With --strict taken out, "check --strict sub" leaves "sub" in front. A directory whose name
  // starts with "-" has to be given as "./-name", since it would be read as a door option here.
  const bool has_directory = !rest.empty() && !rest[0].empty() && rest[0][0] != '-';
  const std::string directory = has_directory ? rest[0] : ".";
  try {
    // This changes the working directory of the whole process, so it must come before the options
    // are parsed and the board is checked: relative names are taken from `directory` after it.
    change_directory(directory);
  } catch (const DoorFailure& failure) {
    // Not a usage error: the command was right, the directory is not there.
    print_message(kProgram, failure.what());
    return kCannotCheck;
  }
  const CommandLine line =
      parse_command_line(std::vector<std::string>(rest.begin() + (has_directory ? 1 : 0), rest.end()));
  // Help and version are looked at before UsageError, so a request for either is answered even
  // when the parser has also set an error.
  if (line.Help) throw HelpAsked{};
  if (line.Version) {
    print_to(stdout, "vantrell-config (vantrell) " VANTRELL_VERSION "\n");
    return 0;
  }
  if (!line.UsageError.empty()) throw UsageError(line.UsageError);
  const CheckReport report = check_board(line.Options);
  std::string text;
  for (const std::string& line : report.Lines) text += line + "\n";
  if (report.DoorSucceeds) {
    text += "verdict:       the door writes both display files and exits with status 0\n";
  } else {
    text += "verdict:       the door shows the failure report (FILE NOT FOUND) and exits with "
            "status 1\n";
    for (const std::string& cause : report.Causes) text += "cause:         " + cause + "\n";
    // With a second cause the door would still fail after the host wrote its file, so the promise
    // is made only when the door file is all that is missing.
    if (report.NoDoorFile && report.Causes.size() == 1)
      text += "ready:         everything else is: the door writes both display files once the "
              "host writes the door file\n";
  }
  print_to(stdout, text);
  // Without the flush, buffered report lines could come out after the warnings when both go to the
  // same terminal or file.
  std::fflush(stdout);
  for (const std::string& warning : report.Warnings) print_message(kProgram, "warning: " + warning);
  // Called even when the door would fail, so that the count still follows the warnings; the
  // failure then decides the status, with or without --strict.
  const int warned = end_of_warnings(report.Warnings.size(), strict, "the exit status is 1");
  return report.DoorSucceeds ? warned : 1;
}

}  // namespace

int main(int argc, char** argv) {
  prepare_standard_streams();
  const std::vector<std::string> all(argv + 1, argv + argc);
  // The commands return the exit status. What they throw, such as UsageError, HelpAsked or
  // ToolFailure, leaves the lambda and reaches run_tool, which has been given the usage and help
  // texts.
  return run_tool(kProgram, kUsage, kHelp, [&] {
    if (all.empty()) throw UsageError("a command is needed");
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (command == "--help" || command == "-h" || asks_for_help(command)) throw HelpAsked{};
    // Taken only as the first word. After check the door's option parser answers it, while build
    // and show refuse it as an unexpected argument.
    if (command == "--version") {
      print_to(stdout, "vantrell-config (vantrell) " VANTRELL_VERSION "\n");
      return 0;
    }
    if (command == "build") return build(args);
    if (command == "show") return show(args);
    if (command == "check") return check(args);
    throw UsageError("unknown command \"" + command + "\"");
  });
}
