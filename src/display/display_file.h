#ifndef VANTRELL_DISPLAY_DISPLAY_FILE_H_
#define VANTRELL_DISPLAY_DISPLAY_FILE_H_

#include <string>
#include <string_view>

#include "display/output_name.h"
#include "input/records.h"

// A display file being written. It is written under a temporary name in the
// target's own directory and renamed over the target only when complete, so a
// host on another node never shows a half-written screen and a failed run
// leaves the old file as it was. Until then, the temporary file is removed
// when the object goes.
struct DisplayFile {
  DisplayFile() = default;
  DisplayFile(DisplayFile&& other) noexcept;
  DisplayFile& operator=(DisplayFile&&) = delete;
  ~DisplayFile();

  int Descriptor = -1;
  std::string TargetPath;     // where the finished file goes
  std::string TemporaryPath;  // empty once renamed or removed
};

// Maps the host's name for the file to this system as `mapping` says
// (resolve_output_name) and creates the temporary file.
// A replaced file's permission bits are kept; a new one gets 0666 less the
// umask. Throws DoorFailure when the name is refused, a directory is missing
// or the file cannot be created.
DisplayFile open_display(const ByteText& name, const NameMapping& mapping = {});

// Writes `text` and CR LF, every byte handed to the file system before it
// returns. Throws DoorFailure when a write fails, removing the temporary file.
void write_display_line(DisplayFile& file, std::string_view text);

// Flushes and closes the file and renames it over the target. Throws
// DoorFailure when any of it fails, removing the temporary file.
void close_display(DisplayFile& file);

#endif
