#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
fs::path& RootOverride() {
  static fs::path root;
  return root;
}
}  // namespace

void Files::SetDataRoot(const fs::path& root) {
  RootOverride() = root;
}

fs::path Files::DataRoot() {
  if (!RootOverride().empty()) return RootOverride();
  if (const char* d = std::getenv("BRANNOK_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share";
  return fs::current_path();
}

fs::path Files::GameFolder() {
  return DataRoot() / "Tollmere" / "Brannok";
}

namespace {
// Reads a whole regular file; nothing for folders, devices and unreadable files (reading a
// folder through a stream buffer throws, so it is never attempted).
template <class Container>
std::optional<Container> ReadWhole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Container data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace

std::optional<std::vector<uint8_t>> Files::ReadBytes(const fs::path& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> Files::ReadText(const fs::path& path) {
  return ReadWhole<std::string>(path);
}

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}
}  // namespace

bool Files::WriteAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
  std::error_code ec;
  fs::path folder = path.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + tmp.string());
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return Fail(error, "cannot write " + tmp.string());
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, "cannot sync " + tmp.string());
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return Fail(error, "cannot replace " + path.string());
  }
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::MoveAside(const fs::path& path) {
  fs::path bad = path;
  bad += ".bad";
  return ::rename(path.c_str(), bad.c_str()) == 0;
}

}  // namespace engine
