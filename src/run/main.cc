#include "platform/console_device.h"
#include "run/run.h"

int main() {
  // A host that hangs up the console must not stop the door half-way through
  // a display file.
  prepare_standard_streams();
  Console console;
  console.Characters = is_character_console(console.Descriptor);
  return run(console);
}
