// What the platform layer promises on Windows, where files are shared between
// nodes by the system's sharing modes rather than by POSIX rules.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_lookup.h"
#include "platform/files.h"
#include "base/door_failure.h"
#include "test_support.h"

namespace {

// A handle that another node's host might hold on a file: reading it and
// letting others read and write it, but not delete or rename it.
struct HeldFile {
  explicit HeldFile(const std::string& path)
      : handle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { release(); }
  void release() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  HANDLE handle;
};

std::vector<std::string> sorted_entries(const std::string& directory) {
  std::vector<std::string> names = list_directory(directory).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

// A new file with `bytes`, written and closed, ready to take the place of
// `name` in `directory`.
ReplacementFile closed_replacement(const std::string& directory, const std::string& name,
                                   const std::string& bytes) {
  ReplacementFile file = create_replacement(directory, name);
  write_replacement(file, bytes);
  close_replacement(file);
  return file;
}

void replace(const std::string& directory, const std::string& name, const std::string& bytes) {
  ReplacementFile file = closed_replacement(directory, name, bytes);
  commit_replacement(file);
}

TEST(WindowsFiles, ReplacesAWholeFileAndKeepsItsAttributes) {
  TempDir dir;
  write_file(dir / "SEC.BBS", "old\r\n");
  ASSERT_TRUE(::SetFileAttributesA((dir / "SEC.BBS").c_str(), FILE_ATTRIBUTE_HIDDEN));
  replace(dir.path(), "SEC.BBS", "new\r\n\x1a");
  EXPECT_EQ("new\r\n\x1a", read_file(dir / "SEC.BBS"));
  EXPECT_NE(0u, ::GetFileAttributesA((dir / "SEC.BBS").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  replace(dir.path(), "NEW.BBS", "first\r\n");
  EXPECT_EQ("first\r\n", read_file(dir / "NEW.BBS"));
  EXPECT_EQ(0u, ::GetFileAttributesA((dir / "NEW.BBS").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ((std::vector<std::string>{"NEW.BBS", "SEC.BBS"}), sorted_entries(dir.path()));
}

TEST(WindowsFiles, WaitsForATargetAnotherProcessHoldsThenReplacesIt) {
  TempDir dir;
  write_file(dir / "20SEC.CLR", "old\r\n");
  HeldFile held(dir / "20SEC.CLR");
  ASSERT_NE(INVALID_HANDLE_VALUE, held.handle);
  ReplacementFile file = closed_replacement(dir.path(), "20SEC.CLR", "new\r\n");
  std::thread releaser([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    held.release();
  });
  commit_replacement(file);
  releaser.join();
  EXPECT_EQ("new\r\n", read_file(dir / "20SEC.CLR"));
  EXPECT_EQ(std::vector<std::string>{"20SEC.CLR"}, sorted_entries(dir.path()));
}

TEST(WindowsFiles, GivesUpOnATargetHeldTooLongAndLeavesItAsItWas) {
  TempDir dir;
  write_file(dir / "20SEC.CLR", "old\r\n");
  HeldFile held(dir / "20SEC.CLR");
  ASSERT_NE(INVALID_HANDLE_VALUE, held.handle);
  ReplacementFile file = closed_replacement(dir.path(), "20SEC.CLR", "new\r\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(commit_replacement(file), DoorFailure);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  held.release();
  EXPECT_EQ("old\r\n", read_file(dir / "20SEC.CLR"));
  EXPECT_EQ(std::vector<std::string>{"20SEC.CLR"}, sorted_entries(dir.path()));
}

// A directory where the file goes is never moved aside or replaced: the new
// file is not even made.
TEST(WindowsFiles, ADirectoryTargetFailsBeforeTheNewFileIsMade) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SEC.BBS");
  EXPECT_THROW(create_replacement(dir.path(), "SEC.BBS"), DoorFailure);
  EXPECT_EQ(std::vector<std::string>{"SEC.BBS"}, sorted_entries(dir.path()));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "SEC.BBS"));
}

TEST(WindowsFiles, ANewFileThatIsNotCompletedLeavesNothing) {
  TempDir dir;
  {
    ReplacementFile file = create_replacement(dir.path(), "SEC.BBS");
    write_replacement(file, "half a screen");
  }
  closed_replacement(dir.path(), "SEC.BBS", "a whole screen\r\n");
  EXPECT_EQ(std::vector<std::string>{}, sorted_entries(dir.path()));
}

// Another node's host may rewrite the door file, or move it away to write a
// new one, while this door reads it.
TEST(WindowsFiles, AnInputStaysOpenToOtherWritersAndRenames) {
  TempDir dir;
  write_file(dir / "SFDOORS.DAT", "COM1:\r\n");
  const FileHandle input = open_input_file(dir / "SFDOORS.DAT");
  const HANDLE writer = ::CreateFileA((dir / "SFDOORS.DAT").c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, writer);
  ::CloseHandle(writer);
  EXPECT_TRUE(::MoveFileExA((dir / "SFDOORS.DAT").c_str(), (dir / "SFDOORS.OLD").c_str(), 0));
  write_file(dir / "SFDOORS.DAT", "COM2:\r\n");
  char buffer[16];
  EXPECT_EQ(7, read_file_block(input, buffer, sizeof buffer));
  EXPECT_EQ("COM1:\r\n", std::string(buffer, 7));
  close_file(input);
  EXPECT_THROW(open_input_file(dir.path()), DoorFailure);
  EXPECT_THROW(open_input_file("CON"), DoorFailure);
}

// Code page 437 bytes in names are the same characters to the system.
TEST(WindowsFiles, NamesAreCodePage437) {
  TempDir dir;
  replace(dir.path(), "CAF\x82.BBS", "x");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) / L"CAF\u00C9.BBS"));
  EXPECT_EQ(std::vector<std::string>{"CAF\x82.BBS"}, sorted_entries(dir.path()));
  EXPECT_EQ(EntryType::kRegular, entry_type(dir.path(), "CAF\x82.BBS"));
}

// A listing compares whole long names: neither a wildcard nor the short alias
// the system makes for a long name stands for an entry.
TEST(WindowsFiles, NeitherWildcardsNorShortAliasesMatch) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Long Directory Name");
  EXPECT_EQ(EntryType::kDirectory, entry_type(dir.path(), "Long Directory Name"));
  EXPECT_EQ(EntryType::kMissing, entry_type(dir.path(), "long directory name"));
  EXPECT_EQ(EntryType::kMissing, entry_type(dir.path(), "Long*"));
  EXPECT_EQ(EntryType::kMissing, entry_type(dir.path(), "Long Directory Nam?"));
  EXPECT_EQ("Long Directory Name",
            find_entry_ignoring_case(dir.path(), "LONG DIRECTORY NAME", EntryKind::kDirectory));
  EXPECT_EQ(std::nullopt, find_entry_ignoring_case(dir.path(), "LONG*", EntryKind::kDirectory));
  char short_name[MAX_PATH];
  const DWORD length =
      ::GetShortPathNameA((dir / "Long Directory Name").c_str(), short_name, sizeof short_name);
  if (length > 0 && length < sizeof short_name) {
    const std::string alias = std::filesystem::path(short_name).filename().string();
    if (alias != "Long Directory Name") {
      EXPECT_EQ(EntryType::kMissing, entry_type(dir.path(), alias)) << alias;
      EXPECT_EQ(std::nullopt, find_entry_ignoring_case(dir.path(), alias)) << alias;
    }
  }
}

// A log is never made under a name the door has looked for: a later run would
// read it as that file. Another name in the same directory is made.
TEST(WindowsFiles, ALogIsNeverMadeUnderANameTheDoorLooksFor) {
  TempDir dir;
  forget_own_files();
  EXPECT_FALSE(find_entry_ignoring_case(dir.path(), "vantrell.cfg"));
  std::string why;
  EXPECT_EQ(kNoFile, open_appending(dir / "VANTRELL.CFG", why));
  EXPECT_NE(std::string::npos,
            why.find(": the door looks for vantrell.cfg there in any letter case")) << why;
  EXPECT_EQ(std::vector<std::string>{}, sorted_entries(dir.path()));
  EXPECT_NE("", appending_problem(dir / "Vantrell.Cfg"));
  const FileHandle log = open_appending(dir / "node.log", why);
  EXPECT_NE(kNoFile, log) << why;
  close_file(log);
  EXPECT_EQ(std::vector<std::string>{"node.log"}, sorted_entries(dir.path()));
  forget_own_files();
}

}  // namespace
