#ifndef VANTRELL_DISPLAY_DISPLAY_FILE_H_
#define VANTRELL_DISPLAY_DISPLAY_FILE_H_

#include <string_view>

#include "display/output_name.h"
#include "input/records.h"
#include "platform/files.h"

// A display file being written. It is written as a new file in the target's
// own directory and put in the target's place only when complete, so a host on
// another node never shows a half-written screen, and a failed or killed run
// leaves the old file as it was and no new file behind. Until then, the new
// file is removed when the object goes.
struct DisplayFile {
  ReplacementFile Replacement;
};

// Maps the host's name for the file to this system as `mapping` says
// (resolve_output_name) and creates the new file. A target that is a symbolic
// link is followed: its final target is replaced and the link stays. A
// replaced file's permission bits are kept, and its owner and group where the
// process may set them; a new one gets 0666 less the umask. Throws
// DoorFailure, creating and changing nothing, when the name is refused, a
// directory is missing or cannot be read, a link leads nowhere (or, at any
// link on the way, a directory's too, out of a sticky directory that everyone
// may write, owned by another user), what stands at the target is no regular
// file (a directory, device, FIFO or socket), or the file cannot be created.
DisplayFile open_display(const ByteText& name, const NameMapping& mapping = {});

// Maps both names as open_display does, then throws DoorFailure where
// open_display would refuse either target (its name, a directory, a link,
// what stands there), the colour file's first, creating and changing nothing.
// Before either is checked, a file at each is noted as one of the run's own
// (remember_target), whichever of them fails.
void check_display_targets(const ByteText& colour, const NameMapping& colour_mapping,
                           const ByteText& plain, const NameMapping& plain_mapping);

// Writes `text` and CR LF, every byte handed to the file system before it
// returns. Throws DoorFailure when a write fails, removing the new file.
void write_display_line(DisplayFile& file, std::string_view text);

// Flushes and closes the file and puts it in the target's place. Throws
// DoorFailure when any of it fails, removing the new file.
void close_display(DisplayFile& file);

#endif
