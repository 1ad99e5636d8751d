#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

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
bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

// Closes and removes a temporary file whose write failed; the failure's errno is returned, as
// the clean-up may change errno.
int Discard(int fd, const fs::path& tmp) {
  const int err = errno;
  if (fd >= 0) ::close(fd);
  ::unlink(tmp.c_str());
  return err;
}
}  // namespace

namespace {
// Removes the temporary files of writes to `path` that a killed process left behind: those an
// hour old (a write in progress is never that old).
void RemoveStaleTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp.";
  const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code timeError;
    if (it->last_write_time(timeError) < limit && !timeError) fs::remove(it->path(), timeError);
  }
}
}  // namespace

bool Files::WriteAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
  std::error_code ec;
  fs::path folder = path.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  std::string pattern = path.string() + ".tmp.XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path.string(), errno);
  const fs::path tmp = pattern;
  ::fchmod(fd, 0644);
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, "cannot write " + tmp.string(), Discard(fd, tmp));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return Fail(error, "cannot sync " + tmp.string(), Discard(fd, tmp));
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0) return Fail(error, "cannot close " + tmp.string(), Discard(-1, tmp));
  if (::rename(tmp.c_str(), path.c_str()) != 0)
    return Fail(error, "cannot replace " + path.string(), Discard(-1, tmp));
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  RemoveStaleTemporaries(path);
  return true;
}

namespace {
// The numbers N of the "<name>.bad.N" files beside `path`.
std::vector<long> RejectedNumbers(const fs::path& path) {
  std::vector<long> out;
  const std::string prefix = path.filename().string() + ".bad.";
  std::error_code ec;
  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    out.push_back(std::stol(digits));
  }
  return out;
}

fs::path RejectedName(const fs::path& path, long n) {
  fs::path p = path;
  p += ".bad." + std::to_string(n);
  return p;
}
}  // namespace

bool Files::MoveAside(const fs::path& path, fs::path* movedTo) {
  std::vector<long> numbers = RejectedNumbers(path);
  long next = numbers.empty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
  bool moved = false;
  fs::path target;
  // A hard link never replaces an existing name, so two processes cannot take the same number.
  for (int attempt = 0; attempt < 100 && !moved; ++attempt, ++next) {
    target = RejectedName(path, next);
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      moved = true;
    } else if (errno == EEXIST) {
      continue;
    } else if (errno == ENOENT) {
      return false;
    } else {
      // A file system without hard links: rename, having checked that the name is free.
      std::error_code ec;
      if (fs::exists(target, ec)) continue;
      if (::rename(path.c_str(), target.c_str()) != 0) return false;
      moved = true;
    }
  }
  if (!moved) return false;
  if (movedTo) *movedTo = target;
  numbers = RejectedNumbers(path);
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  for (size_t i = KEPT_REJECTED; i < numbers.size(); ++i) {
    std::error_code ec;
    fs::remove(RejectedName(path, numbers[i]), ec);
  }
  return true;
}

}  // namespace engine
