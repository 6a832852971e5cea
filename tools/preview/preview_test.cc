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
#include "test_support.h"
#include "tool_failure.h"

namespace {

TEST(ReadHostValues, PutsTheGivenValuesIn) {
  const HostValues values = read_host_values(
      "# a caller from far away\r\n"
      "Home Town:   Caf\xC3\xA9 Town  \r\n"
      "\n"
      "kb downloaded: 9999\n",
      "values.txt", sample_host_values());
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
      ADD_FAILURE() << "accepted";
    } catch (const ToolFailure& failure) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(visible(c.shown),
              visible(expand_codes_for_screen(c.file, c.codes, sample_host_values())));
  }
}

TEST(ScreensHtml, ColoursRunsAndEscapesText) {
  // Bold green, then default on blue; the rows below stay blank.
  const Screen screen = render_screen("\x1b[1;32mA<&\x1b[0;44m\"B'", 4, 8);
  const std::string page = screens_html({{"<x>.CLR", screen}});
  EXPECT_NE(std::string::npos, page.find("<title>&lt;x&gt;.CLR</title>")) << page;
  EXPECT_NE(std::string::npos,
            page.find("<h2>&lt;x&gt;.CLR</h2>\n<pre><span class=\"f10 b0\">A&lt;&amp;</span>"
                      "<span class=\"f7 b1\">&quot;B&#39;</span><span class=\"f7 b0\">  </span>"
                      "</pre>\n"))
      << page;
  EXPECT_NE(std::string::npos, page.find(".f10{color:#55FF55}")) << page;
  EXPECT_NE(std::string::npos, page.find(".b1{background:#0000AA}")) << page;
}

struct ProgramRun {
  std::string Out;
  int Status = -1;
};

// Runs `argv` in `directory` and returns its standard output (its standard
// error goes to the test's).
ProgramRun run_program(const std::string& directory, std::vector<std::string> argv) {
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ProgramRun run;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out_pipe[0], buffer, sizeof buffer)) > 0;)
    run.Out.append(buffer, static_cast<std::size_t>(got));
  ::close(out_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The example board's colour file, written by the door, then previewed.
TEST(Preview, ShowsTheDoorsColourFile) {
  TempDir board(false);
  for (const char* name : {"SFDOORS.DAT", "vantrell.cfg"})
    write_file(board / name, read_file(std::string(VANTRELL_EXAMPLE_DIR) + "/" + name).value());
  std::filesystem::create_directory(board / "display");
  ASSERT_EQ(0, run_program(board.path(), {VANTRELL_BINARY}).Status);
  write_file(board / "values.txt", "home town: SMITH & SONS <MILL>\n");

  const ProgramRun shown = run_program(
      board.path(), {VANTRELL_PREVIEW_BINARY, "display/20SEC.CLR", "--values", "values.txt"});
  EXPECT_EQ(0, shown.Status);
  // Box characters in UTF-8, sequences as they are, the value in place of 0x06.
  EXPECT_NE(std::string::npos,
            shown.Out.find("\r\n\x1b[34m\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80"));
  EXPECT_NE(std::string::npos, shown.Out.find("\r\n\x1b[24C\x1b[32mYour Home Town Is In   : "
                                              "\x1b[36m \x1b[DSMITH & SONS <MILL>\r\n"))
      << visible(shown.Out);

  EXPECT_EQ(0, run_program(board.path(), {VANTRELL_PREVIEW_BINARY, "display/20SEC.CLR",
                                          "--values", "values.txt", "--html", "screen.html"})
                   .Status);
  const std::string page = read_file(board / "screen.html").value_or("missing");
  // Row 12: 24 blank cells, the label in bright green, the value in bright
  // cyan on the cell the cursor stepped back to.
  EXPECT_NE(std::string::npos,
            page.find("\n<span class=\"f7 b0\">" + std::string(24, ' ') +
                      "</span><span class=\"f10 b0\">Your Home Town Is In   : </span>"
                      "<span class=\"f11 b0\">SMITH &amp; SONS &lt;MILL&gt;</span>"))
      << page;
}

// The plain file written under --codes synchronet, previewed with the same
// --codes: the values in place of the @-codes; a wrong name is a usage error.
TEST(Preview, FillsAtCodesWithCodes) {
  TempDir board(false);
  install_example(board);
  ASSERT_EQ(0, run_with_codes(board.path(), DisplayCodes::kSynchronet).Status);
  write_file(board / "values.txt", "files uploaded: 11\n");
  const ProgramRun shown =
      run_program(board.path(), {VANTRELL_PREVIEW_BINARY, "display/SEC.BBS", "--codes",
                                 "synchronet", "--values", "values.txt"});
  EXPECT_EQ(0, shown.Status);
  EXPECT_EQ(0u, shown.Out.find("\r\n\xE2\x94\x8C")) << visible(shown.Out);  // @CLS@: nothing
  EXPECT_NE(std::string::npos, shown.Out.find("Minutes Left This Call : 45 Minutes\r\n"));
  EXPECT_NE(std::string::npos, shown.Out.find("You've Uploaded        : 11 Files,  120 KB\r\n"))
      << visible(shown.Out);
  EXPECT_EQ(std::string::npos, shown.Out.find('@')) << visible(shown.Out);
  EXPECT_EQ(2, run_program(board.path(), {VANTRELL_PREVIEW_BINARY, "display/SEC.BBS", "--codes",
                                          "Synchronet"})
                   .Status);
}

}  // namespace
