#pragma once
// A fresh, empty folder under the system's temporary folder for one test; removed with its
// contents when the object goes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  explicit TempFolder(std::string_view name) {
    static int serial = 0;
    _path = std::filesystem::temp_directory_path() /
            ("brannok-" + std::string(name) + "-" + std::to_string(::getpid()) + "-" +
             std::to_string(++serial));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(std::string_view name) const { return _path / name; }
  // Writes a file below the folder (creating its folders) and returns its path.
  std::filesystem::path Write(std::string_view relative, std::string_view text) const {
    std::filesystem::path p = _path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path _path;
};

}  // namespace testing_support
