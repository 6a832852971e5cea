// Runs the built vantrell-config and the door in scratch board directories and
// compares what they leave behind byte for byte.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_text.h"
#include "display_expectations.h"
#include "example_board.h"
#include "test_support.h"

namespace {

ProgramRun run_config(const std::string& directory, const std::vector<std::string>& args) {
  return run_program(VANTRELL_CONFIG_BINARY, args, directory);
}

ProgramRun run_door(const std::string& directory) {
  return run_program(VANTRELL_BINARY, {}, directory);
}

// Every entry under `directory`: its bytes (or "<dir>") and permission bits.
std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string path = std::filesystem::relative(entry.path(), directory).string();
    struct stat st;
    ::lstat(entry.path().c_str(), &st);
    entries[path] = std::to_string(st.st_mode & 07777) + ":" +
                    (entry.is_directory() ? "<dir>" : read_file(entry.path()).value_or("?"));
  }
  return entries;
}

void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

std::string field(const std::string& text) { return static_cast<char>(text.size()) + text; }

const std::string kLevel10 = field("10") + field("New caller") + field("5") + field("30") + field("0");
const std::string kLevel20 = field("20") + field("Regular Member") + field("25") + field("60") +
                             field("1") + field("3");
const std::string kLevel30 = field("30") + field("Trusted Member") + field("100") +
                             field("120") + field("1") + field("5");

void set_config(const TempDir& board, const std::vector<std::string>& lines) {
  write_file(board / "vantrell.cfg", join_lines(lines));
}

// The text form of a board whose level 20 has the example's values, with a
// description outside ASCII.
const char kBoardText[] =
    "# The Lantern Room\n"
    "owner: Mara Quill\n"
    "board: The Lantern Room\n"
    "colour prefix: DISPLAY\\\n"
    "\n"
    "level: 10\n"
    "  description: New caller\n"
    "  download limit: 5\n"
    "  time limit: 30\n"
    "  ratio: none\n"
    "\n"
    "level: 20\n"
    "  description: Membre r\xC3\xA9gulier \xE2\x96\x91\n"  // é, ░
    "  download limit: 25\n"
    "  time limit: 60\n"
    "  ratio: 1 to 3\n";

TEST(ConfigTool, BuiltConfigurationDrivesTheDoor) {
  TempDir board(false);
  install_example(board);
  write_file(board / "BOARD.txt", kBoardText);
  const ProgramRun build = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(0, build.Status) << build.Err;
  EXPECT_EQ("", build.Err);

  EXPECT_EQ(0, run_door(board.path()).Status);
  CallerSummary expected = typical_caller();
  expected.LevelDescription = "Membre r\x82gulier \xB0";
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(expected))),
            visible(read_file(board / "display/20SEC.CLR").value_or("missing")));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(expected))),
            visible(read_file(board / "display/SEC.BBS").value_or("missing")));

  // show gives back the text form's content, and building that again gives
  // the same file.
  const ProgramRun show = run_config(board.path(), {"show"});
  EXPECT_EQ(0, show.Status) << show.Err;
  EXPECT_TRUE(same_texts(parse_board_text(kBoardText, "BOARD.txt"),
                         parse_board_text(show.Out, "shown")))
      << show.Out;
  write_file(board / "SHOWN.txt", show.Out);
  EXPECT_EQ(0, run_config(board.path(), {"build", "SHOWN.txt", "-o", "again.cfg"}).Status);
  EXPECT_EQ(visible(read_file(board / "vantrell.cfg").value_or("")),
            visible(read_file(board / "again.cfg").value_or("missing")));
}

TEST(ConfigTool, FailedBuildLeavesTheOldConfiguration) {
  TempDir board(false);
  write_file(board / "vantrell.cfg", "old configuration\r\n");
  ::chmod((board / "vantrell.cfg").c_str(), 0640);
  std::string text = kBoardText;
  text.replace(text.find("New caller"), 10, "Twenty-six bytes exactly..");
  write_file(board / "BOARD.txt", text);
  const auto before = snapshot(board.path());
  const ProgramRun refused = run_config(board.path(), {"build", "BOARD.txt"});
  EXPECT_EQ(1, refused.Status);
  EXPECT_EQ(0u, refused.Err.find("vantrell-config: BOARD.txt:7: the description of level \"10\" "
                                 "has 26 bytes"))
      << refused.Err;
  EXPECT_EQ(before, snapshot(board.path()));

  // A build that succeeds replaces the file and keeps its permissions.
  write_file(board / "BOARD.txt", kBoardText);
  EXPECT_EQ(0, run_config(board.path(), {"build", "BOARD.txt"}).Status);
  struct stat st;
  ASSERT_EQ(0, ::stat((board / "vantrell.cfg").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777u);
  EXPECT_EQ((std::vector<std::string>{"BOARD.txt", "vantrell.cfg"}), [&] {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : snapshot(board.path())) names.push_back(name);
    return names;
  }());
}

// check says what the door does: the same exit status, the cause of a
// failure, and nothing written.
TEST(ConfigTool, CheckAgreesWithTheDoor) {
  struct Case {
    const char* why;
    void (*setup)(const TempDir&);
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"the example board", [](const TempDir&) {}, 0,
       "colour file:   \"DISPLAY\\20sec.clr\" (vantrell.cfg line 3, SFDOORS.DAT line 11, "
       "\"sec.clr\") goes to ./display/20SEC.CLR (a new file)"},
      {"input names in other letter cases",
       [](const TempDir& b) {
         std::filesystem::rename(b / "SFDOORS.DAT", b / "Sfdoors.Dat");
         std::filesystem::rename(b / "vantrell.cfg", b / "VANTRELL.CFG");
       },
       0, "level record:  line 5, key \"20\" matched"},
      {"a level without a record", [](const TempDir& b) { set_door_line(b, 11, "99"); }, 0,
       "level record:  line 6, no record has the key \"99\", so the last one (key \"30\") is used"},
      {"an existing file replaced under its own name",
       [](const TempDir& b) { write_file(b / "display/20sec.clr", "old\r\n"); }, 0,
       "goes to ./display/20sec.clr (replacing the file there)"},
      {"no door file", [](const TempDir& b) { std::filesystem::remove(b / "SFDOORS.DAT"); }, 1,
       "cause:         SFDOORS.DAT is not in the board directory"},
      {"a door file of 33 lines",
       [](const TempDir& b) {
         std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
         lines.resize(33);
         write_file(b / "SFDOORS.DAT", join_lines(lines));
       },
       1, "cause:         SFDOORS.DAT ends after line 33; the door reads 34 lines"},
      {"no configuration", [](const TempDir& b) { std::filesystem::remove(b / "vantrell.cfg"); }, 1,
       "cause:         VANTRELL.CFG is not in the board directory"},
      {"a configuration of two lines", [](const TempDir& b) { set_config(b, {"Mara", "Lantern"}); },
       1, "cause:         vantrell.cfg ends after line 2; the door reads 3 lines before the level records"},
      {"the header alone", [](const TempDir& b) { set_config(b, {"Mara", "Lantern", "DISPLAY\\"}); },
       1, "cause:         vantrell.cfg: no level records after the three header lines"},
      {"an empty record before the match",
       [](const TempDir& b) { set_config(b, {"Mara", "Lantern", "DISPLAY\\", kLevel10, "", kLevel20}); },
       1, "cause:         vantrell.cfg line 5: an empty level record"},
      {"a short record",
       [](const TempDir& b) {
         set_config(b, {"Mara", "Lantern", "DISPLAY\\", kLevel10,
                        field("20") + field("Regular Member") + field("25") + field("60")});
       },
       1, "cause:         vantrell.cfg line 5 field 5: the level record has no bytes left"},
      {"uploads out of range", [](const TempDir& b) { set_door_line(b, 12, "40000"); }, 1,
       "cause:         SFDOORS.DAT line 12 (uploads) \"40000\": numeric value: outside -32768..32767"},
      {"downloads out of range", [](const TempDir& b) { set_door_line(b, 13, "-32769"); }, 1,
       "cause:         SFDOORS.DAT line 13 (downloads) \"-32769\": numeric value"},
      {"a refused colour file name", [](const TempDir& b) { set_door_line(b, 11, "ABCDEF"); }, 1,
       "cause:         colour file \"DISPLAY\\ABCDEFsec.clr\" (vantrell.cfg line 3 \"DISPLAY\\\", "
       "SFDOORS.DAT line 11 \"ABCDEF\", \"sec.clr\"): display file name"},
      {"the colour file's directory missing",
       [](const TempDir& b) {
         set_config(b, {"Mara", "Lantern", "NOWHERE\\", kLevel10, kLevel20, kLevel30});
       },
       1, "display file directory \"NOWHERE\" not found in \".\""},
      {"the level names a subdirectory",
       [](const TempDir& b) {
         std::filesystem::create_directory(b / "display/SUB");
         set_door_line(b, 11, "SUB\\20");
       },
       1, "security level \"SUB\\20\" holds a directory separator"},
      {"the plain file's directory missing", [](const TempDir& b) { set_door_line(b, 9, "NOWHERE\\"); },
       1, "cause:         plain file \"NOWHERE\\sec.bbs\" (SFDOORS.DAT line 9 \"NOWHERE\\\", "
          "\"sec.bbs\"): display file directory \"NOWHERE\" not found"},
      {"a directory where the colour file goes",
       [](const TempDir& b) { std::filesystem::create_directory(b / "display/20SEC.CLR"); }, 1,
       "./display/20SEC.CLR is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.setup(board);
    const auto before = snapshot(board.path());
    const ProgramRun check = run_config(board.path(), {"check"});
    EXPECT_EQ(before, snapshot(board.path())) << "check wrote something";
    EXPECT_EQ(c.status, check.Status) << check.Out << check.Err;
    EXPECT_NE(std::string::npos, check.Out.find(c.says)) << check.Out;
    EXPECT_EQ(c.status, run_door(board.path()).Status) << "the door disagrees";
  }
}

TEST(ConfigTool, CheckTakesTheBoardDirectory) {
  TempDir board(false);
  install_example(board);
  const ProgramRun check = run_config("/", {"check", board.path()});
  EXPECT_EQ(0, check.Status) << check.Out << check.Err;
  EXPECT_EQ(2, run_config("/", {"check", board / "missing"}).Status);
}

// check names the codes the files would carry, just before the verdict.
TEST(ConfigTool, CheckSaysWhichDisplayCodes) {
  const std::string classic =
      "display codes: classic (0x10 0x05 0x02 0x03, 0x19, 0x11, 0x06, 0x0F, 0x13, 0x0A, 0x17, "
      "0x0B, 0x18, 0x10)";
  const std::string pcboard =
      "display codes: pcboard (@CLS@ @SECURITY@ @MINLEFT@ @CITY@ @LASTDATEON@ @UPFILES@ "
      "@DLFILES@ @PAUSE@); nothing for the first call; kilobytes uploaded and downloaded: "
      "SFDOORS.DAT line 29 \"37\" and line 30 \"9\" as read";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {{"check"}, 0, classic},
      {{"check", "--codes", "classic"}, 0, classic},
      {{"check", ".", "--codes=synchronet"}, 0,
       "display codes: synchronet (@CLS@ @SEC@ @MINLEFT@ @FROM@ @FIRSTDATEON@ @LASTDATEON@ @UPS@ "
       "@UPK@ @DOWNS@ @DOWNK@ @PAUSE@)"},
      {{"check", ".", "--codes", "pcboard"}, 0, pcboard},
      // --native reads no further than line 13 but for the lines a code set writes.
      {{"check", "--native", "--codes", "pcboard"}, 0, pcboard},
      {{"check", "--codes", "PCBoard"}, 2, ""},
      {{"check", "--codes"}, 2, ""},
      {{"check", "--codes", "classic", "--codes", "classic"}, 2, ""},
  };
  for (const Case& c : cases) {
    std::string why;
    for (const std::string& arg : c.args) why += arg + " ";
    SCOPED_TRACE(why);
    TempDir board(false);
    install_example(board);
    const ProgramRun check = run_config(board.path(), c.args);
    EXPECT_EQ(c.status, check.Status) << check.Out << check.Err;
    if (c.status == 2) {
      EXPECT_EQ("", check.Out);
      EXPECT_NE(std::string::npos, check.Err.find("Usage:")) << check.Err;
      continue;
    }
    EXPECT_NE(std::string::npos, check.Out.find("\n" + c.line + "\nverdict: ")) << check.Out;
  }
}

TEST(ConfigTool, HelpVersionAndUsage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err_starts;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vantrell-config build", ""},
      {{"--version"}, 0, "vantrell-config (vantrell) 1.", ""},
      {{}, 2, "", "vantrell-config: a command is needed\nUsage:"},
      {{"frobnicate"}, 2, "", "vantrell-config: unknown command \"frobnicate\""},
      {{"build"}, 2, "", "vantrell-config: build needs the text form to read"},
      {{"show", "a", "b"}, 2, "", "vantrell-config: show takes at most one file"},
  };
  TempDir dir(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
    const ProgramRun run = run_config(dir.path(), c.args);
    EXPECT_EQ(c.status, run.Status);
    EXPECT_EQ(0u, run.Out.find(c.out_starts)) << run.Out;
    EXPECT_EQ(0u, run.Err.find(c.err_starts)) << run.Err;
  }
}

}  // namespace
