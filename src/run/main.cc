#include <cstdio>
#include <string>
#include <vector>

#include "platform/console_device.h"
#include "base/control_bytes.h"
#include "run/options.h"
#include "run/run.h"

int main(int argc, char** argv) {
  // Every stream carries bytes as they are, and a host that hangs up the
  // console must not stop the door half-way through a display file.
  prepare_standard_streams();
  const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (line.Help) {
    std::fputs(kDoorUsage, stdout);
    std::fputs("\n", stdout);
    std::fputs(kDoorHelp, stdout);
    return 0;
  }
  if (line.Version) {
    std::fputs("vantrell " VANTRELL_VERSION "\n", stdout);
    return 0;
  }
  if (!line.UsageError.empty()) {
    // An argument may hold any byte; the message stays one line.
    const std::string message = "vantrell: " + escape_control_bytes(line.UsageError) + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputs(kDoorUsage, stderr);
    return 2;
  }
  Console console = open_console(1, line.Options.ConsoleText);
  const int status = run(console, line.Options);
  // A stalled line takes nothing more: there is nothing to wait for.
  if (!console.Stalled) wait_until_output_left(console.Descriptor);
  return status;
}
