#ifndef VANTRELL_TOOLS_CONFIG_REPLACE_FILE_H_
#define VANTRELL_TOOLS_CONFIG_REPLACE_FILE_H_

#include <functional>
#include <string>

// Writes `bytes` to a new file in the directory of `path`, hands that file's
// name to `verify` (which throws to stop), then renames it over `path`. A
// `path` that is a symbolic link is followed to its final target, which is
// replaced, and the link stays; a link that leads nowhere fails, creating
// nothing, and so does a `path` (or final target) that exists and is no
// regular file (a directory, device, FIFO or socket). A replaced file keeps its permission bits, and its owner and group
// where the process may set them; a new one gets 0666 less the umask.
// On any failure the new file is removed and `path` is left as it was. Throws
// ToolFailure when the file cannot be created, written, flushed or renamed.
void replace_file(const std::string& path, const std::string& bytes,
                  const std::function<void(const std::string&)>& verify);

#endif
