#include "input/text_reader.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/file_lookup.h"
#include "platform/files.h"
#include "run/door_failure.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr char kNul = '\0';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = '\x1a';

// Reads the next block once every byte of the current one is taken. Returns
// false at the physical end of the file.
bool refill(TextSource& source) {
  if (source.PhysicalEnd || source.EndMark) return false;
  source.Block.resize(kBlockBytes);
  source.Position = 0;
  std::ptrdiff_t got;
  do {
    got = read_file_block(source.Descriptor, source.Block.data(), kBlockBytes);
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
inline int peek(TextSource& source) {
  if (source.EndMark) return -1;
  if (source.Position >= source.Block.size() && !refill(source)) return -1;
  const char c = source.Block[source.Position];
  if (c == kEndMark) {
    source.EndMark = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

inline bool has_rule(char b) { return b == kNul || b == kCr || b == kLf || b == kEndMark; }

// The number of bytes at `begin` before the first NUL, CR, LF or Ctrl-Z, or
// `size` when there is none. Level records are long runs of ordinary bytes, so
// where the processor can, sixteen are looked at together.
inline std::size_t ordinary_run(const char* begin, std::size_t size) {
  std::size_t run = 0;
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i end_mark = _mm_set1_epi8(kEndMark);
  // One bit for each of the 16 bytes at `at` that has a rule.
  auto rule_bits = [&](const char* at) -> unsigned {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, end_mark)));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
  };
  for (; run + 32 <= size; run += 32) {
    const unsigned bits = rule_bits(begin + run) | rule_bits(begin + run + 16) << 16;
    if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
  }
  for (; run + 16 <= size; run += 16) {
    const unsigned bits = rule_bits(begin + run);
    if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  while (run < size && !has_rule(begin[run])) ++run;
  return run;
}

inline void append_checked(TextSource& source, ByteText& line, const char* bytes,
                           std::size_t count) {
  if (line.size() + count > kMaxLineBytes)
    throw DoorFailure(source.Name + ": a line passes 32767 bytes");
  line.append(bytes, count);
}

}  // namespace

TextSource::TextSource(TextSource&& other) noexcept
    : Descriptor(other.Descriptor),
      Name(std::move(other.Name)),
      Block(std::move(other.Block)),
      Position(other.Position),
      PhysicalEnd(other.PhysicalEnd),
      EndMark(other.EndMark),
      Lines(other.Lines) {
  other.Descriptor = -1;
}

TextSource::~TextSource() { close_text(*this); }

TextSource open_text(const std::string& name, LineRule rule) {
  const std::optional<std::string> found = find_entry_ignoring_case(".", name);
  if (!found) throw DoorFailure(name + ": no such file in the current directory");
  return open_text_at(*found, rule);
}

TextSource open_text_in(const std::string& directory, const std::string& name, LineRule rule) {
  const std::optional<std::string> found = find_entry_ignoring_case(directory, name);
  if (!found) throw DoorFailure(name + ": no such file in " + directory);
  return open_text_at(directory == "/" ? "/" + *found : directory + "/" + *found, rule);
}

TextSource open_text_at(const std::string& path, LineRule rule) {
  TextSource source;
  source.Name = path;
  source.Lines = rule;
  source.Descriptor = open_input_file(path);
  return source;
}

ByteText read_text_line(TextSource& source) {
  ByteText line;
  read_text_line_into(source, line);
  return line;
}

void read_text_line_into(TextSource& source, ByteText& line) {
  if (peek(source) < 0) throw DoorFailure(source.Name + ": read past the end of the file");
  line.clear();
  bool after_kept_lf = false;
  do {
    // Take the run of ordinary bytes up to the next byte with a rule of its own.
    const char* begin = source.Block.data() + source.Position;
    const std::size_t available = source.Block.size() - source.Position;
    const std::size_t run = ordinary_run(begin, available);
    if (run > 0) {
      append_checked(source, line, begin, run);
      source.Position += run;
      after_kept_lf = false;
      if (run == available) continue;
    }
    const char b = begin[run];
    if (b == kEndMark) {
      source.EndMark = true;
      break;
    }
    ++source.Position;
    if (b == kNul) continue;  // skipped; it does not part a kept LF from a CR
    if (source.Lines == LineRule::kNative) {
      // NULs go first, so CR NUL LF is one line end.
      if (b == kCr) {
        while (peek(source) == kNul) ++source.Position;
        if (peek(source) == kLf) ++source.Position;
      }
      return;
    }
    if (b == kCr && !after_kept_lf) {
      if (peek(source) == kLf) ++source.Position;
      return;
    }
    // A LF here follows no line-ending CR, so it is data; so is a CR after it.
    append_checked(source, line, &b, 1);
    after_kept_lf = (b == kLf);
  } while (peek(source) >= 0);
}

bool at_end_of_text(TextSource& source) { return peek(source) < 0; }

void close_text(TextSource& source) {
  close_file(source.Descriptor);
  source.Descriptor = kNoFile;
  source.Block.clear();
  source.Position = 0;
}
