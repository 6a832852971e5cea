#include "input/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/door_failure.h"
#include "test_support.h"

namespace {

// Every line of `bytes` read as the door reads its files, with each way of
// scanning this processor has (the lines must not differ) and, for the widest,
// through read_text_line_view as well.
std::vector<std::string> read_all_lines(const std::string& bytes,
                                        LineRule rule = LineRule::kDos) {
  write_file("input.txt", bytes);
  std::vector<std::string> widest;
  bool first = true;
  for (LineScan scan : {LineScan::kBytes, LineScan::kSse2, LineScan::kAvx2}) {
    if (!use_line_scan(scan)) continue;
    TextSource source = open_text("input.txt", rule);
    std::vector<std::string> lines;
    while (!at_end_of_text(source)) lines.push_back(read_text_line(source));
    EXPECT_THROW(read_text_line(source), DoorFailure) << "a read at the end must fail";
    close_text(source);
    if (!first) {
      EXPECT_EQ(widest, lines) << "scan " << static_cast<int>(scan) << " reads other lines";
    }
    widest = lines;  // the scans are tried narrowest first, so the last is the widest
    first = false;
  }
  // Views stay good across at_end_of_text, until the next read.
  TextSource source = open_text("input.txt", rule);
  ByteText storage;
  std::vector<std::string> viewed;
  std::string_view last;
  while (!at_end_of_text(source)) {
    if (!viewed.empty()) {
      EXPECT_EQ(viewed.back(), last) << "a view changed before the next read";
    }
    last = read_text_line_view(source, storage);
    viewed.emplace_back(last);
  }
  if (!viewed.empty()) {
    EXPECT_EQ(viewed.back(), last) << "the last view changed at the end";
  }
  EXPECT_EQ(widest, viewed) << "the views are other lines";
  return widest;
}

using Lines = std::vector<std::string>;

TEST(ReadTextLine, SplitsOnTheHostsRules) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF pairs", "A\r\nB\r\n", {"A", "B"}},
      {"lone LF is data", "A\nB\r\n", {"A\nB"}},
      {"CR after a kept LF is data too", "A\n\r\nB\r\n", {"A\n\r\nB"}},
      {"CR after several kept LFs", "A\n\n\rB\r\n", {"A\n\n\rB"}},
      {"CR after a kept CR ends the line", "A\n\r\rB\r\n", {"A\n\r", "B"}},
      {"lone CR ends a line", "A\rB", {"A", "B"}},
      {"only one LF goes with a CR", "A\r\n\nB\r\n", {"A", "\nB"}},
      {"CR CR makes an empty line", "A\r\rB\r\n", {"A", "", "B"}},
      {"last line without terminator", "A\r\nB", {"A", "B"}},
      {"NUL skipped", std::string("A\0B\r\n", 5), {"AB"}},
      {"NUL does not part a kept LF from its CR", std::string("A\n\0\rB\r\n", 7), {"A\n\rB"}},
      {"a line of NULs is empty", std::string("A\r\n\0\0", 5), {"A", ""}},
      {"Ctrl-Z ends the source", "A\r\n\x1a" "B\r\n", {"A"}},
      {"Ctrl-Z mid-line", "AB\x1a" "CD\r\n", {"AB"}},
      {"Ctrl-Z after a lone CR's look-ahead", "A\r\x1a", {"A"}},
      {"empty file", "", {}},
      {"bytes above 0x7F kept", "\xDA\xC4\xBF\r\n", {"\xDA\xC4\xBF"}},
      {"other control bytes kept", "\x05\x0b\x0c\x1b\r\n", {"\x05\x0b\x0c\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.lines, read_all_lines(c.bytes));
  }
}

TEST(ReadTextLine, NativeLinesEndInCrLfLfOrCr) {
  TempDir dir;
  struct Case {
    const char* why;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"LF alone", "A\nB\n", {"A", "B"}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"lone CR", "A\rB", {"A", "B"}},
      {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
      {"LF LF is an empty line", "A\n\nB", {"A", "", "B"}},
      {"CR NUL LF is one end", std::string("A\r\0\nB", 5), {"A", "B"}},
      {"NUL skipped", std::string("A\0B\n", 4), {"AB"}},
      {"Ctrl-Z ends the source", "A\n\x1a" "B\n", {"A"}},
      {"last line without terminator", "A\nB", {"A", "B"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.lines, read_all_lines(c.bytes, LineRule::kNative));
  }
}

TEST(ReadTextLine, LinesUpTo32767BytesAndNoLonger) {
  TempDir dir;
  const std::string longest(32767, 'x');
  EXPECT_EQ(Lines({longest, "B"}), read_all_lines(longest + "\r\nB\r\n"));
  // NULs are not stored, so they do not count towards the limit.
  EXPECT_EQ(Lines({longest}), read_all_lines(longest + std::string(10, '\0') + "\r\n"));

  write_file("long.txt", longest + "y\r\n");
  TextSource source = open_text("long.txt");
  EXPECT_THROW(read_text_line(source), DoorFailure);
  // The limit holds when the overflowing byte is a kept LF as well.
  write_file("long-lf.txt", longest + "\n\r\n");
  TextSource lf_source = open_text("long-lf.txt");
  EXPECT_THROW(read_text_line(lf_source), DoorFailure);
}

TEST(ReadTextLine, LinesAcrossReadBlocks) {
  TempDir dir;
  // Records of 1000 bytes put CR, LF and NUL on every side of the 64 KiB
  // block boundaries.
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 200; ++i) {
    std::string line(997 + i % 5, static_cast<char>('a' + i % 26));
    line[i % 7] = '\n';
    expected.push_back(line);
    bytes += line + std::string(1, '\0') + "\r\n";
  }
  EXPECT_EQ(expected, read_all_lines(bytes));
}

TEST(ReadTextLine, LineEndsAroundTheReadBlockEnd) {
  TempDir dir;
  // A line that lies whole in the block is handed out in place, so it must
  // stay whole when the look-ahead or the next end test reads the next block:
  // CR LF, a lone CR, a kept LF and a native LF ending just before, across
  // and just after the 64 KiB block end.
  constexpr std::size_t kBlock = 64 * 1024;
  for (std::size_t end = kBlock - 4; end <= kBlock + 1; ++end) {
    SCOPED_TRACE("line end at " + std::to_string(end));
    // Lines of 1000 bytes up to `end`, the last one shortened to land there.
    std::string bytes;
    Lines crlf;
    while (bytes.size() + 1002 + 1002 <= end) {
      crlf.push_back(std::string(1000, static_cast<char>('a' + crlf.size() % 26)));
      bytes += crlf.back() + "\r\n";
    }
    const std::string last(end - bytes.size() - 2, 'z');
    auto then = [&crlf](std::initializer_list<std::string> more) {
      Lines lines = crlf;
      lines.insert(lines.end(), more);
      return lines;
    };
    // Enough after it that the next read overwrites the whole block.
    const std::string q(30000, 'q');
    const std::string next = q + "\r\n" + q + "\r\n" + q;
    EXPECT_EQ(then({last, q, q, q}), read_all_lines(bytes + last + "\r\n" + next));
    EXPECT_EQ(then({last}), read_all_lines(bytes + last + "\r\n"));
    EXPECT_EQ(then({last + "x", q, q, q}), read_all_lines(bytes + last + "x\r" + next));
    EXPECT_EQ(then({last + "\n\r\n" + q, q, q}),
              read_all_lines(bytes + last + "\n\r\n" + next + "\r\n"));
    EXPECT_EQ(then({last + "x", q, q, q}),
              read_all_lines(bytes + last + "x\n" + q + "\n" + q + "\n" + q, LineRule::kNative));
  }
}

TEST(ReadTextLine, RunsOfNulsAcrossReadBlocks) {
  TempDir dir;
  // Runs of NULs longer than a block, in a line, between lines, between a kept
  // LF and a CR, between a CR and a LF, and at the end; each is dropped whole.
  const std::string nuls(150 * 1000 + 7, '\0');
  EXPECT_EQ(Lines({"AB", "C"}), read_all_lines("A" + nuls + "B\r\n" + nuls + "C" + nuls));
  EXPECT_EQ(Lines({"A\n\rB"}), read_all_lines("A\n" + nuls + "\rB\r\n"));
  EXPECT_EQ(Lines({"A", "\nB"}), read_all_lines("A\r" + nuls + "\nB"));
  EXPECT_EQ(Lines({"A", "B"}), read_all_lines("A\r" + nuls + "\nB", LineRule::kNative));
  EXPECT_EQ(Lines({"A", ""}), read_all_lines("A\r\n" + nuls));
  EXPECT_EQ(Lines({"A"}), read_all_lines("A" + nuls + "\x1a" "B"));
  // They do not count towards the limit, however long.
  const std::string longest(32767, 'x');
  EXPECT_EQ(Lines({longest}),
            read_all_lines(longest.substr(0, 100) + nuls + longest.substr(100) + nuls + "\r\n"));
}

TEST(ReadTextLine, RuleBytesAtEveryPositionOfALongRun) {
  TempDir dir;
  // The reader looks for the next NUL, CR, LF or Ctrl-Z many bytes at a time;
  // each must be found wherever it stands in the run.
  const std::size_t length = 120;  // long enough for every stride of the search
  for (std::size_t at = 0; at < length; ++at) {
    SCOPED_TRACE("byte at " + std::to_string(at));
    const std::string before(at, 'a');
    const std::string after(length - at, 'b');
    EXPECT_EQ(Lines({before + after}), read_all_lines(before + std::string(1, '\0') + after));
    EXPECT_EQ(Lines({before, after}), read_all_lines(before + "\r" + after));
    EXPECT_EQ(Lines({before + "\n" + after}), read_all_lines(before + "\n" + after));
    // A Ctrl-Z first thing leaves an empty source, with no line at all.
    EXPECT_EQ(at == 0 ? Lines() : Lines({before}), read_all_lines(before + "\x1a" + after));
  }
}

TEST(OpenText, FindsTheFileWhateverItsCaseAndFailsWithoutIt) {
  TempDir dir;
  EXPECT_THROW(open_text("missing.txt"), DoorFailure);
  write_file("Mixed.TXT", "A\r\n");
  TextSource source = open_text("mixed.txt");
  EXPECT_EQ("A", read_text_line(source));
}

TEST(OpenText, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  write_file("sub/keep", "");
  EXPECT_THROW(open_text("sub"), DoorFailure);
  ASSERT_EQ(0, ::symlink("nowhere", "dangling"));
  EXPECT_THROW(open_text("dangling"), DoorFailure);
}

}  // namespace
