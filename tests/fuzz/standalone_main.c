/* An engine's stand-in: runs a fuzz target once on each file named on the
 * command line, and on each file in a directory named there; flags (from a
 * "-") are passed over. A build with libc++, whose libFuzzer this system does
 * not have, links it to show that the targets build and run there as well.
 * Exit status 0 when every input ran; a finding stops the run as it would
 * under an engine. */
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
__attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

static int run_file(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "%s: cannot be opened\n", path);
    return 0;
  }
  size_t size = 0, room = 4096;
  uint8_t* data = malloc(room);
  size_t got;
  while (data != NULL && (got = fread(data + size, 1, room - size, file)) > 0) {
    size += got;
    if (size == room) data = realloc(data, room *= 2);
  }
  fclose(file);
  if (data == NULL) return 0;
  LLVMFuzzerTestOneInput(data, size);
  free(data);
  return 1;
}

static int run_path(const char* path, long* inputs) {
  struct stat st;
  if (stat(path, &st) != 0) {
    fprintf(stderr, "%s: no such file or directory\n", path);
    return 0;
  }
  if (!S_ISDIR(st.st_mode)) return run_file(path) && ++*inputs;
  DIR* directory = opendir(path);
  if (directory == NULL) return 0;
  int all = 1;
  struct dirent* entry;
  while ((entry = readdir(directory)) != NULL) {
    if (entry->d_name[0] == '.') continue;
    char* inner = malloc(strlen(path) + strlen(entry->d_name) + 2);
    if (inner == NULL) return 0;
    sprintf(inner, "%s/%s", path, entry->d_name);
    all &= run_path(inner, inputs);
    free(inner);
  }
  closedir(directory);
  return all;
}

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long inputs = 0;
  int all = 1;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') all &= run_path(argv[i], &inputs);
  printf("%ld inputs run\n", inputs);
  return all ? 0 : 1;
}
