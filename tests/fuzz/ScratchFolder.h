#pragma once
// The folder a fuzz target of this process writes its files into: in memory (/dev/shm) where the
// machine has one, so that writing and syncing a file for every input costs no disk time, else
// the system's temporary folder. Named after the target and the process (parallel workers each
// have their own) and removed when the process exits normally; a crash leaves it to look at.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline std::filesystem::path ScratchFolder(std::string_view name) {
  namespace fs = std::filesystem;
  static fs::path folder;
  if (!folder.empty()) return folder;
  std::error_code ec;
  const fs::path memory = "/dev/shm";
  const fs::path base = fs::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
                            ? memory
                            : fs::temp_directory_path();
  folder = base / ("brannok-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  });
  return folder;
}

}  // namespace fuzz
