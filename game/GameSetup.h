#pragma once
// The one place that knows every room of the game: registers all engine and game types with the
// registry, points the asset loaders at a content folder and installs the engine systems into a
// world. The runner, the content tools and the game's tests all start from here.

#include <filesystem>

namespace engine {
class World;
}

namespace game {

// Every engine and game type, bases before the types built on them, then the execution orders
// (once per process; later calls do nothing).
void RegisterAllTypes();
void RegisterAssets(const std::filesystem::path& contentFolder);
// Every engine system; `silent` runs the sound on the null backend (positions and clip ends
// advance, nothing is mixed), as a headless run that nobody hears does.
void InstallEngineSystems(engine::World& world, bool silent = false);

}  // namespace game
