// vtrsetup: the door's setup program, a full-screen editor of vantrell.cfg.

#include <cstdio>
#include <string>
#include <vector>

#include "board_file.h"
#include "platform/file_lookup.h"
#include "platform/system_names.h"
#include "base/control_bytes.h"
#include "setup_screen.h"
#include "terminal.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

const char kProgram[] = "vtrsetup";

const char kUsage[] =
    "Usage: vtrsetup [FILE]\n"
    "       vtrsetup --help | --version\n";

const char kHelp[] =
    "Edits the door's configuration on a full screen: the board's owner, name and\n"
    "colour prefix, and the level records (add, copy, delete, move), each text\n"
    "checked as vantrell-config checks it, with the caller's colour screen for the\n"
    "level chosen drawn below as the door writes it. F1 or ? shows the keys.\n"
    "\n"
    "  FILE       the configuration to edit (default: vantrell.cfg in the current\n"
    "             directory, in any letter case); one that does not exist is a\n"
    "             new board, written when saved\n"
    "  --help     print this help\n"
    "  --version  print the version\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The work runs inside run_tool, so what is thrown here, HelpAsked, UsageError or ToolFailure,
  // reaches it with the texts it was given.
  return run_tool(kProgram, kUsage, kHelp, [&] {
    std::string path;
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h" || asks_for_help(arg)) throw HelpAsked{};
      if (arg == "--version") {
        print_to(stdout, "vtrsetup (vantrell) " VANTRELL_VERSION "\n");
        return 0;
      }
      // A second file name ends here, as path is set by then. So does an empty argument, which
      // would otherwise pass for no name given.
      if (arg.empty() || arg[0] == '-' || !path.empty())
        throw UsageError("unexpected argument \"" + arg + "\"");
      path = arg;
    }
    // With no such file in any letter case the plain name is kept, and open_board makes a new
    // board of it.
    if (path.empty())
      path = find_entry_ignoring_case(".", "vantrell.cfg").value_or("vantrell.cfg");
    // Opened before the terminal, so a file that is refused is reported while the screen is still
    // untouched.
    OpenedBoard opened = open_board(path);
    // Must outlive run_setup, which works on a reference to it.
    const std::unique_ptr<Terminal> terminal = open_terminal();
    run_setup(*terminal, std::move(opened));
    return 0;
  });
}
