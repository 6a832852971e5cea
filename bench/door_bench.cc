// Figures for the door's hot paths: the line reader and the configuration scan
// on large synthetic configuration files beside a memchr/read floor over the
// same bytes, a door file holding a run of 10^9 NULs and a whole run over a
// 98 MB configuration beside the floor over those files, and a whole run on
// the example board. It prints figures and the ratios between them; no figure
// makes it fail.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/config.h"
#include "input/door_info.h"
#include "input/text_reader.h"
#include "console/console.h"
#include "run/run.h"
#include "test_support.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
const ByteText kCallerLevel = "20";

// A level record as the setup program writes it: length-prefixed fields, CR LF.
std::string level_record(const std::string& key, const std::string& description) {
  std::string record;
  for (const std::string& field : {key, description, std::string("25"), std::string("60"),
                                   std::string("1"), std::string("3")}) {
    record += static_cast<char>(field.size());
    record += field;
  }
  return record + "\r\n";
}

// A configuration with `records` level records whose keys never match the
// caller's level, but the last one, which does.
std::string synthetic_config(int records) {
  std::string bytes = "Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n";
  const std::string other = level_record("10", "New caller, not yet verified");
  bytes.reserve(bytes.size() + other.size() * static_cast<std::size_t>(records));
  for (int i = 1; i < records; ++i) bytes += other;
  return bytes + level_record(kCallerLevel, "Regular Member");
}

// One board directory per record count, written once and kept for the whole
// process, so every benchmark of a size reads the same bytes from the page cache.
struct ConfigBoard {
  std::unique_ptr<TempDir> Directory;
  std::string ConfigPath;
  std::size_t Bytes = 0;
};

const ConfigBoard& board_with(int records) {
  static std::map<int, ConfigBoard> boards;
  ConfigBoard& board = boards[records];
  if (!board.Directory) {
    board.Directory = std::make_unique<TempDir>(false);
    board.ConfigPath = *board.Directory / "vantrell.cfg";
    const std::string bytes = synthetic_config(records);
    write_file(board.ConfigPath, bytes);
    board.Bytes = bytes.size();
  }
  return board;
}

// Works in `directory` for the life of the object.
struct WorkingDirectory {
  explicit WorkingDirectory(const std::string& directory)
      : Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() { std::filesystem::current_path(Previous); }
  std::filesystem::path Previous;
};

// One read/memchr pass over the file at `path`, counting carriage returns.
// False when the file cannot be opened.
bool floor_pass(const std::string& path, std::vector<char>& block) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  std::size_t carriage_returns = 0;
  ssize_t got;
  while ((got = ::read(descriptor, block.data(), block.size())) > 0) {
    const char* at = block.data();
    const char* end = at + got;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr) {
      ++carriage_returns;
      ++at;
    }
  }
  ::close(descriptor);
  benchmark::DoNotOptimize(carriage_returns);
  return true;
}

// The floor: one read/memchr pass over the file.
void memchr_read_floor(benchmark::State& state) {
  const ConfigBoard& board = board_with(static_cast<int>(state.range(0)));
  std::vector<char> block(kBlockBytes);
  for (auto _ : state) {
    if (!floor_pass(board.ConfigPath, block)) {
      state.SkipWithError("cannot open the configuration");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// Every line of the file through the door's line reader, into one string
// whose storage is kept, as the configuration scan reads its records.
void text_reader_lines(benchmark::State& state) {
  const ConfigBoard& board = board_with(static_cast<int>(state.range(0)));
  WorkingDirectory inside(board.Directory->path());
  ByteText line;
  for (auto _ : state) {
    TextSource source = open_text("vantrell.cfg");
    std::size_t lines = 0;
    while (!at_end_of_text(source)) {
      read_text_line_into(source, line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    close_text(source);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// The same with a new string for every line, as the door reads its 34 door
// lines and three header lines: the difference is one allocation a line.
void text_reader_new_strings(benchmark::State& state) {
  const ConfigBoard& board = board_with(static_cast<int>(state.range(0)));
  WorkingDirectory inside(board.Directory->path());
  for (auto _ : state) {
    TextSource source = open_text("vantrell.cfg");
    std::size_t lines = 0;
    while (!at_end_of_text(source)) {
      benchmark::DoNotOptimize(read_text_line(source));
      ++lines;
    }
    close_text(source);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// The door's configuration step: header, scan to the caller's record (the
// last), cut its fields.
void config_scan(benchmark::State& state) {
  const ConfigBoard& board = board_with(static_cast<int>(state.range(0)));
  WorkingDirectory inside(board.Directory->path());
  for (auto _ : state) benchmark::DoNotOptimize(read_config(kCallerLevel));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// The whole door in process on a copy of the example board, console output
// thrown away: both input files read, both display files written, flushed to
// the disk and renamed into place.
void whole_run(benchmark::State& state) {
  TempDir board(false);
  for (const char* name : {"SFDOORS.DAT", "vantrell.cfg"})
    std::filesystem::copy_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name, board / name);
  std::filesystem::create_directory(board / "display");
  WorkingDirectory inside(board.path());
  Console console;
  console.Descriptor = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (auto _ : state) {
    console.Column = 0;
    if (run(console) != 0) {
      state.SkipWithError("the door ended in the failure report");
      break;
    }
  }
  ::close(console.Descriptor);
}

// A copy of the example board whose door file holds 10^9 NULs in the middle
// of line 2, as a hole: the file is sparse, so it takes no room, and reading
// it costs what copying the zeros costs.
constexpr std::uintmax_t kNulRunBytes = 1000 * 1000 * 1000;

struct NulBoard {
  TempDir Directory{false};
  std::string DoorPath = Directory / "SFDOORS.DAT";
  std::uintmax_t Bytes = 0;
};

const NulBoard& nul_board() {
  static NulBoard board;
  if (board.Bytes == 0) {
    const std::string door = *read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/SFDOORS.DAT");
    const std::size_t middle = door.find("\r\n") + 4;
    write_file(board.DoorPath, door.substr(0, middle));
    std::filesystem::resize_file(board.DoorPath, middle + kNulRunBytes);
    std::FILE* file = std::fopen(board.DoorPath.c_str(), "ab");
    std::fwrite(door.data() + middle, 1, door.size() - middle, file);
    std::fclose(file);
    board.Bytes = std::filesystem::file_size(board.DoorPath);
    // The first read of the hole fills the page cache with its pages, which
    // takes some 30 times as long as a read from the cache: one untimed pass
    // here, so that the floor and the door, whichever runs first, both read
    // from the cache.
    std::vector<char> block(kBlockBytes);
    floor_pass(board.DoorPath, block);
  }
  return board;
}

// The floor over the door file with the NULs.
void memchr_read_floor_nul_run(benchmark::State& state) {
  const NulBoard& board = nul_board();
  std::vector<char> block(kBlockBytes);
  for (auto _ : state) {
    if (!floor_pass(board.DoorPath, block)) {
      state.SkipWithError("cannot open the door file");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// The door's reading of that door file: its 34 lines, the NULs dropped.
void door_file_nul_run(benchmark::State& state) {
  const NulBoard& board = nul_board();
  WorkingDirectory inside(board.Directory.path());
  for (auto _ : state) benchmark::DoNotOptimize(read_door_info());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.Bytes));
}

// A copy of the example board whose configuration has grown to 98 MB (2.33
// million records, the caller's record last), as bench/measure-scan makes it.
constexpr int kLargeRecords = 2333333;

struct LargeBoard {
  TempDir Directory{false};
  std::string ConfigPath = Directory / "vantrell.cfg";
};

const LargeBoard& large_board() {
  static LargeBoard board;
  if (!std::filesystem::exists(board.ConfigPath)) {
    std::filesystem::copy_file(std::string(VANTRELL_EXAMPLE_DIR) + "/SFDOORS.DAT",
                               board.Directory / "SFDOORS.DAT");
    std::filesystem::create_directory(board.Directory / "display");
    write_file(board.ConfigPath, synthetic_config(kLargeRecords));
  }
  return board;
}

void memchr_read_floor_large_config(benchmark::State& state) {
  const LargeBoard& board = large_board();
  std::vector<char> block(kBlockBytes);
  for (auto _ : state) {
    if (!floor_pass(board.ConfigPath, block)) {
      state.SkipWithError("cannot open the configuration");
      break;
    }
  }
}

// The whole door in process over that board (as whole_run below).
void whole_run_large_config(benchmark::State& state) {
  const LargeBoard& board = large_board();
  WorkingDirectory inside(board.Directory.path());
  Console console;
  console.Descriptor = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (auto _ : state) {
    console.Column = 0;
    if (run(console) != 0) {
      state.SkipWithError("the door ended in the failure report");
      break;
    }
  }
  ::close(console.Descriptor);
}

BENCHMARK(memchr_read_floor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(text_reader_lines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(text_reader_new_strings)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(config_scan)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_run)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchr_read_floor_nul_run)->Unit(benchmark::kMillisecond);
BENCHMARK(door_file_nul_run)->Unit(benchmark::kMillisecond);
BENCHMARK(memchr_read_floor_large_config)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_run_large_config)->Unit(benchmark::kMillisecond);

// Shows every figure as usual and keeps the time per iteration of each, for
// the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  // The reader's speed as a share of the floor's at each size it has both for.
  void print_ratios() const {
    std::printf("\nspeed against the memchr/read floor (1.00 = as fast as the floor):\n");
    for (const char* reader : {"text_reader_lines", "text_reader_new_strings", "config_scan"}) {
      for (const char* records : {"100000", "1000000"}) {
        const auto floor = seconds_.find(std::string("memchr_read_floor/") + records);
        const auto own = seconds_.find(std::string(reader) + "/" + records);
        if (floor == seconds_.end() || own == seconds_.end() || own->second <= 0) continue;
        std::printf("  %-24s %8s records: %.2f\n", reader, records, floor->second / own->second);
      }
    }
    std::printf("\ntime as a multiple of the memchr/read floor's over the same file"
                " (1.00 = the floor):\n");
    const char* pairs[][2] = {{"door_file_nul_run", "memchr_read_floor_nul_run"},
                              {"whole_run_large_config", "memchr_read_floor_large_config"}};
    for (const auto& pair : pairs) {
      const auto own = seconds_.find(pair[0]);
      const auto floor = seconds_.find(pair[1]);
      if (floor == seconds_.end() || own == seconds_.end() || floor->second <= 0) continue;
      std::printf("  %-24s %.2f\n", pair[0], own->second / floor->second);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
