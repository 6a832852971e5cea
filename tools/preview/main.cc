// vantrell-preview: shows a display file as a caller would see it.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host_values_file.h"
#include "replace_file.h"
#include "screen/screen.h"
#include "screen_html.h"
#include "tool_failure.h"
#include "tool_io.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kMinimumRows = 25;
constexpr int kColumns = 80;

const char kUsage[] =
    "Usage: vantrell-preview FILE... [--values FILE] [--codes NAME] [--html OUT.html]\n"
    "       vantrell-preview --help | --version\n";

const char kHelp[] =
    "Shows display files as a caller would see them: the host's display codes\n"
    "filled in with sample values, code page 437 shown as UTF-8, the ANSI\n"
    "sequences passed to the terminal.\n"
    "\n"
    "  --values FILE  take the values of the display codes from FILE\n"
    "                 (\"home town: HARBOR FALLS\", see vantrell-preview(1))\n"
    "  --codes NAME   the files carry the codes the door writes with --codes NAME:\n"
    "                 classic (the default: the one-byte codes), synchronet or\n"
    "                 pcboard (their @-codes, filled in with the same values)\n"
    "  --html OUT     write a standalone page of each 80-column screen instead,\n"
    "                 in the 16 colours of the PC palette\n";

// Tall enough that no line of the file scrolls off the top.
int rows_for(const std::string& utf8) {
  int rows = 1;
  for (char c : utf8)
    if (c == '\n') ++rows;
  return rows < kMinimumRows ? kMinimumRows : rows;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int preview(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string values_file;
  std::string html_file;
  std::optional<DisplayCodes> codes;
  auto take_codes = [&codes](const std::string& name) {
    if (codes) throw UsageError("--codes is given twice");
    codes = display_codes_named(name);
    if (!codes)
      throw UsageError("--codes \"" + name + "\": not one of classic, synchronet and pcboard");
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--codes=", 0) == 0) {
      take_codes(args[i].substr(8));
    } else if (args[i] == "--codes") {
      if (i + 1 == args.size()) throw UsageError("--codes needs a name");
      take_codes(args[++i]);
    } else if (args[i] == "--values" || args[i] == "--html") {
      if (i + 1 == args.size()) throw UsageError(args[i] + " needs a file name");
      (args[i] == "--values" ? values_file : html_file) = args[i + 1];
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option \"" + args[i] + "\"");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) throw UsageError("a display file is needed");

  HostValues values = sample_host_values();
  if (!values_file.empty())
    values = read_host_values(read_whole_file(values_file), values_file, values);

  std::vector<CaptionedScreen> screens;
  for (const std::string& file : files) {
    const std::string utf8 =
        expand_codes_for_screen(read_whole_file(file), codes.value_or(DisplayCodes::kClassic), values);
    if (html_file.empty()) {
      print_to(stdout, utf8);
    } else {
      screens.push_back({file_name_of(file), render_screen(utf8, rows_for(utf8), kColumns)});
    }
  }
  if (!html_file.empty()) replace_file(html_file, screens_html(screens), [](const std::string&) {});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      print_to(stdout, std::string(kUsage) + "\n" + kHelp);
      return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
      print_to(stdout, "vantrell-preview (vantrell) " VANTRELL_VERSION "\n");
      return 0;
    }
    return preview(args);
  } catch (const UsageError& error) {
    print_to(stderr, std::string("vantrell-preview: ") + error.what() + "\n" + kUsage);
    return kUsageError;
  } catch (const std::exception& error) {
    print_to(stderr, std::string("vantrell-preview: ") + error.what() + "\n");
    return 1;
  }
}
