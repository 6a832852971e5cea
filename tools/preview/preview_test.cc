/*
 * Checks the preview from two sides. read_host_values, expand_codes_for_screen and screens_html
 * are called directly, while the Preview tests run the built program in a temporary directory and
 * compare its exit status, standard output and standard error. Tests that need real display files
 * first run the door there, so a change to the door's screens can fail them too. A caller's door
 * file and configuration must be in place before that run, because the door works from them.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code_set_runs.h"
#include "example_board.h"
#include "host_values_file.h"
#include "screen_html.h"
#include "example_board.h"
#include "test_support.h"
#include "tool_failure.h"

namespace {

// The text mixes CR LF and LF ends, a comment, an empty line, a name in mixed case and blanks
// around a value.
TEST(ReadHostValues, PutsTheGivenValuesIn) {
  const HostValues values = read_host_values(
      "# a caller from far away\r\n"
      "Home Town:   Caf\xC3\xA9 Town  \r\n"
      "\n"
      "kb downloaded: 9999\n",
      "values.txt", sample_host_values());
  // Starts from the same samples, so a change to a code the text does not name fails the
  // comparison.
  HostValues expected = sample_host_values();
  expected[0x06] = "Caf\xC3\xA9 Town";
  expected[0x18] = "9999";
  EXPECT_EQ(expected, values);
}

TEST(ReadHostValues, RefusesWithFileAndLine) {
  struct Case {
    const char* why;
    std::string text;
    std::string message;
  };
  // The first case has its fault after an empty line, which shows that skipped lines are counted.
  // The repeat differs in letter case only, and the last value is the euro sign, valid UTF-8 that
  // code page 437 lacks.
  const Case cases[] = {
      {"no colon", "\nhome town HERE\n", "values.txt:2: expected \"name: value\""},
      {"unknown name", "town: HERE\n", "values.txt:1: unknown name \"town\""},
      {"given twice", "last call: 1\nLast Call: 2\n", "values.txt:2: \"last call\" is given twice"},
      {"no code page 437 form", "home town: \xE2\x82\xAC\n",
       "values.txt:1: \"\xE2\x82\xAC\" has no code page 437 form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      read_host_values(c.text, "values.txt", {});
      // Reached only when nothing was thrown. It does not end the test, so the other cases still
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const ToolFailure& failure) {
      // find() giving 0 asks for a message that starts this way; the end of it may change freely.
      EXPECT_EQ(0u, std::string(failure.what()).find(c.message)) << failure.what();
    }
  }
}

// The @-codes the door writes, filled with the values of the one-byte codes
// at their places; nothing else is touched.
TEST(ExpandCodesForScreen, FillsTheSetsAtCodes) {
  struct Case {
    const char* why;
    DisplayCodes codes;
    std::string file;
    std::string shown;
  };
  // Where a value follows an escape, the literal is split, as in "\x82" "45": a hex escape takes
  // in all hex digits after it. 0xB3 is the vertical box line, E2 94 82 in UTF-8. In "@@CITY
  // @NAME@" the bytes at the second "@" are "@CITY ", which differ from "@CITY@" in the last byte,
  // so they pass unchanged.
  const Case cases[] = {
      {"classic: the one-byte codes", DisplayCodes::kClassic, "\x11 Minutes\r\n", "45 Minutes\r\n"},
      {"synchronet", DisplayCodes::kSynchronet,
       "\xB3@MINLEFT@ @FROM@ @FIRSTDATEON@ @LASTDATEON@ @SEC@\xB3",
       "\xE2\x94\x82" "45 HARBOR FALLS, ME 03-14-25 12-21-26 20\xE2\x94\x82"},
      {"synchronet counts", DisplayCodes::kSynchronet, "@UPS@ Files, @UPK@ KB @DOWNS@/@DOWNK@",
       "3 Files, 120 KB 7/860"},
      {"pcboard", DisplayCodes::kPcboard, "@MINLEFT@ @CITY@ @LASTDATEON@ @SECURITY@",
       "45 HARBOR FALLS, ME 12-21-26 20"},
      {"pcboard counts: the kilobytes are door lines, not codes", DisplayCodes::kPcboard,
       "@UPFILES@ Files, 37 KB @DLFILES@", "3 Files, 37 KB 7"},
      {"pcboard names in any case", DisplayCodes::kPcboard, "@city@ @MinLeft@", "HARBOR FALLS, ME 45"},
      {"synchronet names as written only", DisplayCodes::kSynchronet, "@from@", "@from@"},
      {"screen controls show nothing", DisplayCodes::kSynchronet, "@CLS@\r\nA\x1b[0m @PAUSE@\r\n",
       "\r\nA\x1b[0m \r\n"},
      {"another set's codes stay", DisplayCodes::kPcboard, "@FROM@ @UPK@ @SEC@", "@FROM@ @UPK@ @SEC@"},
      {"one-byte codes stay under @-codes", DisplayCodes::kSynchronet, "\x11 \x0A @",
       "\x11 \x0A @"},
      {"an unclosed or unknown code", DisplayCodes::kPcboard, "@@CITY @NAME@ a@b.c @",
       "@@CITY @NAME@ a@b.c @"},
      {"wwiv", DisplayCodes::kWwiv, "|[2J|@% |@C |@f |@L |@S |@U/|@K |@D/|@k|@!",
       "45 HARBOR FALLS, ME 03-14-25 12-21-26 20 3/120 7/860"},
      {"wwiv codes as written only", DisplayCodes::kWwiv, "|@c |@s |[2j |@ |", "|@c |@s |[2j |@ |"},
      {"mystic", DisplayCodes::kMystic, "|CL|TL |UC |FO |LO |SL |FU/|FK |DL/|DK|PA",
       "45 HARBOR FALLS, ME 03-14-25 12-21-26 20 3/120 7/860"},
      {"mystic codes as written only", DisplayCodes::kMystic, "|tl |Uc |@% @FROM@ \x11",
       "|tl |Uc |@% @FROM@ \x11"},
      {"values: the file holds the values", DisplayCodes::kValues,
       "\x1b[2J\x1b[H\r\n45 @FROM@ |UC \x11", "\x1b[2J\x1b[H\r\n45 @FROM@ |UC \x11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // visible() is applied to both sides, so that a failure prints the control bytes in readable
    // form.
    EXPECT_EQ(visible(c.shown),
              visible(expand_codes_for_screen(c.file, c.codes, sample_host_values())));
  }
}

TEST(ScreensHtml, ColoursRunsAndEscapesText) {
  // Bold green, then default on blue; the rows below stay blank.
  const Screen screen = render_screen("\x1b[1;32mA<&\x1b[0;44m\"B'", 4, 8);
  // The screen has 4 rows of 8 columns. Bold with colour 2 becomes class f10 (2 + 8); the reset
  // goes back to f7, and 44 sets background b1. Two runs of three characters leave two blank cells
  // in the first row, and the three blank rows below it are not in the page.
  const std::string page = screens_html({{"<x>.CLR", screen}});
  EXPECT_NE(std::string::npos, page.find("<title>&lt;x&gt;.CLR</title>")) << page;
  EXPECT_NE(std::string::npos,
            page.find("<h2>&lt;x&gt;.CLR</h2>\n<pre><span class=\"f10 b0\">A&lt;&amp;</span>"
                      "<span class=\"f7 b1\">&quot;B&#39;</span><span class=\"f7 b0\">  </span>"
                      "</pre>\n"))
      << page;
  // The stylesheet must define the classes that the spans use.
  EXPECT_NE(std::string::npos, page.find(".f10{color:#55FF55}")) << page;
  EXPECT_NE(std::string::npos, page.find(".b1{background:#0000AA}")) << page;
}

// `directory` is the program's working directory: relative arguments, and the board when --board
// is not given, are looked up there.
ProgramRun run_preview(const std::string& directory, const std::vector<std::string>& args) {
  return run_program(VANTRELL_PREVIEW_BINARY, args, directory);
}

// The example's door file with the level and counts of lines 11 to 13.
void set_caller(const TempDir& board, const std::string& level, const std::string& uploads,
                const std::string& downloads) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(10) = level;
  lines.at(11) = uploads;
  lines.at(12) = downloads;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// The example board's colour file, written by the door, then previewed.
TEST(Preview, ShowsTheDoorsColourFile) {
  TempDir board(false);
  for (const char* name : {"SFDOORS.DAT", "vantrell.cfg"})
    write_file(board / name, read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name).value());
  std::filesystem::create_directory(board / "display");
  // ASSERT, because without the door's files the checks below have nothing to look at.
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  // The value holds "&", "<" and ">" to show that the terminal output keeps them and the page
  // escapes them.
  write_file(board / "values.txt", "home town: SMITH & SONS <MILL>\n");

  const ProgramRun shown =
      run_preview(board.path(), {"display/20SEC.CLR", "--values", "values.txt"});
  EXPECT_EQ(0, shown.Status);
  // Box characters in UTF-8, sequences as they are, the value in place of 0x06.
  EXPECT_NE(std::string::npos,
            shown.Out.find("\r\n\x1b[34m\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80"));
  // The label is followed by a blank and ESC[D, one step back, so the value begins on the cell of
  // that blank.
  EXPECT_NE(std::string::npos, shown.Out.find("\r\n\x1b[24C\x1b[32mYour Home Town Is In   : "
                                              "\x1b[36m \x1b[DSMITH & SONS <MILL>\r\n"))
      << visible(shown.Out);

  EXPECT_EQ(0, run_preview(board.path(), {"display/20SEC.CLR", "--values", "values.txt", "--html",
                                          "screen.html"})
                   .Status);
  // A page that was not written turns into the text "missing", which fails the searches below and
  // appears in their output.
  const std::string page = read_file(board / "screen.html").value_or("missing");
  // Row 12: 24 blank cells, the label in bright green, the value in bright
  // cyan on the cell the cursor stepped back to.
  EXPECT_NE(std::string::npos,
            page.find("\n<span class=\"f7 b0\">" + std::string(24, ' ') +
                      "</span><span class=\"f10 b0\">Your Home Town Is In   : </span>"
                      "<span class=\"f11 b0\">SMITH &amp; SONS &lt;MILL&gt;</span>"))
      << page;
}

// A caller of level 50 with 3 uploads and 27 downloads: the plain file shows
// the board's level and counts beside the ratio the door worked out (1 to 9),
// and the note names the samples.
TEST(Preview, ShowsThisBoardsCaller) {
  TempDir board(false);
  install_example(board);
  // Must come before the door's run, because the ratio in the file is worked out then: 27
  // downloads to 3 uploads is 1 to 9.
  set_caller(board, "50", "3", "27");
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  const std::string samples_note =
      "Samples: minutes left, home town, first and last call, KB up and down\r\n";
  // 50, 3 and 27 come from the door file; 45 minutes, 120 KB and 860 KB are samples.
  const std::string shown_rows[] = {
      "Your Security Level    : 50\r\n",
      "Minutes Left This Call : 45 Minutes\r\n",
      "You've Uploaded        : 3 Files,  120 KB\r\n",
      "You've Downloaded      : 27 Files, 860 KB\r\n",
      "Your Up/Dn Ratio is    : 1 Uplds to 9 Dnlds\r\n",
  };
  // The same file is shown from inside the board directory and from "/" with --board; both runs
  // must give the same values and note.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"display/SEC.BBS"},
        std::vector<std::string>{board / "display/SEC.BBS", "--board", board.path()}}) {
    SCOPED_TRACE(args.size() == 1 ? "in the board directory" : "with --board");
    const ProgramRun shown = run_preview(args.size() == 1 ? board.path() : "/", args);
    EXPECT_EQ(0, shown.Status) << shown.Err;
    // No message also means that no line was found too wide.
    EXPECT_EQ("", shown.Err);
    // The second CR LF is the display file's own first line, which is empty on the screen.
    EXPECT_EQ(0u, shown.Out.find(samples_note + "\r\n")) << visible(shown.Out);
    for (const std::string& row : shown_rows)
      EXPECT_NE(std::string::npos, shown.Out.find(row)) << row << visible(shown.Out);
  }

  // Values given are no samples; they win over the door file's.
  write_file(board / "values.txt", "home town: SALT HOLLOW\nfiles uploaded: 8\n");
  const ProgramRun given =
      run_preview(board.path(), {"display/SEC.BBS", "--values", "values.txt"});
  // The home town is no longer named as a sample. The uploads were none before either, since the
  // door file gave them.
  EXPECT_EQ(0u, given.Out.find("Samples: minutes left, first and last call, KB up and down\r\n"))
      << visible(given.Out);
  // 8 from the values file wins over 3 from the door file; the KB beside it is still the sample.
  EXPECT_NE(std::string::npos, given.Out.find("You've Uploaded        : 8 Files,  120 KB\r\n"));
  EXPECT_NE(std::string::npos, given.Out.find("Your Home Town Is In   : SALT HOLLOW\r\n"));

  // A values file saved as UTF-16 is refused as such.
  write_file(board / "values.txt", std::string("\xFF\xFEh\0o\0", 6));
  const ProgramRun utf16 =
      run_preview(board.path(), {"display/SEC.BBS", "--values", "values.txt"});
  EXPECT_EQ(1, utf16.Status);
  EXPECT_EQ(0u, utf16.Err.find("vantrell-preview: values.txt: the file is UTF-16 text "
                               "(little-endian; it starts with the byte order mark FF FE"))
      << utf16.Err;
  // Nothing is shown: the values file is checked before any output.
  EXPECT_EQ("", utf16.Out);

  // The page: the note, and only the samples in their own style.
  ASSERT_EQ(0, run_preview(board.path(), {"display/SEC.BBS", "--html", "page.html"}).Status);
  const std::string page = read_file(board / "page.html").value_or("missing");
  EXPECT_NE(std::string::npos,
            page.find("<p class=\"note\">Samples: minutes left, home town, first and last call, KB "
                      "up and down (shown slanted and underlined with dots; the host puts the "
                      "caller&#39;s own there)</p>"))
      << page;
  EXPECT_NE(std::string::npos, page.find(".sample{"));
  // The sample has a span of its own, and the text after it is back in the plain style.
  EXPECT_NE(std::string::npos,
            page.find("Minutes Left This Call : </span><span class=\"f7 b0 sample\">45</span>"
                      "<span class=\"f7 b0\"> Minutes"))
      << page;
  // The level came from the door file, so it stays in the same run as its label, without the
  // sample style.
  EXPECT_NE(std::string::npos, page.find("Your Security Level    : 50    ")) << page;
  EXPECT_NE(std::string::npos, page.find("You&#39;ve Uploaded        : 3 Files,  </span>"
                                         "<span class=\"f7 b0 sample\">120</span>"))
      << page;
}

// DOOR.SYS gives the caller's values as the door reads it, where the door
// options say it is.
TEST(Preview, ReadsDoorSysAsTheDoorDoes) {
  TempDir board(false);
  install_example(board);
  // Removed so that the values can come only from DOOR.SYS.
  std::filesystem::remove(board / "SFDOORS.DAT");
  std::filesystem::create_directory(board / "node");
  std::string door_sys;
  // Of the 52 lines only 15, 28 and 29 hold numbers: the level, the uploads and the downloads. The
  // rest is filler, and the lines end in LF alone.
  for (int line = 1; line <= 52; ++line)
    door_sys += (line == 15 ? "50" : line == 28 ? "3" : line == 29 ? "27" : "x") + std::string("\n");
  // The mixed case checks that the name is found in any letter case when --door-file names only
  // the directory.
  write_file(board / "node/Door.Sys", door_sys);
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {"--door-sys", "--door-file", "node"}, board.path())
                   .Status);
  // The first run names the directory, the second the file itself in the "=" form with the options
  // in the other order; both must find the same caller.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"node/SEC.BBS", "--door-sys", "--door-file", "node"},
        std::vector<std::string>{"node/SEC.BBS", "--door-file=node/Door.Sys", "--door-sys"}}) {
    SCOPED_TRACE(args[2]);
    const ProgramRun shown = run_preview(board.path(), args);
    EXPECT_EQ(0, shown.Status) << shown.Err;
    for (const char* row : {"Your Security Level    : 50\r\n", "You've Uploaded        : 3 Files",
                            "You've Downloaded      : 27 Files"})
      EXPECT_NE(std::string::npos, shown.Out.find(row)) << row << visible(shown.Out);
  }
  // Read as SFDOORS.DAT it would give the wrong lines: refused, as the door refuses it.
  const ProgramRun wrong = run_preview(board.path(), {"node/SEC.BBS", "--door-file", "node/Door.Sys"});
  // The path was named on the command line, so the failure ends the run instead of falling back to
  // samples.
  EXPECT_EQ(1, wrong.Status);
  EXPECT_NE(std::string::npos, wrong.Err.find("node/Door.Sys is a DOOR.SYS, which the door reads "
                                              "only with --door-sys"))
      << wrong.Err;
  EXPECT_EQ("", wrong.Out);
  // A door file named on the command line must be there.
  const ProgramRun missing = run_preview(board.path(), {"node/SEC.BBS", "--door-sys"});
  // Neither --door-file nor --board is given, so a current directory without DOOR.SYS is accepted
  // and all values are samples.
  EXPECT_EQ(0, missing.Status) << "the board directory only may hold one";
  EXPECT_EQ(0u, missing.Out.find("Samples: every value the host fills in (no DOOR.SYS in this "
                                 "directory)"));
  // The same lack of a door file fails here, because --door-file makes it required.
  EXPECT_EQ(1, run_preview(board.path(), {"node/SEC.BBS", "--door-file", "gone"}).Status);
  EXPECT_EQ("vantrell-preview: gone (--board) is no directory; the preview takes the caller's "
            "level and counts from the door file there\n",
            run_preview(board.path(), {"node/SEC.BBS", "--board", "gone"}).Err);
}

TEST(Preview, WithoutADoorFileEveryValueIsASample) {
  TempDir board(false);
  install_example(board);
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  // Run from "/", which takes the place of the board directory here and is expected to hold no
  // SFDOORS.DAT. The file's absolute path does not lead the preview to its board.
  const ProgramRun shown = run_preview("/", {board / "display/SEC.BBS"});
  EXPECT_EQ(0, shown.Status) << shown.Err;
  EXPECT_EQ(0u, shown.Out.find("Samples: every value the host fills in (no SFDOORS.DAT in this "
                               "directory)\r\n"))
      << visible(shown.Out);
  // 20 is the sample level.
  EXPECT_NE(std::string::npos, shown.Out.find("Your Security Level    : 20\r\n"));

  TempDir empty(false);
  const ProgramRun named = run_preview("/", {board / "display/SEC.BBS", "--board", empty.path()});
  EXPECT_EQ(1, named.Status);
  // The message gives the directory as the system resolves it, so the expected path is made
  // canonical; the temporary directory may lie behind a symbolic link.
  EXPECT_EQ("vantrell-preview: SFDOORS.DAT is not in the board directory " +
                std::filesystem::canonical(empty.path()).string() +
                " (looked for in any letter case); the preview takes the caller's level and "
                "counts from it\n",
            named.Err);
  EXPECT_EQ("", named.Out);
}

TEST(Preview, RefusesWhatIsNoDisplayFile) {
  struct Case {
    const char* why;
    std::string bytes;
    std::string message;
  };
  const std::string not_one = "; it is no display file (the door writes screens of CR LF lines, "
                              "a few kilobytes each)\n";
  // The first case gives its length, 8, because the string would otherwise end at the first NUL.
  // It and the long case both hold a CR LF, so only the check they are meant for can refuse them.
  // 70000 characters and CR LF make 70002 bytes, above the limit of 65536.
  const Case cases[] = {
      {"NUL bytes", std::string("\x7F" "ELF\0\0\r\n", 8), "THE.FILE holds 2 NUL bytes" + not_one},
      {"lines ended by LF alone", "one\ntwo\n", "THE.FILE ends its lines with a line feed alone" + not_one},
      {"no line end at all", "one line", "THE.FILE has no line ended by CR LF" + not_one},
      {"empty", "", "THE.FILE is empty" + not_one},
      {"far too long", std::string(70000, 'x') + "\r\n", "THE.FILE has 70002 bytes" + not_one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir(false);
    write_file(dir / "THE.FILE", c.bytes);
    const ProgramRun shown = run_preview(dir.path(), {"THE.FILE"});
    EXPECT_EQ(1, shown.Status);
    EXPECT_EQ("", shown.Out);
    // Compared whole, so any further line on standard error fails the test.
    EXPECT_EQ("vantrell-preview: " + c.message, shown.Err);
  }
}

// The door's other files: the message names the command that reads each.
TEST(Preview, NamesTheCommandForTheDoorsOtherFiles) {
  struct Case {
    const char* why;
    std::string name;
    std::string bytes;
    std::string message;
  };
  // The second case has the configuration's bytes under another name, so it is recognised by its
  // content. These messages also show that the kind is checked before the general refusal, whose
  // text would differ.
  const Case cases[] = {
      {"the configuration", "vantrell.cfg", example_file("vantrell.cfg"),
       "vantrell.cfg is the door's configuration, not a display file; vantrell-config show "
       "vantrell.cfg prints it, and vantrell-config check says what the door writes with it\n"},
      {"a configuration of another name", "old.cfg", example_file("vantrell.cfg"),
       "old.cfg is the door's configuration, not a display file"},
      {"the door file", "SFDOORS.DAT", example_file("SFDOORS.DAT"),
       "SFDOORS.DAT is the host's door file, not a display file; vantrell-preview --board DIR "
       "takes the caller's values from the one in DIR, and vantrell-config check reads it\n"},
      {"a board text", "BOARD.txt", example_file("BOARD.txt"),
       "BOARD.txt is a board text, not a display file; vantrell-config build BOARD.txt writes the "
       "configuration from it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir(false);
    write_file(dir / c.name, c.bytes);
    const ProgramRun shown = run_preview(dir.path(), {c.name});
    EXPECT_EQ(1, shown.Status);
    EXPECT_EQ("", shown.Out);
    // Only the start is compared, as the second case gives just the first part of its message.
    EXPECT_EQ(0u, shown.Err.find("vantrell-preview: " + c.message)) << shown.Err;
  }
}

// The door's line 8 with a description of 61 characters: 49 + 61 columns.
TEST(Preview, WarnsWhereALinePassesEightyColumns) {
  TempDir board(false);
  install_example(board);
  std::vector<std::string> config = split_lines(example_file("vantrell.cfg"));
  // The length byte 61 in the record below must change together with this length.
  const std::string description(61, 'd');
  // Each field of the record is its length byte and then its text: 2 and "20", 61 and the
  // description, 2 and "25", 2 and "60", 1 and "1", 1 and "3". The literals are split so that a
  // hex escape does not take in the digits after it.
  config.at(4) = "\x02" "20" + std::string(1, static_cast<char>(61)) + description + "\x02" "25\x02" "60\x01" "1\x01" "3";
  write_file(board / "vantrell.cfg", join_lines(config));
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  const ProgramRun shown = run_preview(board.path(), {"display/20SEC.CLR", "display/SEC.BBS"});
  // A wide line is a warning only, so the status stays 0.
  EXPECT_EQ(0, shown.Status);
  // 49 + 61 = 110 columns, 110 - 80 = 30 too many, and 80 - 49 = 31 characters that fit. Both
  // files hold the line, so the same text is expected twice, followed by the count of warnings.
  const std::string says = " line 8 is 110 columns wide, 30 more than the caller's 80-column "
                           "screen, so it wraps there; it holds the description (61 characters), "
                           "and at most 31 characters fit there\n";
  EXPECT_EQ("vantrell-preview: warning: display/20SEC.CLR" + says +
                "vantrell-preview: warning: display/SEC.BBS" + says + "vantrell-preview: 2 warnings\n",
            shown.Err);
}

TEST(Preview, MessagesAndHelp) {
  TempDir dir(false);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err;
  };
  // The directory is empty, so the second case shows that --help is answered before a file is
  // opened, and "x --board" that arguments are checked first. The last case holds a line feed,
  // which must come out as \x0A: print_message would otherwise split the message into two lines.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vantrell-preview FILE...", ""},
      {{"display/20SEC.CLR", "--help"}, 0, "Usage: vantrell-preview FILE...", ""},
      {{"--version"}, 0, "vantrell-preview (vantrell) 1.", ""},
      {{"display/20SEC.CLR"}, 1, "",
       "vantrell-preview: display/20SEC.CLR: cannot open: No such file or directory\n"},
      {{}, 2, "", "vantrell-preview: a display file is needed\nUsage: vantrell-preview"},
      {{"x", "--board"}, 2, "", "vantrell-preview: --board needs a directory\nUsage:"},
      {{"x", "--bo\nard"}, 2, "", "vantrell-preview: unknown option \"--bo\\x0Aard\"\nUsage:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    const ProgramRun run = run_preview(dir.path(), c.args);
    EXPECT_EQ(c.status, run.Status);
    // Both texts are compared as prefixes; an empty one matches any output.
    EXPECT_EQ(0u, run.Out.find(c.out_starts)) << run.Out;
    EXPECT_EQ(0u, run.Err.find(c.err)) << run.Err;
  }
}

// The plain file written under --codes synchronet, previewed with the same
// --codes: the values in place of the @-codes; a wrong name is a usage error.
TEST(Preview, FillsAtCodesWithCodes) {
  TempDir board(false);
  install_example(board);
  ASSERT_EQ(0, run_with_codes(board.path(), DisplayCodes::kSynchronet).Status);
  // A count that is neither the sample nor the door file's, so it can come only from this file.
  write_file(board / "values.txt", "files uploaded: 11\n");
  const ProgramRun shown =
      run_preview(board.path(), {"display/SEC.BBS", "--codes",
                                 "synchronet", "--values", "values.txt"});
  EXPECT_EQ(0, shown.Status);
  // The note names the samples; then @CLS@ shows nothing, its line empty.
  EXPECT_EQ(0u, shown.Out.find("Samples: minutes left, home town, first and last call, KB up and "
                               "down\r\n\r\n\xE2\x94\x8C"))
      << visible(shown.Out);
  EXPECT_NE(std::string::npos, shown.Out.find("Minutes Left This Call : 45 Minutes\r\n"));
  EXPECT_NE(std::string::npos, shown.Out.find("You've Uploaded        : 11 Files,  120 KB\r\n"))
      << visible(shown.Out);
  // No "@" is left, so the file's @-codes have all been filled in or shown as nothing.
  EXPECT_EQ(std::string::npos, shown.Out.find('@')) << visible(shown.Out);
  // Names of code sets must match in letter case, unlike the names in a values file; another
  // spelling is a usage error, status 2.
  EXPECT_EQ(2, run_preview(board.path(), {"display/SEC.BBS", "--codes",
                                          "Synchronet"})
                   .Status);
}

// Under --codes values the door wrote the caller's values: the preview fills
// nothing in and names no sample.
TEST(Preview, ValuesAreNoSamples) {
  TempDir board(false);
  install_example(board);
  ASSERT_EQ(0, run_with_codes(board.path(), DisplayCodes::kValues).Status);
  const ProgramRun shown = run_preview(board.path(), {"display/SEC.BBS", "--codes=values"});
  EXPECT_EQ(0, shown.Status);
  // The output begins with the file's own empty line and the corner of its box, so no note stands
  // before it.
  EXPECT_EQ(0u, shown.Out.find("\r\n\xE2\x94\x8C")) << visible(shown.Out);
  // Example door lines 7, 29 and 30.
  EXPECT_NE(std::string::npos, shown.Out.find("Minutes Left This Call : N Minutes\r\n"));
  // 37 KB is the door file's value, where the sample would be 120.
  EXPECT_NE(std::string::npos, shown.Out.find("You've Uploaded        : 4 Files,  37 KB\r\n"))
      << visible(shown.Out);
}

}  // namespace
