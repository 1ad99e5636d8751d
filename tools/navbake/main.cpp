// navbake: links and snaps the navigation nodes of a scene file, as `brannok nav bake` does, with
// the physics and navigation types only (see game/world/NavBake.h).

#include <iostream>
#include <string>
#include <vector>

#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ExecutionOrder.h"
#include "game/world/NavBake.h"
#include "game/world/RegisterWorld.h"

int main(int argc, char** argv) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Get();
  engine::RegisterPhysicsTypes(registry);
  game::RegisterWorldTypes(registry);
  game::ApplyExecutionOrder(registry);
  return game::RunNavBakeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
