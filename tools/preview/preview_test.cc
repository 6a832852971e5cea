#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
