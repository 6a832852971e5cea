#ifndef VANTRELL_INPUT_TEXT_READER_H_
#define VANTRELL_INPUT_TEXT_READER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "input/records.h"
#include "platform/files.h"

// How a file's lines end. kDos: the host's rules (a CR ends a line, a LF no CR
// precedes is data). kNative: a file written on this system; NULs are dropped
// first, then CR LF, a lone LF and a lone CR each end a line.
enum class LineRule { kDos, kNative };

// An input file read as the host's text lines. The file is read in blocks of
// 64 KiB (fewer where the build sets VANTRELL_READ_BLOCK_BYTES); `Block` holds
// the `Filled` bytes read last, those not yet looked at from Position onward.
// The file is closed by close_text or, at the latest, when the source goes.
struct TextSource {
  TextSource() = default;
  TextSource(TextSource&& other) noexcept;
  TextSource& operator=(TextSource&&) = delete;
  ~TextSource();

  FileHandle Descriptor = kNoFile;
  std::string Name;
  std::unique_ptr<char[]> Block;  // allocated at the first read, not cleared between reads
  std::size_t Filled = 0;
  std::size_t Position = 0;
  bool PhysicalEnd = false;  // the file has no bytes beyond Block
  bool EndMark = false;      // a Ctrl-Z was met: it and all after it are gone
  LineRule Lines = LineRule::kDos;
  int LinesRead = 0;  // lines returned so far, for messages
};

// Opens the existing file `name` for reading. The name is looked up in the
// current directory without regard to letter case. Throws DoorFailure when no
// such file exists or it cannot be opened or is not a regular file.
TextSource open_text(const std::string& name, LineRule rule = LineRule::kDos);

// The same for the entry of `directory` that matches `name` without regard to
// letter case.
TextSource open_text_in(const std::string& directory, const std::string& name,
                        LineRule rule = LineRule::kDos);

// Opens the file at `path` as it is spelt. Throws DoorFailure when it does not
// exist or cannot be opened or is not a regular file.
TextSource open_text_at(const std::string& path, LineRule rule = LineRule::kDos);

// A source that reads `bytes` (already read whole, such as standard input) as
// if they were the file `name`.
TextSource text_from_bytes(const std::string& bytes, const std::string& name,
                           LineRule rule = LineRule::kDos);

// Returns the next line without its terminator. Under kDos a NUL is skipped, a
// CR ends the line (a following LF goes with it), a LF that no CR precedes is
// kept as an ordinary byte, and a CR right after such a kept LF is kept too.
// Under kNative NULs are dropped first, then CR LF, LF or a lone CR end the
// line. Under both a Ctrl-Z ends the source. Throws DoorFailure at the end of
// the source, when a line passes 32767 bytes, or when the file cannot be read.
ByteText read_text_line(TextSource& source);

// The same, reading into `line` and replacing what it held. Its storage is
// kept, so a scan over many lines allocates only for a line longer than any
// before it. Throws as read_text_line; `line` then holds no useful bytes.
void read_text_line_into(TextSource& source, ByteText& line);

// The same, without copying the line where that can be avoided: the result
// points into the source's block when the line lies whole in it with no byte
// dropped, and otherwise into `storage`, which then holds the line. It stays
// good until the next read of a line or the close; at_end_of_text leaves it in
// place. Throws as read_text_line.
std::string_view read_text_line_view(TextSource& source, ByteText& storage);

// How the reader looks for the bytes with a rule of their own (NUL, CR, LF,
// Ctrl-Z): one byte at a time, sixteen (SSE2) or thirty-two (AVX2) at a time.
// It uses the widest the processor has; the lines are the same with each.
enum class LineScan { kBytes, kSse2, kAvx2 };

// True when this build and this processor can use `scan`.
bool has_line_scan(LineScan scan);

// Makes the reader use `scan` from now on, where has_line_scan allows it, so
// that tests can read the same bytes with each; returns false and changes
// nothing otherwise.
bool use_line_scan(LineScan scan);

// True when the next read would find the end of the source (its physical end
// or a Ctrl-Z). Asked once a line, so the common answer is given here.
bool at_end_of_text_past_block(TextSource& source);
inline bool at_end_of_text(TextSource& source) {
  if (!source.EndMark && source.Position < source.Filled &&
      source.Block[source.Position] != '\x1a')
    return false;
  return at_end_of_text_past_block(source);
}

// Closes the file; the source may not be read afterwards.
void close_text(TextSource& source);

#endif
