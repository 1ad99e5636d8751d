#pragma once
// The nodes the per-level set-up (SaveManager::LevelSetup) looks up by path in each level, so
// that a content check can ask for them before the level runs.

#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr const char* SETUP_CREDITS_FIRST = "03_General/Credits10";
inline constexpr const char* SETUP_CREDITS_SECOND = "03_General/Credits11";
inline constexpr const char* SETUP_LEVEL_END = "03_General/Level End Trigger";
inline constexpr const char* SETUP_FOLLOW_CAMERA = "04_Camera/FollowCamera";

// The paths the set-up of level `scene` looks up (none for a scene it does nothing in).
std::vector<std::string> LevelSetupNodes(std::string_view scene);

}  // namespace game
