/*
 * Gives the command line tools their common input, output and ending. run_tool wraps a tool's body
 * and turns what it throws into text and an exit status, so the body reports a failure by
 * throwing. read_whole_file is one source of such throws, and their messages leave through
 * print_message and then print_to.
 */
#include "tool_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "base/control_bytes.h"
#include "tool_failure.h"

void print_to(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void print_message(const std::string& program, const std::string& message) {
  std::string text;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = message.find('\n', start);
    // At the last line `end` is npos, and npos - start is still no less than what is left, so
    // substr takes the rest.
    text += program + ": " + message.substr(start, end - start) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  print_to(stderr, text);
}

std::string read_whole_file(const std::string& path) {
  if (path == "-") {
    std::string bytes;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
      bytes.append(buffer, got);
    if (std::ferror(stdin)) throw ToolFailure("cannot read the standard input: " +
                                              std::string(std::strerror(errno)));
    return bytes;
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    throw ToolFailure(path + ": cannot open: it is a directory");
  // The door's own open: the system's words for a failure, and no wait on a
  // FIFO or a device.
  const FileHandle file = open_input_file(path);
  std::string bytes;
  char buffer[65536];
  std::ptrdiff_t got;
  while ((got = read_file_block(file, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  // Kept before close_file, which may set errno itself.
  const int error = errno;
  close_file(file);
  if (got < 0) throw ToolFailure(path + ": cannot read: " + std::strerror(error));
  return bytes;
}

int run_tool(const char* program, const char* usage, const char* help,
             const std::function<int()>& body) {
  try {
    return body();
  } catch (const HelpAsked&) {
    print_to(stdout, std::string(usage) + "\n" + help);
    return 0;
  } catch (const UsageError& error) {
    // Flushed first, so that output already written comes before the message when both streams go
    // to the same place.
    std::fflush(stdout);
    print_message(program, escape_control_bytes(error.what()));
    print_to(stderr, usage);
    return 2;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    print_message(program, error.what());
    return 1;
  }
}
