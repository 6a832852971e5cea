#include "input/text_reader.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTRELL_HAS_AVX2_SCAN 1
#endif

#include "platform/file_lookup.h"
#include "platform/files.h"
#include "platform/system_names.h"
#include "base/door_failure.h"

#ifndef VANTRELL_READ_BLOCK_BYTES
#define VANTRELL_READ_BLOCK_BYTES (64 * 1024)
#endif

namespace {

constexpr std::size_t kBlockBytes = VANTRELL_READ_BLOCK_BYTES;
static_assert(kBlockBytes >= 1, "a block holds at least one byte");
constexpr char kNul = '\0';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = '\x1a';

// Reads the next block once every byte of the current one is taken. Returns
// false at the physical end of the file. The block is allocated once and not
// cleared: only the bytes the read put there are looked at.
bool refill(TextSource& source) {
  if (source.PhysicalEnd || source.EndMark) return false;
  if (!source.Block) source.Block.reset(new char[kBlockBytes]);
  source.Position = 0;
  source.Filled = 0;
  std::ptrdiff_t got;
  do {
    got = read_file_block(source.Descriptor, source.Block.get(), kBlockBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw DoorFailure(source.Name + ": read failed: " + std::strerror(errno));
  source.Filled = static_cast<std::size_t>(got);
  if (got == 0) source.PhysicalEnd = true;
  return got > 0;
}

// The next byte, or -1 at the end of the source. A Ctrl-Z is the end.
inline int peek(TextSource& source) {
  if (source.EndMark) return -1;
  if (source.Position >= source.Filled && !refill(source)) return -1;
  const char c = source.Block[source.Position];
  if (c == kEndMark) {
    source.EndMark = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

inline bool has_rule(char b) { return b == kNul || b == kCr || b == kLf || b == kEndMark; }

// Each scan gives, for `size` bytes at `begin`, the number before the first
// NUL, CR, LF or Ctrl-Z (ordinary), and the number before the first byte that
// is not a NUL (nuls); `size` when there is none. Level records are long runs
// of ordinary bytes and a flood of NULs is one long run, so both are looked at
// many bytes at a time where the processor can.
struct ByteScan {
  static std::size_t ordinary(const char* begin, std::size_t size) {
    std::size_t run = 0;
    while (run < size && !has_rule(begin[run])) ++run;
    return run;
  }
  static std::size_t nuls(const char* begin, std::size_t size) {
    std::size_t run = 0;
    while (run < size && begin[run] == kNul) ++run;
    return run;
  }
};

#if defined(__SSE2__)
struct Sse2Scan {
  // (Each function is inlined into the reader made for it.)
  // One bit for each of the 16 bytes at `at` that has a rule.
  [[gnu::always_inline]] static unsigned rule_bits(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCr))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLf)),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndMark))));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
  }
  // One bit for each of the 16 bytes at `at` that is not a NUL.
  [[gnu::always_inline]] static unsigned other_bits(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) &
           0xFFFFu;
  }
  [[gnu::always_inline]] static std::size_t ordinary(const char* begin, std::size_t size) {
    std::size_t run = 0;
    for (; run + 32 <= size; run += 32) {
      const unsigned bits = rule_bits(begin + run) | rule_bits(begin + run + 16) << 16;
      if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    for (; run + 16 <= size; run += 16) {
      const unsigned bits = rule_bits(begin + run);
      if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    return run + ByteScan::ordinary(begin + run, size - run);
  }
  static std::size_t nuls(const char* begin, std::size_t size) {
    std::size_t run = 0;
    for (; run + 64 <= size; run += 64) {
      const __m128i* at = reinterpret_cast<const __m128i*>(begin + run);
      const __m128i all =
          _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                       _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) != 0xFFFF) break;
    }
    for (; run + 16 <= size; run += 16) {
      const unsigned bits = other_bits(begin + run);
      if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    return run + ByteScan::nuls(begin + run, size - run);
  }
};
using DefaultScan = Sse2Scan;
#else
using DefaultScan = ByteScan;
#endif

#if defined(VANTRELL_HAS_AVX2_SCAN)
#define VANTRELL_AVX2 __attribute__((target("avx2")))
struct Avx2Scan {
  VANTRELL_AVX2 static unsigned rule_bits(const char* at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i found = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                        _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCr))),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kLf)),
                        _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kEndMark))));
    return static_cast<unsigned>(_mm256_movemask_epi8(found));
  }
  VANTRELL_AVX2 static std::size_t ordinary(const char* begin, std::size_t size) {
    std::size_t run = 0;
    for (; run + 32 <= size; run += 32) {
      const unsigned bits = rule_bits(begin + run);
      if (bits != 0) return run + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    return run + Sse2Scan::ordinary(begin + run, size - run);
  }
  VANTRELL_AVX2 static std::size_t nuls(const char* begin, std::size_t size) {
    std::size_t run = 0;
    for (; run + 128 <= size; run += 128) {
      const __m256i* at = reinterpret_cast<const __m256i*>(begin + run);
      const __m256i all =
          _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                          _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
      if (!_mm256_testz_si256(all, all)) break;
    }
    for (; run + 32 <= size; run += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + run));
      const __m256i nul = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
      const unsigned others = ~static_cast<unsigned>(_mm256_movemask_epi8(nul));
      if (others != 0) return run + static_cast<std::size_t>(__builtin_ctz(others));
    }
    return run + Sse2Scan::nuls(begin + run, size - run);
  }
};
#endif

[[noreturn]] void too_long(const TextSource& source) {
  throw DoorFailure(source.Name + ": line " + std::to_string(source.LinesRead + 1) +
                    " passes 32767 bytes");
}

// The reader itself, made once for each scan. The line is the bytes stored in
// `storage` followed by those of the block from `pending` to the reading
// position; bytes are stored only when the block is about to be refilled or a
// dropped NUL parts them from the bytes after it, so a line that lies whole in
// the block is never copied.
template <class Scan>
[[gnu::always_inline]] inline std::string_view read_line(TextSource& source, ByteText& storage) {
  // Most lines lie whole in the block and end in CR LF (or, under kNative, a
  // LF), with nothing dropped: such a line is taken at once, in place.
  if (!source.EndMark) {
    const char* at = source.Block.get() + source.Position;
    const std::size_t available = source.Filled - source.Position;
    const std::size_t run = Scan::ordinary(at, available);
    // The line's end and at least one byte after it are in the block, so
    // neither the look-ahead nor the next at_end_of_text refills it under
    // the line.
    if (run + 2 < available && run <= kMaxLineBytes) {
      std::size_t ending = 0;
      if (at[run] == kCr && at[run + 1] == kLf)
        ending = 2;
      else if (at[run] == kLf && source.Lines == LineRule::kNative)
        ending = 1;
      if (ending != 0) {
        source.Position += run + ending;
        return std::string_view(at, run);
      }
    }
  }
  if (peek(source) < 0)
    throw DoorFailure(source.Name + " ends after line " + std::to_string(source.LinesRead));
  storage.clear();
  bool stored = false;
  std::size_t pending = source.Position;
  bool after_kept_lf = false;
  auto store_pending = [&] {
    storage.append(source.Block.get() + pending, source.Position - pending);
    stored = true;
  };
  auto check_length = [&] {
    if (storage.size() + (source.Position - pending) > kMaxLineBytes) too_long(source);
  };
  char ending = kEndMark;  // the byte that ended the line; a Ctrl-Z also stands for the end
  for (;;) {
    const char* block = source.Block.get();
    const std::size_t run =
        Scan::ordinary(block + source.Position, source.Filled - source.Position);
    if (run > 0) {
      source.Position += run;
      after_kept_lf = false;
      check_length();
    }
    if (source.Position == source.Filled) {
      store_pending();
      const bool more = refill(source);
      pending = source.Position;
      if (!more) break;
      continue;
    }
    const char b = block[source.Position];
    if (b == kEndMark) {
      source.EndMark = true;
      break;
    }
    if (b == kNul) {
      // Dropped, and every NUL after it; they do not part a kept LF from a CR.
      if (source.Position > pending) store_pending();
      source.Position += Scan::nuls(block + source.Position, source.Filled - source.Position);
      pending = source.Position;
      continue;
    }
    if (source.Lines == LineRule::kNative || (b == kCr && !after_kept_lf)) {
      ending = b;
      break;
    }
    // A LF here follows no line-ending CR, so it is data; so is a CR after it.
    ++source.Position;
    check_length();
    after_kept_lf = (b == kLf);
  }

  std::string_view line;
  if (stored) {
    storage.append(source.Block.get() + pending, source.Position - pending);
    line = storage;
  } else {
    line = std::string_view(source.Block.get() + pending, source.Position - pending);
  }
  if (ending == kEndMark) return line;
  // Past the line end; what comes next may refill the block, so a line still
  // in it is stored first.
  auto keep_line = [&] {
    if (stored) return;
    storage.assign(line);
    line = storage;
    stored = true;
  };
  ++source.Position;
  if (ending == kCr) {
    for (;;) {
      if (source.Position == source.Filled) keep_line();
      const int next = peek(source);
      // Under kNative NULs go first, so CR NUL LF is one line end.
      if (next == kNul && source.Lines == LineRule::kNative) {
        source.Position +=
            Scan::nuls(source.Block.get() + source.Position, source.Filled - source.Position);
        continue;
      }
      if (next == kLf) ++source.Position;
      break;
    }
  }
  if (source.Position == source.Filled) keep_line();
  return line;
}

std::string_view read_line_default(TextSource& source, ByteText& storage) {
  return read_line<DefaultScan>(source, storage);
}
std::string_view read_line_bytes(TextSource& source, ByteText& storage) {
  return read_line<ByteScan>(source, storage);
}
#if defined(VANTRELL_HAS_AVX2_SCAN)
VANTRELL_AVX2 std::string_view read_line_avx2(TextSource& source, ByteText& storage) {
  return read_line<Avx2Scan>(source, storage);
}
#endif

using LineReader = std::string_view (*)(TextSource&, ByteText&);

LineReader reader_for(LineScan scan) {
  switch (scan) {
    case LineScan::kBytes:
      return read_line_bytes;
    case LineScan::kSse2:
#if defined(__SSE2__)
      return read_line_default;
#else
      return nullptr;
#endif
    case LineScan::kAvx2:
#if defined(VANTRELL_HAS_AVX2_SCAN)
      __builtin_cpu_init();  // it may run before the constructors that would do it
      return __builtin_cpu_supports("avx2") ? read_line_avx2 : nullptr;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

LineReader widest_reader() {
  for (LineScan scan : {LineScan::kAvx2, LineScan::kSse2})
    if (LineReader reader = reader_for(scan)) return reader;
  return read_line_bytes;
}

// The first read picks the widest scan, so that the choice does not hang on
// the order in which the program's static objects are made.
std::string_view read_line_first(TextSource& source, ByteText& storage);
LineReader chosen_reader = read_line_first;
std::string_view read_line_first(TextSource& source, ByteText& storage) {
  chosen_reader = widest_reader();
  return chosen_reader(source, storage);
}

}  // namespace

TextSource::TextSource(TextSource&& other) noexcept
    : Descriptor(other.Descriptor),
      Name(std::move(other.Name)),
      Block(std::move(other.Block)),
      Filled(other.Filled),
      Position(other.Position),
      PhysicalEnd(other.PhysicalEnd),
      EndMark(other.EndMark),
      Lines(other.Lines),
      LinesRead(other.LinesRead) {
  other.Descriptor = kNoFile;
}

TextSource::~TextSource() { close_text(*this); }

TextSource open_text(const std::string& name, LineRule rule) {
  const std::optional<std::string> found = find_entry_ignoring_case(".", name);
  if (!found)
    throw DoorFailure("no " + name + " (in any letter case) in the current directory, " +
                      current_directory());
  return open_text_at(*found, rule);
}

TextSource open_text_in(const std::string& directory, const std::string& name, LineRule rule) {
  const std::optional<std::string> found = find_entry_ignoring_case(directory, name);
  if (!found)
    throw DoorFailure("no " + name + " (in any letter case) in " + shown_path(directory));
  const bool ends_in_separator = !directory.empty() && is_path_separator(directory.back());
  return open_text_at(ends_in_separator ? directory + *found : directory + path_separator() + *found,
                      rule);
}

TextSource open_text_at(const std::string& path, LineRule rule) {
  TextSource source;
  source.Name = shown_path(path);
  source.Lines = rule;
  source.Descriptor = open_input_file(path);
  return source;
}

TextSource text_from_bytes(const std::string& bytes, const std::string& name, LineRule rule) {
  TextSource source;
  source.Name = name;
  source.Lines = rule;
  source.Block.reset(new char[bytes.size() + 1]);
  std::memcpy(source.Block.get(), bytes.data(), bytes.size());
  source.Filled = bytes.size();
  source.PhysicalEnd = true;
  return source;
}

ByteText read_text_line(TextSource& source) {
  ByteText line;
  read_text_line_into(source, line);
  return line;
}

void read_text_line_into(TextSource& source, ByteText& line) {
  const std::string_view read = chosen_reader(source, line);
  if (read.data() != line.data()) line.assign(read);
  ++source.LinesRead;
}

std::string_view read_text_line_view(TextSource& source, ByteText& storage) {
  const std::string_view line = chosen_reader(source, storage);
  ++source.LinesRead;
  return line;
}

bool has_line_scan(LineScan scan) { return reader_for(scan) != nullptr; }

bool use_line_scan(LineScan scan) {
  const LineReader reader = reader_for(scan);
  if (reader == nullptr) return false;
  chosen_reader = reader;
  return true;
}

bool at_end_of_text_past_block(TextSource& source) { return peek(source) < 0; }

void close_text(TextSource& source) {
  close_file(source.Descriptor);
  source.Descriptor = kNoFile;
  source.Block.reset();
  source.Filled = 0;
  source.Position = 0;
}
