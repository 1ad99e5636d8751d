#pragma once
// Reads a whole file for the persistence code: no result (and the reason) for a missing,
// unreadable or non-regular file, never an exception.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                  std::string& error);

}  // namespace game
