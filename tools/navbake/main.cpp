// navbake: links and snaps the navigation nodes of a scene file (see NavBake.h).

#include <iostream>
#include <string>
#include <vector>

#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ExecutionOrder.h"
#include "game/world/RegisterWorld.h"
#include "tools/navbake/NavBake.h"

int main(int argc, char** argv) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Get();
  engine::RegisterPhysicsTypes(registry);
  game::RegisterWorldTypes(registry);
  game::ApplyExecutionOrder(registry);
  return game::RunNavBakeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
