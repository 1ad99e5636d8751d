#pragma once
// The one place that knows every room: registers all engine and game types with the registry
// and installs the engine systems into a world.

namespace engine {
class World;
}

namespace app {

void RegisterAllTypes();
void InstallEngineSystems(engine::World& world);

}  // namespace app
