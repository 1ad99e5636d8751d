#pragma once
// The folder the game writes to, and crash-safe whole-file writes.
//
// Everything the game writes lives in <data>/Tollmere/Brannok/, where <data> is the folder set
// by SetDataRoot (the runner's --data-dir), else $BRANNOK_DATA_DIR, else $XDG_DATA_HOME, else
// ~/.local/share.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  // Overrides the per-user data folder (an empty path restores the default lookup).
  static void SetDataRoot(const std::filesystem::path& root);
  static std::filesystem::path DataRoot();
  // <data>/Tollmere/Brannok, created on demand by the writers below.
  static std::filesystem::path GameFolder();

  static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);
  static std::optional<std::string> ReadText(const std::filesystem::path& path);

  // Writes to a temporary file of its own in the same folder ("<name>.tmp.XXXXXX", so writers in
  // several processes never share one), flushes and syncs it, renames it over `path` and syncs
  // the folder: an interrupted write leaves the old file whole, and of two writers racing the
  // last rename wins with a whole file. Temporary files of `path` an hour old, left by a killed
  // process, are removed. Creates missing folders. Returns false (and logs nothing) on failure;
  // `error` gets the reason.
  static bool WriteAtomic(const std::filesystem::path& path, const void* data, size_t size,
                          std::string* error = nullptr);
  static bool WriteAtomic(const std::filesystem::path& path, std::string_view text,
                          std::string* error = nullptr) {
    return WriteAtomic(path, text.data(), text.size(), error);
  }

  // Moves a file the game rejected out of the way as "<name>.bad.N", N one more than the highest
  // kept so far, never replacing an earlier one; only the newest KEPT_REJECTED are kept (a plain
  // "<name>.bad" of an older version is left alone). `movedTo` gets the new name.
  static bool MoveAside(const std::filesystem::path& path,
                        std::filesystem::path* movedTo = nullptr);
  static constexpr int KEPT_REJECTED = 5;
};

}  // namespace engine
