#ifndef VANTRELL_TESTS_TEST_FILES_H_
#define VANTRELL_TESTS_TEST_FILES_H_

// Whole files as byte strings, for the tests on every system.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

// Binary throughout. write_file creates missing parent directories.
inline void write_file(const std::string& path, const std::string& bytes) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Shows a byte string with control bytes and bytes above 0x7E as \xNN, for
// failure messages.
inline std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// Every entry under `directory`, by its path relative to it with "/" between
// components: a file's bytes, "<dir>", "<fifo>", or "-> " and a symbolic
// link's text (links are not followed). Two snapshots are equal when the tree
// holds the same entries with the same bytes.
inline std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().lexically_relative(directory).generic_string();
    if (entry.is_symlink()) {
      out[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      out[name] = "<dir>";
    } else if (entry.is_fifo()) {
      out[name] = "<fifo>";
    } else {
      out[name] = read_file(entry.path().string()).value_or("<unreadable>");
    }
  }
  return out;
}

#endif
