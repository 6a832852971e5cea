/* The floor for the door's start-up: a C program that makes the same system
 * calls as the door on the example board (the same directory scans, opens,
 * reads, writes of the same sizes, flushes and renames) and nothing else. It
 * parses nothing and computes nothing, so the time between its start and its
 * exit is what any program doing the door's file work must spend. It writes
 * filler bytes, not the door's displays. Run it in a copy of the example
 * board, with its standard output thrown away. */

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlockBytes = 64 * 1024 };

static char filler[512];
static char block[kBlockBytes];

static void put(int descriptor, size_t length) {
  if (write(descriptor, filler, length) != (ssize_t)length) exit(1);
}

/* The door looks every name up without regard to letter case. */
static void scan_directory(const char* directory, const char* name, int check_directory) {
  DIR* dir = opendir(directory);
  if (dir == NULL) exit(1);
  const struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (strcasecmp(entry->d_name, name) != 0 || !check_directory) continue;
    char path[512];
    struct stat st;
    snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
    if (stat(path, &st) != 0) exit(1);
  }
  closedir(dir);
}

static void read_input(const char* name) {
  scan_directory(".", name, 0);
  const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (descriptor < 0 || fstat(descriptor, &st) != 0) exit(1);
  if (read(descriptor, block, sizeof block) <= 0) exit(1);
  close(descriptor);
}

/* One display line: its bytes with CR LF in one write, then its progress
 * marks on the console. */
struct Line {
  size_t Bytes;
  int Marks;
};

static const struct Line kColourLines[] = {
    {6, 0},  {83, 4}, {77, 1}, {78, 1}, {57, 0}, {2, 1},  {76, 1}, {84, 1},
    {77, 1}, {83, 1}, {78, 1}, {47, 1}, {72, 1}, {72, 1}, {83, 1}, {85, 1},
    {96, 1}, {88, 1}, {2, 1},  {85, 1}, {79, 1}, {78, 2}, {22, 0},
};

static const struct Line kPlainLines[] = {
    {6, 1},  {78, 1}, {78, 1}, {78, 1}, {57, 2}, {2, 1},  {52, 1}, {65, 1},
    {61, 1}, {60, 1}, {59, 1}, {52, 1}, {52, 1}, {52, 1}, {65, 1}, {64, 1},
    {69, 1}, {69, 1}, {78, 1}, {78, 1}, {78, 0}, {2, 1},  {3, 0},
};

static int open_display(const char* name, char* temporary, size_t size) {
  char cwd[4096];
  char target[512];
  struct stat st;
  if (getcwd(cwd, sizeof cwd) == NULL) exit(1);
  scan_directory(".", "display", 1);
  scan_directory("./display", name, 0);
  snprintf(target, sizeof target, "./display/%s", name);
  const int replacing = stat(target, &st) == 0;
  snprintf(temporary, size, "./display/.%s.%ld", name, (long)getpid());
  const int descriptor = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) exit(1);
  /* The door keeps a replaced file's permission bits. */
  if (replacing && fchmod(descriptor, st.st_mode & 07777) != 0) exit(1);
  return descriptor;
}

static void write_lines(int descriptor, const struct Line* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    put(descriptor, lines[i].Bytes);
    for (int m = 0; m < lines[i].Marks; ++m) put(1, 2);
  }
}

static void close_display(int descriptor, const char* temporary, const char* name) {
  char target[512];
  snprintf(target, sizeof target, "./display/%s", name);
  if (fsync(descriptor) != 0 || close(descriptor) != 0 || rename(temporary, target) != 0)
    exit(1);
}

int main(void) {
  static const size_t kBanner[] = {2, 8, 228, 8, 2, 8, 80, 8, 2, 8, 228, 8, 2};
  char temporary[512];
  memset(filler, '.', sizeof filler);

  read_input("SFDOORS.DAT");
  read_input("vantrell.cfg");
  for (size_t i = 0; i < sizeof kBanner / sizeof kBanner[0]; ++i) put(1, kBanner[i]);

  int descriptor = open_display("20SEC.CLR", temporary, sizeof temporary);
  put(1, 8);
  put(1, 22);
  write_lines(descriptor, kColourLines, sizeof kColourLines / sizeof kColourLines[0]);
  close_display(descriptor, temporary, "20SEC.CLR");
  put(1, 5);
  put(1, 2);

  put(1, 26);
  descriptor = open_display("SEC.BBS", temporary, sizeof temporary);
  write_lines(descriptor, kPlainLines, sizeof kPlainLines / sizeof kPlainLines[0]);
  put(1, 5);
  put(1, 2);
  close_display(descriptor, temporary, "SEC.BBS");
  return 0;
}
