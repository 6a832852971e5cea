/*
 * Checks the case-blind lookup against real entries in a temporary directory, and the ASCII case
 * changes on plain strings. Entries pile up within a test, so each expectation depends on those
 * written before it. The file system must tell case apart, since names differing only in case have
 * to exist side by side.
 */
#include "platform/file_lookup.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(FindEntryIgnoringCase, PrefersLowerThenCapitalsThenByteOrder) {
  TempDir dir;
  EXPECT_EQ(std::nullopt, find_entry_ignoring_case(".", "sfdoors.dat"));
  write_file("SfDoors.dat", "");
  write_file("sFdoors.DAT", "");
  // Neither spelling is all lower case or all capitals, so byte order decides: S (0x53) comes
  // before s (0x73).
  EXPECT_EQ("SfDoors.dat", find_entry_ignoring_case(".", "sfdoors.dat"));
  write_file("SFDOORS.DAT", "");
  EXPECT_EQ("SFDOORS.DAT", find_entry_ignoring_case(".", "sfdoors.dat"));
  write_file("sfdoors.dat", "");
  EXPECT_EQ("sfdoors.dat", find_entry_ignoring_case(".", "SFDOORS.DAT"));
}

TEST(FindEntryIgnoringCase, DirectoriesOnlyWhenAsked) {
  TempDir dir;
  write_file("text", "a file");
  write_file("Text/inside", "");
  EXPECT_EQ("text", find_entry_ignoring_case(dir.path(), "TEXT"));
  EXPECT_EQ("Text", find_entry_ignoring_case(dir.path(), "TEXT", EntryKind::kDirectory));
  EXPECT_EQ(std::nullopt, find_entry_ignoring_case(dir / "missing", "TEXT"));
}

// A directory or FIFO whose name differs only in case from a regular file
// would hide the file; it is passed over, and found only when alone.
TEST(FindEntryIgnoringCase, RegularFilesWinOverOtherTwins) {
  TempDir dir;
  write_file("sfdoors.dat/inside", "");
  EXPECT_EQ("sfdoors.dat", find_entry_ignoring_case(".", "SFDOORS.DAT"));
  write_file("SfDoors.Dat", "");
  // The directory has the preferred lower-case spelling, but regular files are singled out before
  // spellings are ranked.
  EXPECT_EQ("SfDoors.Dat", find_entry_ignoring_case(".", "SFDOORS.DAT"));
  ASSERT_EQ(0, ::mkfifo("SFDOORS.DAT", 0644));
  EXPECT_EQ("SfDoors.Dat", find_entry_ignoring_case(".", "sfdoors.dat"));
  EXPECT_EQ("sfdoors.dat", find_entry_ignoring_case(".", "SFDOORS.DAT", EntryKind::kDirectory));
}

TEST(AsciiCase, LeavesOtherBytesAlone) {
  // The literals are split because a following 1 would be read as another digit of the hex escape.
  EXPECT_EQ("ABC\xE4" "1", ascii_upper("aBc\xE4" "1"));
  EXPECT_EQ("abc\xC4" "1", ascii_lower("aBC\xC4" "1"));
}

}  // namespace
