/* The floor for a scan of a large configuration: one pass of read and memchr
 * for CR over "vantrell.cfg" in the current directory, in blocks of 64 KiB as
 * the door reads, and nothing else. Takes no arguments, so that
 * vantrell-run-stats runs it as it runs the door; exits with 0 when the file
 * was read through. */

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(void) {
  static char block[64 * 1024];
  const int descriptor = open("vantrell.cfg", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return 1;
  unsigned long carriage_returns = 0;
  ssize_t got;
  while ((got = read(descriptor, block, sizeof block)) > 0) {
    const char* at = block;
    const char* end = block + got;
    while ((at = memchr(at, '\r', (size_t)(end - at))) != NULL) {
      ++carriage_returns;
      ++at;
    }
  }
  close(descriptor);
  if (got < 0) return 1;
  /* Printed to /dev/null by the runner; it keeps the count from being dropped. */
  printf("%lu\n", carriage_returns);
  return 0;
}
