/*
 * Turns the program's arguments into a CommandLine in a single pass, and settles the two
 * display-file prefixes from the result. Short letters are first mapped to long names, so both
 * spellings end in the same two lambdas: one for flags, one for options with a value, which has
 * the value checked and stored. A fault does not stop the pass; the first is kept, and dropped
 * again if help or the version was asked for. Options may be partly filled when a fault is
 * reported, so a caller must look at Help, Version and UsageError first.
 */
#include "run/options.h"

#include <optional>
#include <string_view>

#include "input/door_info.h"
#include "platform/file_lookup.h"
#include "platform/system_names.h"

const char kDoorUsage[] =
    "Usage: vantrell [--native] [--door-file PATH] [--drive X=DIR]... [--codes NAME]\n"
    "                [--console NAME] [--door-sys] [--plain-prefix PREFIX]\n"
    "                [--colour-prefix PREFIX] [--log FILE]\n"
    "       vantrell --help | --version\n";

const char kDoorHelp[] =
    "Writes the caller's two security display files from the host's door file\n"
    "and the door's configuration, vantrell.cfg in the current directory.\n"
    "Without options the door file is SFDOORS.DAT in the current directory, 34\n"
    "lines ending in CR LF, and every display file name is a DOS name.\n"
    "\n"
    "  -n, --native        the door file comes from a host running on this\n"
    "                      system: LF, CR LF or CR end its lines, lines 1 to 13\n"
    "                      are read, counts may reach 2147483647, and a display\n"
    "                      name with no \"\\\" and no drive letter is a path of\n"
    "                      this system\n"
    "  -f, --door-file PATH\n"
    "                      read the door file PATH, or sfdoors.dat in the\n"
    "                      directory PATH\n"
    "  -d, --drive X=DIR   a display name starting with \"X:\" starts at the\n"
    "                      directory DIR (repeatable, one letter each)\n"
    "  -c, --codes NAME    the hosts' display codes to write: classic (the\n"
    "                      default), synchronet, pcboard, wwiv or mystic; or\n"
    "                      values: the caller's values from the door file,\n"
    "                      written by the door\n"
    "  -t, --console NAME  the console's characters: cp437 (what a host expects\n"
    "                      on its caller's line) or utf8\n"
    "  -s, --door-sys      the door file is DOOR.SYS (door.sys in any letter\n"
    "                      case, or in the directory --door-file names), read as\n"
    "                      --native reads it: lines 15, 28 and 29 give the level\n"
    "                      and counts, and the plain file goes beside it\n"
    "  -p, --plain-prefix PREFIX\n"
    "                      the plain file is PREFIX followed by sec.bbs, in place\n"
    "                      of line 9 of SFDOORS.DAT or the directory of DOOR.SYS\n"
    "  -C, --colour-prefix PREFIX\n"
    "                      the colour file is PREFIX followed by the level and\n"
    "                      sec.clr, in place of line 3 of vantrell.cfg\n"
    "  -l, --log FILE      append a line to FILE for each run: the time, the\n"
    "                      level and the files written, or why the run failed\n"
    "  -h, --help          print this text\n"
    "  -V, --version       print the version\n"
    "\n"
    "A short option's value is the next argument or the rest of the same one\n"
    "(-f PATH or -fPATH); short flags may be grouped (-ns).\n"
    "\n"
    "The console writes code page 437 bytes, as every host expects of a door.\n"
    "Without --console it writes UTF-8 only on a terminal with a UTF-8 locale\n"
    "whose TERM is set and is not ansi-bbs, ansi, pcansi, scoansi, pc3 or dumb.\n"
    "\n"
    "Exit status: 0 when both display files were written, 1 after the failure\n"
    "report, 2 after a usage error. See vantrell(1).\n";

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The short options, each a letter for a long one.
struct ShortOption {
  char Letter;
  const char* Name;
};
// Letters are matched in their exact case, so 'c' and 'C' are different options. Each name must be
// spelled as takes_value or the flag lambda of parse_command_line spells it, or the letter is
// reported as unknown.
constexpr ShortOption kShortOptions[] = {
    {'n', "--native"},     {'f', "--door-file"},    {'d', "--drive"},   {'c', "--codes"},
    {'t', "--console"},    {'s', "--door-sys"},     {'p', "--plain-prefix"},
    {'C', "--colour-prefix"}, {'l', "--log"},       {'h', "--help"},    {'V', "--version"},
};

// The result is null for an unlisted letter and must be tested before it goes to takes_value,
// whose std::string parameter cannot be built from a null pointer.
const char* long_name_of(char letter) {
  for (const ShortOption& o : kShortOptions)
    if (o.Letter == letter) return o.Name;
  return nullptr;
}

// Names the options that take_value handles. One listed here without its own branch there would
// fall through to the --drive check at the end.
bool takes_value(const std::string& option) {
  return option == "--door-file" || option == "--drive" || option == "--codes" ||
         option == "--console" || option == "--plain-prefix" || option == "--colour-prefix" ||
         option == "--log";
}

// Only shapes the message: --native=yes is told that it takes no value, while --bogus=yes is an
// unknown option.
bool is_flag(const std::string& option) {
  return option == "--help" || option == "--version" || option == "--native" ||
         option == "--door-sys";
}

// Checks one value and puts it into `options`; returns the fault, or "".
// `shown` is the option as given, for the fault.
std::string take_value(const std::string& option, const std::string& shown,
                       const std::string& value, bool& door_file_seen, bool& codes_seen,
                       bool& console_seen, RunOptions& options) {
  // Refusing an empty value lets the string fields of RunOptions use empty for not given, which
  // the given-twice checks below and plain_place rely on.
  if (value.empty()) return shown + " needs a non-empty value";
  if (option == "--log") {
    if (!options.LogFile.empty()) return shown + " given twice";
    options.LogFile = value;
    return "";
  }
  if (option == "--plain-prefix") {
    if (!options.PlainPrefix.empty()) return shown + " given twice";
    options.PlainPrefix = value;
    return "";
  }
  if (option == "--colour-prefix") {
    if (!options.ColourPrefix.empty()) return shown + " given twice";
    options.ColourPrefix = value;
    return "";
  }
  if (option == "--door-file") {
    if (door_file_seen) return shown + " given twice";
    door_file_seen = true;
    options.DoorFile = value;
    return "";
  }
  if (option == "--codes") {
    // The default kClassic is also a value that can be asked for, so the field cannot show a
    // repeat: --codes classic --codes=classic is caught by this flag alone.
    if (codes_seen) return shown + " given twice";
    codes_seen = true;
    const std::optional<DisplayCodes> codes = display_codes_named(value);
    if (!codes)
      return shown + " \"" + value + "\": not one of " + kDisplayCodeNames;
    options.Codes = *codes;
    return "";
  }
  if (option == "--console") {
    if (console_seen) return shown + " given twice";
    console_seen = true;
    if (value == "cp437") {
      options.ConsoleText = ConsoleCharset::kCp437;
    } else if (value == "utf8") {
      options.ConsoleText = ConsoleCharset::kUtf8;
    } else {
      return shown + " \"" + value + "\": not one of cp437 and utf8";
    }
    return "";
  }
  // --drive X=DIR
  if (value.size() < 3 || !is_ascii_letter(value[0]) || value[1] != '=')
    return shown + " \"" + value + "\": not a drive letter, \"=\" and a directory";
  const std::string letter = ascii_upper(value.substr(0, 1));
  // The letter check above keeps the index within 0 to 25: c becomes C, and 'C' - 'A' is 2. Being
  // a reference, it lets the assignment below fill the array, which happens only after the
  // directory is found to exist.
  std::string& drive = options.Drives[letter[0] - 'A'];
  if (!drive.empty()) return shown + " " + letter + ": given twice";
  // At least one byte is left, since C= alone has size 2 and was refused; an empty entry therefore
  // still means a drive that was not given.
  const std::string directory = value.substr(2);
  if (!is_directory(directory))
    return shown + " " + letter + "=" + directory + ": not an existing directory";
  drive = directory;
  return "";
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::size_t operands_allowed) {
  CommandLine line;
  bool door_file_seen = false;
  bool codes_seen = false;
  bool door_sys = false;
  bool console_seen = false;
  // After a fault the scan goes on, so that a later --help still wins and
  // values are still told apart from options.
  auto fault = [&line](const std::string& what) {
    if (line.UsageError.empty()) line.UsageError = what;
  };
  // An option without a value, by its long name; `shown` is the option as
  // given, for the fault.
  auto flag = [&](const std::string& option, const std::string& shown) {
    if (option == "--help" || option == "--version") {
      // Whichever of the two comes first locks out the other, so Help and Version are never both
      // true.
      if (!line.Help && !line.Version) (option == "--help" ? line.Help : line.Version) = true;
    } else if (option == "--native") {
      line.Options.DoorLines = LineRule::kNative;
      line.Options.Names = NameRule::kNative;
      line.Options.Counts = CountRange::k32Bits;
    } else if (option == "--door-sys") {
      line.Options.DoorLayout = kDoorSys;
      door_sys = true;
    } else {
      fault("unknown option \"" + shown + "\"");
    }
  };
  auto valued = [&](const std::string& option, const std::string& shown,
                    const std::string& value) {
    const std::string what =
        take_value(option, shown, value, door_file_seen, codes_seen, console_seen, line.Options);
    if (!what.empty()) fault(what);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A value taken with ++i below is skipped by the loop, so the --help in --door-file --help
    // becomes the file's path and does not reach this test.
    if (asks_for_help(argument)) {
      if (!line.Help && !line.Version) line.Help = true;
    } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      const std::size_t equals = argument.find('=');
      // The first "=" splits the argument, so --drive=c=/srv gives --drive and c=/srv. Without
      // one, find returns npos and substr takes the whole argument.
      const std::string option = argument.substr(0, equals);
      if (!takes_value(option)) {
        if (equals != std::string::npos && is_flag(option)) {
          fault(option + " takes no value");
        } else {
          // With "=" in it the whole argument is passed, so that no flag name can match and the
          // fault quotes it in full.
          flag(equals == std::string::npos ? option : argument, argument);
        }
      } else if (equals != std::string::npos) {
        valued(option, option, argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        valued(option, option, arguments[++i]);
      } else {
        fault(option + " needs a value");
      }
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      // Short options, as getopt reads them: flags may be grouped ("-ns"),
      // and an option that takes a value takes the rest of the argument
      // ("-f%n") or, when nothing is left, the next argument.
      for (std::size_t at = 1; at < argument.size(); ++at) {
        const std::string shown = std::string("-") + argument[at];
        const char* option = long_name_of(argument[at]);
        if (option == nullptr) {
          // A bad first letter quotes the argument whole, as in "-x"; a later one is named within
          // it: -native accepts n, then reports "-a" in "-native".
          fault("unknown option \"" +
                (at == 1 ? argument : shown + "\" in \"" + argument) + "\"");
          break;
        }
        if (!takes_value(option)) {
          flag(option, shown);
          continue;
        }
        // For -nfnode1 the f is at 2 and the value is node1; for -nf nothing is left and the next
        // argument is taken. The break below then ends the group, since its rest was the value.
        if (at + 1 < argument.size()) {
          valued(option, shown, argument.substr(at + 1));
        } else if (i + 1 < arguments.size()) {
          valued(option, shown, arguments[++i]);
        } else {
          fault(shown + " needs a value");
        }
        break;
      }
    } else if (!argument.empty() && argument[0] != '-' &&
               line.Operands.size() < operands_allowed) {
      line.Operands.push_back(argument);
    } else {
      // What is left: "--" or another form starting with "-" is called an option, while a lone
      // "-", an empty argument or an operand over the limit is called an argument.
      fault((argument.size() > 1 && argument[0] == '-' ? "unknown option \""
                                                      : "unexpected argument \"") +
            argument + "\"");
    }
  }
  if (door_sys) {
    // DOOR.SYS comes from hosts of every kind, and its counts are unbounded.
    line.Options.DoorLines = LineRule::kNative;
    line.Options.Counts = CountRange::k32Bits;
  }
  if (line.Help || line.Version) line.UsageError.clear();
  return line;
}

PlainPlace plain_place(const RunOptions& options, const ByteText& door_prefix) {
  if (!options.PlainPrefix.empty()) return {options.PlainPrefix, options.Names};
  // Line number 0 marks a layout without a plain-file line, so door_prefix is ignored and the door
  // file's directory is used.
  if (options.DoorLayout.PlainPathPrefixLine != 0) return {door_prefix, options.Names};
  return {door_file_directory(options.DoorFile), NameRule::kSystemPath};
}

ByteText colour_prefix(const RunOptions& options, const ByteText& config_prefix) {
  return options.ColourPrefix.empty() ? config_prefix : options.ColourPrefix;
}
