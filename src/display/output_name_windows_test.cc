// The eight-plus-three names on Windows: real drives, the real current
// directory in the 129-character limit, device names refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/output_name.h"
#include "platform/file_lookup.h"
#include "platform/files.h"
#include "base/door_failure.h"
#include "test_support.h"

namespace {

TEST(WindowsNames, DeviceNamesAreRefusedWithOrWithoutAnExtension) {
  for (const char* device : {"CON", "con.txt", "PRN", "AUX", "DISPLAY\\AUX\\SEC.BBS", "NUL.BBS",
                             "COM1", "com9.x", "LPT1", "LPT9.CLR", "DISPLAY/nul/SEC.BBS"}) {
    SCOPED_TRACE(device);
    EXPECT_THROW(apply_name_rules(device, "C:\\BBS"), DoorFailure);
  }
  for (const char* name : {"COM0", "LPT10", "COMX", "AUXX", "CONX.TXT", "NULL", "CONSOLE.BBS",
                           "DISPLAY\\AUXSEC.BBS", "PRNSEC.CLR"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(apply_name_rules(name, "C:\\BBS"));
  }
}

// The limit counts the current directory as it is, drive letter included.
TEST(WindowsNames, TheLengthLimitCountsTheRealCurrentDirectory) {
  TempDir dir;
  const std::string here = current_directory();
  ASSERT_LT(here.size() + 10, 129u);
  const std::size_t room = 129 - here.size() - 1;  // the "\" after the directory
  std::size_t components = room / 9;
  std::size_t last = room - 9 * components;
  if (last == 0) --components, last = 9;
  std::string name;
  for (std::size_t i = 0; i < components; ++i) name += "ABCDEFGH\\";
  name += last <= 8 ? std::string(last, 'F') : "FFFFFFF.X";
  ASSERT_EQ(room, name.size());
  EXPECT_NO_THROW(apply_name_rules(name, here));
  EXPECT_THROW(apply_name_rules(name + "X", here), DoorFailure);
}

TEST(WindowsNames, DriveLettersAreRealDrives) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Text");
  // Drive C's own current directory is this one when it is on drive C.
  if (current_directory().substr(0, 2) == "C:") {
    const PosixTarget relative = resolve_output_name("C:TEXT\\20SEC.CLR");
    EXPECT_EQ("Text", std::filesystem::path(relative.Directory).filename().string());
    EXPECT_EQ("20SEC.CLR", relative.FileName);
  }
  // Every Windows has its directory on the system drive.
  const std::string windows = ascii_upper(std::filesystem::path(
      std::getenv("SystemRoot") ? std::getenv("SystemRoot") : "C:\\windows").string());
  const std::string drive = windows.substr(0, 2);
  const PosixTarget absolute = resolve_output_name(drive + "\\WINDOWS\\WIN.INI");
  EXPECT_EQ(drive + "\\WINDOWS", ascii_upper(absolute.Directory));
  EXPECT_EQ("WIN.INI", ascii_upper(absolute.FileName));
  EXPECT_THROW(resolve_output_name(drive + "\\NOWHERE\\SEC.BBS"), DoorFailure);
}

}  // namespace
