#pragma once
// The runner's names for the game's setup (game/GameSetup.h): registers all engine and game
// types, points the asset loaders at the content folder and installs the engine systems.

#include <filesystem>

#include "game/GameSetup.h"

namespace engine {
class World;
}

namespace app {

inline void RegisterAllTypes() {
  game::RegisterAllTypes();
}
inline void RegisterAssets(const std::filesystem::path& contentFolder) {
  game::RegisterAssets(contentFolder);
}
inline void InstallEngineSystems(engine::World& world, bool silent = false) {
  game::InstallEngineSystems(world, silent);
}

}  // namespace app
