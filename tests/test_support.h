#ifndef VANTRELL_TESTS_TEST_SUPPORT_H_
#define VANTRELL_TESTS_TEST_SUPPORT_H_

#include <optional>
#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the object goes. With `enter`, the process works in it meanwhile and
// returns to the old working directory afterwards.
class TempDir {
 public:
  explicit TempDir(bool enter = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// Whole files as byte strings, binary throughout. write_file creates missing
// parent directories.
void write_file(const std::string& path, const std::string& bytes);
std::optional<std::string> read_file(const std::string& path);

// Shows a byte string with control bytes and bytes above 0x7E as \xNN, for
// failure messages.
std::string visible(const std::string& bytes);

#endif
