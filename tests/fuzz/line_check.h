#ifndef VANTRELL_TESTS_FUZZ_LINE_CHECK_H_
#define VANTRELL_TESTS_FUZZ_LINE_CHECK_H_

// What the two line reader targets share: the input as a file's bytes, and a
// check of the reader against a byte-at-a-time model of one line rule, line
// by line as both read, so that nothing but the current line is held.
//
// An input starting with 0xFF 0xFE is repeated until it passes 33 KiB, so that
// lines can reach the 32767-byte limit. Where the rule cuts the repeated bytes
// into lines shorter than half the limit, they come nowhere near it and only
// repeat themselves: then the first 2 KiB are kept, which cost a sixteenth.
// Block boundaries need no long input: the fuzz build reads in blocks of a few
// hundred bytes.
//
// The size of the input picks how the reader scans (byte at a time, SSE2,
// AVX2 where the processor has them), and whether a line is read into a string
// or as a view; each input is read one way, so all of them are checked.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/records.h"
#include "input/text_reader.h"
#include "base/door_failure.h"

// Picks the scan for an input of `size` bytes; false when the processor lacks it
// (the widest it has is then kept).
inline void choose_scan(std::size_t size) {
  static const LineScan kScans[] = {LineScan::kBytes, LineScan::kSse2, LineScan::kAvx2};
  if (!use_line_scan(kScans[size % 3])) use_line_scan(LineScan::kSse2);
}

// The models and the checks of single lines are built without the
// sanitizers and without coverage (line_models.cc): they need no coverage of
// their own, the reader's is what guides the fuzzer, and so they cost a
// fraction. What the reader gives is compared with memcmp, which the address
// sanitizer still checks.

// Checks every property of one line the reader gave under `rule`, however the
// model reads it: no NUL, no Ctrl-Z, no more than 32767 bytes, and CR and LF
// only where the rule keeps them as data.
void check_line_alone(std::string_view line, LineRule rule);

// Follows the input's bytes that are neither NULs nor CRs nor LFs, before the
// first Ctrl-Z: the lines, without their CRs and LFs, must be exactly these,
// in order, so that no other byte is lost, added or moved.
struct KeptBytes {
  std::string_view Bytes;
  std::size_t At = 0;
  explicit KeptBytes(std::string_view bytes) : Bytes(bytes.substr(0, bytes.find('\x1a'))) {}
};
void follow(KeptBytes& kept, std::string_view line);
bool all_followed(KeptBytes& kept);

// A model of a line rule reads its bytes one at a time from `At`, up to `End`
// (the first Ctrl-Z, or the end of the bytes).
struct LineModel {
  std::string_view Bytes;
  std::size_t End;
  std::size_t At = 0;
  explicit LineModel(std::string_view bytes)
      : Bytes(bytes), End(std::min(bytes.find('\x1a'), bytes.size())) {}
  bool at_end() const { return At >= End; }
};

// A model's line: room for one byte past the limit.
constexpr std::size_t kTooLong = kMaxLineBytes + 1;
using ModelLine = char[kTooLong];

// The host's rules and the native rule: each puts the next line's bytes in
// `line` and returns their number, or kTooLong when it passes 32767 bytes.
std::size_t next_dos_line(LineModel& model, char* line);
std::size_t next_native_line(LineModel& model, char* line);
using NextLine = std::size_t (*)(LineModel&, char*);

// The length of the longest line `next_line` finds in `bytes`, or kTooLong.
std::size_t longest_line(std::string_view bytes, NextLine next_line);

constexpr std::size_t kInflatedBytes = 33 * 1024;
constexpr std::size_t kShortLineBytes = kMaxLineBytes / 2;
constexpr std::size_t kShortInflatedBytes = 2 * 1024;

// The input as the file's bytes under the rule `next_line` reads.
inline std::string input_bytes(const std::uint8_t* data, std::size_t size, NextLine next_line) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 2 && data[0] == 0xFF && data[1] == 0xFE) {
    // Whole units, doubled rather than appended one by one.
    const std::size_t unit = size - 2;
    const std::size_t total = (kInflatedBytes + unit - 1) / unit * unit;
    bytes.erase(0, 2);
    bytes.reserve(total);
    while (bytes.size() < total) bytes.append(bytes, 0, std::min(bytes.size(), total - bytes.size()));
    // The kept length still varies with the input, which picks the scan (see below).
    if (longest_line(bytes, next_line) < kShortLineBytes) bytes.resize(kShortInflatedBytes + size % 6);
  }
  return bytes;
}

// Reads `bytes` with the reader under `rule` and with the model `next_line`
// side by side. `each(number, line)` is called
// for every line both read alike, numbered from 1. Returns the number of lines.
template <class Each>
std::size_t check_reader(const std::string& bytes, LineRule rule, NextLine next_line,
                         Each each) {
  choose_scan(bytes.size());
  const bool as_view = bytes.size() % 2 == 0;
  TextSource source = memory_source(bytes);
  source.Lines = rule;
  LineModel model(bytes);
  KeptBytes kept(bytes);
  static ModelLine want;
  std::string storage;
  std::size_t lines = 0;
  bool too_long = false;
  while (!at_end_of_text(source)) {
    require(!model.at_end(), "the reader ends where the rules end");
    const std::size_t want_size = next_line(model, want);
    const bool model_read = want_size != kTooLong;
    std::string_view got;
    try {
      if (as_view) {
        got = read_text_line_view(source, storage);
      } else {
        read_text_line_into(source, storage);
        got = storage;
      }
    } catch (const DoorFailure&) {
      require(!model_read, "the reader fails on a long line only when the rules do");
      too_long = true;
      break;
    }
    require(model_read, "the reader fails on a long line whenever the rules do");
    // at_end_of_text comes first, so that a view must have outlived it.
    const bool end = at_end_of_text(source);
    require(got == std::string_view(want, want_size), "the reader's lines are the rules' lines");
    check_line_alone(got, rule);
    follow(kept, got);
    ++lines;
    each(lines, got);
    if (end) break;
  }
  if (too_long) return lines;
  require(model.at_end(), "the rules end where the reader ends");
  require(all_followed(kept), "no byte but NULs and line ends is lost at the end");
  bool failed_at_end = false;
  try {
    read_text_line_into(source, storage);
  } catch (const DoorFailure&) {
    failed_at_end = true;
  }
  require(failed_at_end, "a read at the end of the source fails");
  require(at_end_of_text(source), "the end stays the end");
  return lines;
}

#endif
