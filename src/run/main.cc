#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "run/options.h"
#include "run/run.h"

int main(int argc, char** argv) {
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
    std::fputs(("vantrell: " + line.UsageError + "\n").c_str(), stderr);
    std::fputs(kDoorUsage, stderr);
    return 2;
  }
  // A host that hangs up the console must not stop the door half-way through
  // a display file.
  std::signal(SIGPIPE, SIG_IGN);
  Console console;
  return run(console, line.Options);
}
