// On a POSIX system the eight-plus-three names keep the door's own rules:
// one tree, no device names.

#include "platform/system_names.h"

#include <gtest/gtest.h>

#include "display/output_name.h"

namespace {

TEST(PosixNames, OneTreeAndNoDevices) {
  EXPECT_EQ("", drive_start('C', true));
  EXPECT_EQ("", drive_start('d', false));
  for (const char* name : {"AUX", "con.txt", "DISPLAY\\AUX\\SEC.BBS", "LPT1", "NUL.BBS"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_device_name(name));
    EXPECT_NO_THROW(apply_name_rules(name, "/srv/bbs"));
  }
}

TEST(PosixNames, TheCurrentDirectoryInDosForm) {
  EXPECT_EQ("C:\\", dos_form_of("/"));
  EXPECT_EQ("C:\\", dos_form_of(""));
  EXPECT_EQ("C:\\home\\bbs", dos_form_of("/home/bbs"));
  EXPECT_EQ("C:\\home\\bbs", dos_form_of("/home/bbs/"));
}

// The command a sysop pastes into the shell makes exactly the directory named.
TEST(PosixNames, TheCommandThatMakesADirectory) {
  EXPECT_EQ("mkdir -p /srv/bbs/DISPLAY", make_directory_command("/srv/bbs/DISPLAY"));
  EXPECT_EQ("mkdir -p '/srv/my bbs/$HOME'", make_directory_command("/srv/my bbs/$HOME"));
  EXPECT_EQ("mkdir -p '/srv/it'\\''s'", make_directory_command("/srv/it's"));
  EXPECT_EQ("/srv\\x", shown_path("/srv\\x"));  // a "\" is a name's byte here
}

// A doubled separator is shown once; the path's start is kept as typed.
TEST(PosixNames, ShownPathsHaveNoDoubledSeparators) {
  EXPECT_EQ("/sbbs/node1/", shown_path("/sbbs/node1//"));
  EXPECT_EQ("sbbs/node1/x", shown_path("sbbs///node1/x"));
  EXPECT_EQ("//srv/x", shown_path("//srv//x"));
  EXPECT_EQ("/", shown_path("/"));
  EXPECT_EQ("", shown_path(""));
}

}  // namespace
