#ifndef VANTRELL_TESTS_HOST_RUNS_H_
#define VANTRELL_TESTS_HOST_RUNS_H_

// Door runs on boards laid out as today's hosts lay them out, for tests built
// with VANTRELL_BINARY and VANTRELL_FIXTURES_DIR: the hosts' door files, the
// board's configuration, the caller, and what a run must leave behind.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "test_support.h"

inline std::string fixture(const std::string& name) {
  const std::optional<std::string> bytes =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/hosts/" + name);
  if (!bytes) ADD_FAILURE() << "fixture " << name << " missing";
  return bytes.value_or("");
}

inline std::string level_record(const std::vector<std::string>& fields) {
  std::string record;
  for (const std::string& field : fields) record += static_cast<char>(field.size()) + field;
  return record;
}

// The lines of `bytes` split at `end`; what follows the last one is dropped.
inline std::vector<std::string> lines_ending_in(const std::string& bytes,
                                                const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(bytes.substr(start, at - start));
  return lines;
}

// The configuration every host's board below uses, with its colour prefix.
inline std::string host_config(const std::string& colour_prefix) {
  return join_lines({
      "Ivo Brandt",
      "Salt Marsh Exchange",
      colour_prefix,
      level_record({"10", "New caller", "5", "30", "0"}),
      level_record({"20", "Member", "25", "60", "1", "5"}),
      level_record({"50", "Long-time Member", "100", "90", "1", "100"}),
      level_record({"110", "Co-Sysop", "500", "240", "0"}),
  });
}

inline CallerSummary host_caller(const std::string& level, const std::string& description,
                                 const std::string& downloads_limit,
                                 const std::string& time_limit,
                                 const std::string& enforced_uploads,
                                 const std::string& enforced_downloads, int ratio_downloads) {
  CallerSummary s;
  s.SecurityLevel = level;
  s.OwnerName = "Ivo Brandt";
  s.BoardName = "Salt Marsh Exchange";
  s.LevelDescription = description;
  s.DailyDownloadLimit = downloads_limit;
  s.DailyTimeLimit = time_limit;
  s.EnforcedUploads = enforced_uploads;
  s.EnforcedDownloads = enforced_downloads;
  s.RatioUploads = 1;
  s.RatioDownloads = ratio_downloads;
  return s;
}

inline std::string complete_console() {
  return banner() + colour_progress_line() + plain_progress_line();
}

// Each host's command line as the README gives it, then with each --codes:
// the arguments added and the codes the files then carry. Door lines 29 and
// 30 are the fixture's (a PCBoard-style host's kilobytes).
struct CodeSetRun {
  std::vector<std::string> Arguments;
  ExpectedCodes Codes;
  bool AtCodes;  // no one-byte code may be left
  std::optional<ExpectedCodes> PlainCodes = std::nullopt;  // the plain file's, where not Codes
};

inline std::vector<CodeSetRun> code_set_runs(const std::string& door_line_29,
                                             const std::string& door_line_30) {
  return {
      {{}, classic_codes(), false},
      {{"--codes", "synchronet"}, synchronet_codes(), true},
      {{"--codes=pcboard"}, pcboard_codes(door_line_29, door_line_30), true},
  };
}

inline std::vector<std::string> plus(std::vector<std::string> arguments,
                                     const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The run succeeded, and the tree is what it was plus the two display files
// with exactly these bytes.
inline void expect_host_run(const ProgramRun& run, const std::string& root,
                            std::map<std::string, std::string> before,
                            const CallerSummary& caller, const std::string& colour_file,
                            const std::string& plain_file,
                            const CodeSetRun& codes = {{}, classic_codes(), false}) {
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(complete_console()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  const std::map<std::string, std::string> after = snapshot(root);
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller, codes.Codes))),
            visible(after.count(colour_file) ? after.at(colour_file) : "<missing>"))
      << colour_file;
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller, codes.PlainCodes.value_or(codes.Codes)))),
            visible(after.count(plain_file) ? after.at(plain_file) : "<missing>"))
      << plain_file;
  if (codes.AtCodes) {
    for (const std::string& file : {colour_file, plain_file}) {
      if (after.count(file)) {
        EXPECT_EQ(std::vector<std::size_t>{}, stray_control_bytes(after.at(file))) << file;
      }
    }
  }
  before[colour_file] = after.count(colour_file) ? after.at(colour_file) : "";
  before[plain_file] = after.count(plain_file) ? after.at(plain_file) : "";
  EXPECT_EQ(before, after);
}

inline void expect_failure_writing_nothing(const ProgramRun& run, const std::string& root,
                                           const std::map<std::string, std::string>& before) {
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(failure_report()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  EXPECT_EQ(before, snapshot(root));
}

#endif
