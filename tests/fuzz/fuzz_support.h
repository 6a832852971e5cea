#ifndef VANTRELL_TESTS_FUZZ_FUZZ_SUPPORT_H_
#define VANTRELL_TESTS_FUZZ_FUZZ_SUPPORT_H_

// What the fuzz targets share: a fault that stops the run, a scratch
// directory that the readers find their files in, and text sources in memory.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "input/text_reader.h"

// Stops the fuzzer with a finding when a property does not hold. libFuzzer
// keeps the input that did it.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// Makes the fuzzer's paths on the command line absolute: libFuzzer reads its
// arguments once LLVMFuzzerInitialize returns, and the targets change the
// working directory there. Inputs, corpus directories and the flags that name
// files are taken from the directory the fuzzer started in; so are the inputs
// a finding is kept in, unless the command line says where. (The program's
// own name must stay as it is: start it by an absolute path to merge.)
inline void make_paths_absolute(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const std::string start = std::filesystem::current_path().string() + "/";
  auto absolute = [&start](const std::string& path) {
    return path.empty() || path[0] == '/' ? path : start + path;
  };
  static const std::string kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=",
                                           "-dict=", "-merge_control_file=", "-features_dir="};
  bool artifacts_placed = false;
  arguments.push_back((*argv)[0]);
  for (int i = 1; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    if (argument.empty() || argument[0] != '-') {
      argument = absolute(argument);
    } else {
      for (const std::string& flag : kPathFlags) {
        if (argument.rfind(flag, 0) != 0) continue;
        argument = flag + absolute(argument.substr(flag.size()));
        artifacts_placed |= flag == kPathFlags[0] || flag == kPathFlags[1];
      }
    }
    arguments.push_back(argument);
  }
  if (!artifacts_placed) arguments.push_back("-artifact_prefix=" + start);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
}

// Makes a fresh directory under $TMPDIR (else /dev/shm, in memory, else
// /tmp), makes it the working directory and removes it when the process ends
// normally. The readers find "sfdoors.dat" and "vantrell.cfg" there; nothing
// outside it is written. The command line's paths are made absolute first.
inline void enter_scratch_directory(int* argc, char*** argv) {
  make_paths_absolute(argc, argv);
  static std::string path;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = tmpdir && *tmpdir ? tmpdir
                           : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                       : "/tmp";
  std::string pattern = base + "/vantrell-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) require(false, "a scratch directory can be made");
  path = pattern;
  std::filesystem::current_path(path);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  });
}

// Puts `bytes` in the file `name` in the working directory, as its whole
// content. Each file stays open from its first call on and is written over
// and cut to length (opening, emptying and closing it cost more than most
// executions), and left alone when it already holds these bytes.
inline void put_file(const std::string& name, std::string_view bytes) {
  struct KeptFile {
    std::string Name;
    int Descriptor;
    std::string Bytes;
  };
  static std::vector<KeptFile> kept;
  KeptFile* file = nullptr;
  for (KeptFile& each : kept)
    if (each.Name == name) file = &each;
  if (file == nullptr) {
    const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(descriptor >= 0, "a scratch file can be created");
    kept.push_back({name, descriptor, std::string()});
    file = &kept.back();
  } else if (file->Bytes == bytes) {
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::pwrite(file->Descriptor, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
    require(wrote > 0, "a scratch file can be written");
    done += static_cast<std::size_t>(wrote);
  }
  require(::ftruncate(file->Descriptor, static_cast<off_t>(bytes.size())) == 0,
          "a scratch file can be cut");
  file->Bytes.assign(bytes);
}

// A text source reading `bytes` from an anonymous file in memory. One such
// file serves every execution (creating and freeing one costs more than most
// executions), so only one source made here may be open at a time.
inline TextSource memory_source(std::string_view bytes) {
  static const int file = ::memfd_create("vantrell-fuzz", MFD_CLOEXEC);
  require(file >= 0, "memfd_create works");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::pwrite(file, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
    require(wrote > 0, "the memory file takes the bytes");
    done += static_cast<std::size_t>(wrote);
  }
  require(::ftruncate(file, static_cast<off_t>(bytes.size())) == 0, "the memory file is cut");
  TextSource source;
  source.Name = "memory";
  source.Descriptor = ::dup(file);  // the reader closes its own descriptor
  require(source.Descriptor >= 0, "the memory file has another descriptor");
  require(::lseek(source.Descriptor, 0, SEEK_SET) == 0, "the memory file rewinds");
  return source;
}

#endif
