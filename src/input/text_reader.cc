#include "input/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_lookup.h"
#include "run/door_failure.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr char kNul = '\0';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = '\x1a';

// Makes sure at least one unread byte is in the block, reading the next block
// when needed. Returns false at the physical end of the file.
bool fill(TextSource& source) {
  if (source.Position < source.Block.size()) return true;
  if (source.PhysicalEnd || source.EndMark) return false;
  source.Block.resize(kBlockBytes);
  source.Position = 0;
  ssize_t got;
  do {
    got = ::read(source.Descriptor, source.Block.data(), kBlockBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    source.Block.clear();
    throw DoorFailure(source.Name + ": read failed: " + std::strerror(errno));
  }
  source.Block.resize(static_cast<std::size_t>(got));
  if (got == 0) source.PhysicalEnd = true;
  return got > 0;
}

// The next byte, or -1 at the end of the source. A Ctrl-Z is the end.
int peek(TextSource& source) {
  if (source.EndMark || !fill(source)) return -1;
  const char c = source.Block[source.Position];
  if (c == kEndMark) {
    source.EndMark = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

}  // namespace

TextSource::TextSource(TextSource&& other) noexcept
    : Descriptor(other.Descriptor),
      Name(std::move(other.Name)),
      Block(std::move(other.Block)),
      Position(other.Position),
      PhysicalEnd(other.PhysicalEnd),
      EndMark(other.EndMark) {
  other.Descriptor = -1;
}

TextSource::~TextSource() { close_text(*this); }

TextSource open_text(const std::string& name) {
  const std::optional<std::string> found = find_entry_ignoring_case(".", name);
  if (!found) throw DoorFailure(name + ": no such file in the current directory");
  TextSource source;
  source.Name = *found;
  source.Descriptor = ::open(found->c_str(), O_RDONLY | O_CLOEXEC);
  if (source.Descriptor < 0)
    throw DoorFailure(*found + ": cannot open: " + std::strerror(errno));
  struct stat st;
  if (::fstat(source.Descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
    close_text(source);
    throw DoorFailure(*found + ": not a regular file");
  }
  return source;
}

ByteText read_text_line(TextSource& source) {
  if (peek(source) < 0) throw DoorFailure(source.Name + ": read past the end of the file");
  ByteText line;
  bool after_kept_lf = false;
  for (;;) {
    const int c = peek(source);
    if (c < 0) break;
    // Take the run of ordinary bytes up to the next byte with a rule of its own.
    const char* begin = source.Block.data() + source.Position;
    const std::size_t available = source.Block.size() - source.Position;
    std::size_t run = 0;
    while (run < available) {
      const char b = begin[run];
      if (b == kNul || b == kCr || b == kLf || b == kEndMark) break;
      ++run;
    }
    if (run > 0) {
      if (line.size() + run > kMaxLineBytes)
        throw DoorFailure(source.Name + ": a line passes 32767 bytes");
      line.append(begin, run);
      source.Position += run;
      after_kept_lf = false;
      continue;
    }
    const char b = begin[0];
    ++source.Position;
    if (b == kNul) continue;  // skipped; it does not part a kept LF from a CR
    if (b == kCr && !after_kept_lf) {
      if (peek(source) == kLf) ++source.Position;
      return line;
    }
    // A LF here follows no line-ending CR, so it is data; so is a CR after it.
    if (line.size() + 1 > kMaxLineBytes)
      throw DoorFailure(source.Name + ": a line passes 32767 bytes");
    line.push_back(b);
    after_kept_lf = (b == kLf);
  }
  return line;
}

bool at_end_of_text(TextSource& source) { return peek(source) < 0; }

void close_text(TextSource& source) {
  if (source.Descriptor >= 0) ::close(source.Descriptor);
  source.Descriptor = -1;
  source.Block.clear();
  source.Position = 0;
}
