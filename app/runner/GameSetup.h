#pragma once
// The one place that knows every room: registers all engine and game types with the registry,
// points the asset loaders at the content folder and installs the engine systems into a world.

#include <filesystem>

namespace engine {
class World;
}

namespace app {

void RegisterAllTypes();
void RegisterAssets(const std::filesystem::path& contentFolder);
void InstallEngineSystems(engine::World& world);

}  // namespace app
