#include <csignal>

#include "run/run.h"

int main() {
  // A host that hangs up the console must not stop the door half-way through
  // a display file.
  std::signal(SIGPIPE, SIG_IGN);
  Console console;
  return run(console);
}
