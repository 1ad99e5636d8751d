/*
 * Gives either the bytes of a file or a reason in `error`, turning an exception from the engine's
 * read into such a reason.
 */
#include "game/persistence/ReadFile.h"

#include <exception>
#include <system_error>

#include "engine/core/Files.h"

namespace game {

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                  std::string& error) {
  std::error_code ec;
  // A missing file passes this test and gets its reason from the failed read below.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    error = "not a regular file: " + file.string();
    return std::nullopt;
  }
  try {
    auto bytes = engine::Files::ReadBytes(file);
    if (bytes) return bytes;
    error = "cannot read " + file.string();
  } catch (const std::exception& e) {
    error = "cannot read " + file.string() + ": " + e.what();
  }
  return std::nullopt;
}

}  // namespace game
