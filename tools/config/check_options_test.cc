// vantrell-config check run with the door's options on the boards of today's
// hosts: it agrees with the door run with the same options in the same
// directory, writes nothing, and names --native where the default run fails
// on a file that --native reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "example_board.h"
#include "platform/system_names.h"
#include "test_support.h"

namespace {

std::string fixture(const std::string& name) {
  const std::optional<std::string> bytes =
      read_file(std::string(VANTRELL_FIXTURES_DIR) + "/hosts/" + name);
  if (!bytes) ADD_FAILURE() << "fixture " << name << " missing";
  return bytes.value_or("");
}

std::string field(const std::string& text) { return static_cast<char>(text.size()) + text; }

// A board laid out as Synchronet on Linux lays it out, with `door_file` as
// node 1's drop file; line 9 of a LF file, the node directory of the board at
// /sbbs that wrote it, is pointed at this node directory.
struct SynchronetBoard {
  TempDir Root{false};
  std::string Board = Root / "sbbs";
  std::string StartUp = Board + "/xtrn/vantrell";
  std::string DropFile = Board + "/node1/SFDOORS.DAT";

  explicit SynchronetBoard(std::string door_file) {
    const std::string fixture_path = "/sbbs/node1/";
    const std::size_t at = door_file.find(fixture_path);
    if (at != std::string::npos) door_file.replace(at, fixture_path.size(), Board + "/node1/");
    write_file(DropFile, door_file);
    std::filesystem::create_directories(Board + "/text");
    write_file(StartUp + "/vantrell.cfg",
               join_lines({"Ivo Brandt", "Salt Marsh Exchange", Board + "/text/",
                           field("50") + field("Long-time Member") + field("100") + field("90") +
                               field("1") + field("100")}));
  }
};

// A path as check shows it: with this system's separator.
std::string in_system_form(std::string path) {
  for (char& c : path)
    if (c == '/') c = path_separator();
  return path;
}

std::string with_line(const std::string& crlf_file, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(crlf_file);
  lines.at(number - 1) = text;
  return join_lines(lines);
}

std::string first_lines(const std::string& lf_file, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = lf_file.find('\n', end) + 1;
  return lf_file.substr(0, end);
}

// Runs check on the board with `options`, then the door with the same options
// in the board's start-up directory: check writes nothing, ends with `status`
// and prints `says`, and the door ends with `status` too.
void expect_check_and_door_agree(const SynchronetBoard& board,
                                 const std::vector<std::string>& options, int status,
                                 const std::string& says) {
  std::vector<std::string> arguments = {"check", board.StartUp};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto before = snapshot(board.Root.path());
  const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, arguments, "/");
  EXPECT_EQ(before, snapshot(board.Root.path())) << "check wrote something";
  EXPECT_EQ(status, check.Status) << check.Out << check.Err;
  EXPECT_NE(std::string::npos, check.Out.find(says)) << check.Out;
  EXPECT_EQ(status, run_program(VANTRELL_BINARY, options, board.StartUp).Status)
      << "the door disagrees";
}

TEST(ConfigCheckOptions, AgreesWithTheDoorOnHostBoards) {
  struct Case {
    const char* why;
    std::string door_file;
    std::vector<std::string> options;  // after the board directory; %f is the drop file
    int status;
    std::string says;
  };
  const std::string linux_file = fixture("synchronet-linux.SFDOORS.DAT");
  const std::string windows_file = fixture("synchronet-windows.SFDOORS.DAT");
  const Case cases[] = {
      {"LF line ends without --native", linux_file, {"--door-file", "%f"}, 1,
       "SFDOORS.DAT: its lines end in LF alone, as a host running on this system writes them; "
       "without --native a LF is no line end, so the file ends after line 1; run the door with "
       "--native, which reads such a file (lines 1 to 13)"},
      {"LF line ends with --native", linux_file, {"--native", "--door-file", "%f"}, 0,
       in_system_form("/sbbs/node1/SEC.BBS (a new file)")},
      {"a wide count is read with --native", linux_file, {"--native", "--door-file=%f"}, 0,
       "caller ratio:  1 to 94 (uploads 412, downloads 38950)"},
      {"32 CR LF lines without --native", windows_file, {"--door-file", "%f"}, 1,
       "SFDOORS.DAT ends after line 32; the door reads 34 lines. A host that writes fewer lines "
       "needs --native, which reads lines 1 to 13 only"},
      {"a count beyond 16 bits without --native",
       with_line(fixture("icy-board.SFDOORS.DAT"), 13, "40000"), {"--door-file", "%f"}, 1,
       "line 13 (downloads) \"40000\": outside -32768..32767 after rounding; with --native the door "
       "reads counts from -2147483648 to 2147483647"},
      {"12 lines with --native", first_lines(linux_file, 12), {"--native", "--door-file", "%f"}, 1,
       "SFDOORS.DAT ends after line 12; with --native the door reads lines 1 to 13"},
      {"a door file that is not there", linux_file, {"--native", "--door-file", "%f.missing"}, 1,
       "SFDOORS.DAT.missing (--door-file) does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SynchronetBoard board(c.door_file);
    std::vector<std::string> options = c.options;
    for (std::string& option : options) {
      const std::size_t at = option.find("%f");
      if (at != std::string::npos) option.replace(at, 2, board.DropFile);
    }
    expect_check_and_door_agree(board, options, c.status, c.says);
  }
}

// Relative paths in the options are read in the board directory, where the
// door runs; a usage error is the door's.
TEST(ConfigCheckOptions, ReadsTheOptionsInTheBoardDirectory) {
  SynchronetBoard board(fixture("synchronet-linux.SFDOORS.DAT"));
  const ProgramRun check = run_program(
      VANTRELL_CONFIG_BINARY, {"check", board.StartUp, "--native", "--door-file", "../../node1"}, "/");
  EXPECT_EQ(0, check.Status) << check.Out << check.Err;

  const ProgramRun usage = run_program(
      VANTRELL_CONFIG_BINARY, {"check", board.StartUp, "--drive", "C=../../nowhere"}, "/");
  EXPECT_EQ(2, usage.Status);
  EXPECT_EQ(0u, usage.Err.find("vantrell-config: --drive C=../../nowhere: not an existing directory\n"))
      << usage.Err;
  EXPECT_EQ(2, run_program(VANTRELL_CONFIG_BINARY, {"check", board.StartUp, "--bogus"}, "/").Status);
  EXPECT_EQ(2, run_program(VANTRELL_CONFIG_BINARY, {"check", board.StartUp, "other"}, "/").Status);
}

// On a DOOR.SYS (--door-sys) check reads the lines the door reads, names the
// values the door would write, and agrees with the door.
TEST(ConfigCheckOptions, AgreesWithTheDoorOnDoorSys) {
  struct Case {
    const char* why;
    std::string door_file;
    std::vector<std::string> options;  // %f is the drop file
    int status;
    std::string says;
  };
  const std::string wwiv = fixture("wwiv.DOOR.SYS");
  const Case cases[] = {
      {"WWIV's DOOR.SYS", wwiv, {"--native", "--door-sys", "--door-file", "%f"}, 0,
       "door file:     DOOR.SYS lines 1 to 29 (--door-sys); level \"20\" (line 15), uploads "
       "\"1200\" (line 28), downloads \"50000\" (line 29)"},
      {"the plain file beside it", wwiv, {"--native", "--door-sys", "--door-file", "%f"}, 0,
       "(the directory of DOOR.SYS, \"sec.bbs\") goes to "},
      {"the values", wwiv, {"--native", "--door-sys", "--door-file", "%f", "--codes", "values"}, 0,
       "display codes: values (the door writes DOOR.SYS level line 15 \"20\", minutes left line "
       "19 \"18\", home town line 11 \"Tidewater, VA\", last call line 17 \"12/19/26\", files "
       "uploaded line 28 \"1200\", KB uploaded line 48 \"40960\", files downloaded line 29 "
       "\"50000\", KB downloaded line 49 \"1536000\"; nothing for the first call or the pause"},
      {"values past the end of the file", first_lines(wwiv, 29),
       {"--native", "--door-sys", "--door-file", "%f", "--codes", "values"}, 0,
       "KB uploaded line 48 (not in the file: nothing)"},
      {"ending at line 28", first_lines(wwiv, 28), {"--door-sys", "--door-file", "%f"}, 1,
       "DOOR.SYS ends after line 28; the door reads DOOR.SYS lines 1 to 29"},
      {"no DOOR.SYS in the directory", wwiv, {"--door-sys", "--door-file", "%d"}, 1,
       "DOOR.SYS is not in "},
      {"the directory typed with a doubled separator, shown with one", wwiv,
       {"--door-sys", "--door-file", "%d//"}, 1,
       std::string("text") + path_separator() + " (looked for in any letter case)"},
      {"the colour file in the node's directory", wwiv,
       {"--native", "--door-sys", "--door-file", "%f", "--colour-prefix", "%n"}, 0,
       "20SEC.CLR\" (--colour-prefix, DOOR.SYS line 15, \"sec.clr\") goes to "},
      {"the short options, as the door reads them", wwiv, {"-ns", "-f", "%f", "-C%n", "-cvalues"},
       0, "20SEC.CLR\" (--colour-prefix, DOOR.SYS line 15, \"sec.clr\") goes to "},
      {"line 3 replaced", wwiv,
       {"--native", "--door-sys", "--door-file", "%f", "--colour-prefix", "%n"}, 0,
       "/text/\" (--colour-prefix replaces it)"},
      {"a colour prefix in a missing directory", wwiv,
       {"--native", "--door-sys", "--door-file", "%f", "--colour-prefix", "%n/missing/"}, 1,
       "(--colour-prefix \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SynchronetBoard board(c.door_file);
    const std::string door_sys = board.Board + "/node1/DOOR.SYS";
    std::filesystem::rename(board.DropFile, door_sys);
    std::vector<std::string> options = c.options;
    for (std::string& option : options) {
      if (option == "%f") option = door_sys;
      if (option == "%d") option = board.Board + "/text";
      if (option == "%d//") option = board.Board + "/text//";
      const std::size_t node = option.find("%n");
      if (node != std::string::npos) option.replace(node, 2, board.Board + "/node1/");
    }
    expect_check_and_door_agree(board, options, c.status, c.says);
  }
}

// Under --codes values check says that both files hold the caller's own
// values and where their places come from, and warns (an exit status of 1
// with --strict) when vantrell.cfg line 3 gives every node one colour file.
TEST(ConfigCheckOptions, SaysWhereTheCallersOwnValuesGo) {
  struct Case {
    const char* why;
    std::vector<std::string> options;  // after the drop file's; %n is the node directory
    std::string says;                  // "" for no line
    bool warns;
  };
  const std::string own = "own values:    both files hold this caller's own values (minutes left, "
                          "home town, last call, transfers), so each node needs files of its own; "
                          "the colour file's place comes from ";
  const Case cases[] = {
      {"the colour file by vantrell.cfg", {"--codes", "values"},
       own + "vantrell.cfg line 3 (the same for every node), the plain file's from the "
             "directory of DOOR.SYS\n",
       true},
      {"both files by the command line", {"--codes=values", "--colour-prefix", "%n",
                                          "--plain-prefix", "%n"},
       own + "--colour-prefix, the plain file's from --plain-prefix\n", false},
      {"another code set", {"--codes", "wwiv"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SynchronetBoard board(fixture("wwiv.DOOR.SYS"));
    const std::string door_sys = board.Board + "/node1/DOOR.SYS";
    std::filesystem::rename(board.DropFile, door_sys);
    std::vector<std::string> arguments = {"check", board.StartUp, "--native", "--door-sys",
                                          "--door-file", door_sys};
    for (std::string option : c.options)
      arguments.push_back(option == "%n" ? board.Board + "/node1/" : option);
    const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, arguments, "/");
    EXPECT_EQ(0, check.Status) << check.Err;
    EXPECT_EQ(!c.says.empty(), check.Out.find("own values:") != std::string::npos) << check.Out;
    if (!c.says.empty()) {
      EXPECT_NE(std::string::npos, check.Out.find(c.says)) << check.Out;
    }
    const std::string warning = "vantrell-config: warning: give the door --colour-prefix with a "
                                "directory of the caller's node (its drop directory, for one): "
                                "under --codes values vantrell.cfg line 3 gives every node the one "
                                "colour file \"" + board.Board + "/text/20SEC.CLR\" for level "
                                "\"20\", and two callers of that level on two nodes at once can be "
                                "shown each other's values\n";
    EXPECT_EQ(c.warns, check.Err.find(warning) != std::string::npos) << check.Err;
    arguments.insert(arguments.begin() + 1, "--strict");
    EXPECT_EQ(c.warns ? 1 : 0, run_program(VANTRELL_CONFIG_BINARY, arguments, "/").Status);
  }
}

}  // namespace
