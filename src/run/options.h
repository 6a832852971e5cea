#ifndef VANTRELL_RUN_OPTIONS_H_
#define VANTRELL_RUN_OPTIONS_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "display/display_codes.h"
#include "display/output_name.h"
#include "input/text_reader.h"
#include "console/console.h"
#include "summary/caller_summary.h"

// What the command line asks for; run() hands each stage the part it needs.
// The defaults are the door run without arguments.
struct RunOptions {
  std::string DoorFile;                      // empty: sfdoors.dat here; else a file or a directory
  LineRule DoorLines = LineRule::kDos;       // kNative with --native
  NameRule Names = NameRule::kDos;           // kNative with --native
  std::array<std::string, 26> Drives;        // --drive X=DIR: Drives[X - 'A']; empty = dropped
  DisplayCodes Codes = DisplayCodes::kClassic;
  CountRange Counts = CountRange::k16Bits;   // k32Bits with --native or --door-sys
  DoorFileLayout DoorLayout = kSfdoorsDat;   // kDoorSys with --door-sys
  std::string PlainPrefix;                   // --plain-prefix; empty: the door file's
  std::string ColourPrefix;                  // --colour-prefix; empty: vantrell.cfg line 3
  ConsoleCharset ConsoleText = ConsoleCharset::kByTerminal;  // --console cp437|utf8
  std::string LogFile;                       // --log FILE: a line per run appended; empty: none
};

// Where the plain display file goes: its prefix, and the rule its name is
// read by.
struct PlainPlace {
  ByteText Prefix;
  NameRule Names = NameRule::kDos;
};

// The plain file's place under `options` for a door file whose plain-file
// line holds `door_prefix`: --plain-prefix when given, else that line, both
// read by the run's name rule; for a door file without that line (DOOR.SYS)
// the directory that holds it (door_file_directory), under
// NameRule::kSystemPath whatever the run's rule.
PlainPlace plain_place(const RunOptions& options, const ByteText& door_prefix);

// The colour file's prefix under `options`: --colour-prefix when given, else
// `config_prefix` (line 3 of vantrell.cfg); either is read by the run's name
// rule.
ByteText colour_prefix(const RunOptions& options, const ByteText& config_prefix);

// What the arguments say: run with Options, or print the help or the version,
// or stop with a usage error.
struct CommandLine {
  RunOptions Options;
  bool Help = false;                  // --help came first of --help and --version
  bool Version = false;               // --version came first
  std::string UsageError;             // the first fault, one line; empty when none
  std::vector<std::string> Operands;  // arguments that are no option, when allowed
};

// Reads the arguments after the program's name:
//   --native, --door-file PATH, --drive X=DIR (repeatable), --codes NAME
//   (display_codes_named), --console NAME (cp437 or utf8), --door-sys,
//   --plain-prefix PREFIX, --colour-prefix PREFIX, --log FILE, --help (also
//   "/?" on Windows),
//   --version. --door-sys reads DOOR.SYS by LineRule::kNative with 32-bit
//   counts; display names still follow --native.
// A value follows its option as the next argument, even one starting with
// "-", or after "=" in the same one. --help or --version anywhere wins over
// everything else, faults included. Up to `operands_allowed` arguments that
// are no option are kept in Operands. A fault sets UsageError: an unknown
// option or one operand too many, a missing or empty value, a value given to
// --native, --help or --version, --door-file, --codes, --console,
// --plain-prefix, --colour-prefix or --log given twice, a drive that is not one letter and "=", a drive letter given
// twice in either case, a DIR that is not an existing directory, an unknown
// NAME. Reads no file but the DIR it checks.
CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::size_t operands_allowed = 0);

// The door's synopsis, ending in a line end.
extern const char kDoorUsage[];

// The door's --help text after the synopsis, ending in a line end.
extern const char kDoorHelp[];

#endif
