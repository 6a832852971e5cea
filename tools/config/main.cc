// vantrell-config: writes, shows and checks the door's configuration.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board_check.h"
#include "board_text.h"
#include "config_reader.h"
#include "config_writer.h"
#include "input/text_reader.h"
#include "replace_file.h"
#include "run/door_failure.h"
#include "run/options.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

constexpr int kUsageError = 2;

const char kUsage[] =
    "Usage: vantrell-config build BOARD.txt [-o vantrell.cfg]\n"
    "       vantrell-config show [vantrell.cfg]\n"
    "       vantrell-config check [DIRECTORY] [DOOR OPTION]...\n"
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
    "                             write both display files, 1 when it would fail. The\n"
    "                             door's options (--native, --door-file PATH, --drive\n"
    "                             X=DIR, --codes NAME) are taken as the door run in\n"
    "                             DIRECTORY takes them\n"
    "\n"
    "See vantrell-config(1) for the text form.\n";

int build(const std::vector<std::string>& args) {
  std::string input;
  std::string output = "vantrell.cfg";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 == args.size()) throw UsageError("-o needs a file name");
      output = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      throw UsageError("unexpected argument \"" + args[i] + "\"");
    }
  }
  if (input.empty()) throw UsageError("build needs the text form to read");

  const Board board = parse_board_text(read_whole_file(input), input);
  const BuiltConfig built = build_config(board, input);
  for (const std::string& warning : built.Warnings) print_to(stderr, "warning: " + warning + "\n");
  replace_file(output, built.Bytes, [&](const std::string& written) {
    // What reaches the disk is read back with the door's reader before it
    // replaces anything.
    TextSource source = open_exact(written);
    const ConfigReading reading = read_configuration(source, written);
    if (!reading.Differences.empty() || !same_texts(reading.Contents, board))
      throw ToolFailure(output + ": the file written would not read back as " + input +
                        " says; nothing was replaced");
  });
  return 0;
}

int show(const std::vector<std::string>& args) {
  if (args.size() > 1) throw UsageError("show takes at most one file");
  // Without a name, the file the door would read here, found as the door finds it.
  const std::string name = args.empty() ? "vantrell.cfg" : args[0];
  TextSource source = [&] {
    if (!args.empty()) return open_exact(name);
    try {
      return open_text(name);
    } catch (const DoorFailure& failure) {
      throw ToolFailure(failure.what());
    }
  }();
  const std::string shown_name = args.empty() ? source.Name : name;
  const ConfigReading reading = read_configuration(source, shown_name);
  std::string text = "# " + shown_name + " as the door reads it; vantrell-config build turns "
                     "this back into the same configuration.\n";
  for (const std::string& difference : reading.Differences) {
    text += "# NOT KEPT: " + difference + "\n";
    print_to(stderr, "warning: " + difference + "\n");
  }
  print_to(stdout, text + format_board_text(reading.Contents));
  return reading.Differences.empty() ? 0 : 1;
}

int check(const std::vector<std::string>& args) {
  // The directory comes first; the door's own options follow and are read
  // there, as the door run in that directory reads them.
  const bool has_directory = !args.empty() && !args[0].empty() && args[0][0] != '-';
  const std::string directory = has_directory ? args[0] : ".";
  if (::chdir(directory.c_str()) != 0)
    throw UsageError(directory + ": not a directory that can be entered");
  const CommandLine line =
      parse_command_line(std::vector<std::string>(args.begin() + (has_directory ? 1 : 0), args.end()));
  if (line.Help || line.Version) {
    print_to(stdout, line.Help ? std::string(kUsage) + "\n" + kHelp
                               : "vantrell-config (vantrell) " VANTRELL_VERSION "\n");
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
    text += "cause:         " + report.Cause + "\n";
  }
  print_to(stdout, text);
  return report.DoorSucceeds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  try {
    if (all.empty()) throw UsageError("a command is needed");
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (command == "--help" || command == "-h") {
      print_to(stdout, std::string(kUsage) + "\n" + kHelp);
      return 0;
    }
    if (command == "--version") {
      print_to(stdout, "vantrell-config (vantrell) " VANTRELL_VERSION "\n");
      return 0;
    }
    if (command == "build") return build(args);
    if (command == "show") return show(args);
    if (command == "check") return check(args);
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const UsageError& error) {
    print_to(stderr, std::string("vantrell-config: ") + error.what() + "\n" + kUsage);
    return kUsageError;
  } catch (const std::exception& error) {
    print_to(stderr, std::string("vantrell-config: ") + error.what() + "\n");
    return 1;
  }
}
