/*
 * Registers the engine's constant motion type on the first call; a static flag turns later calls
 * into no-ops.
 */
#include "app/runner/GameSetup.h"

#include "engine/scene/Motion.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& r = engine::TypeRegistry::Get();
  engine::ConstantMotion::Register(r);
}

void InstallEngineSystems(engine::World& world) { (void)world; }

}  // namespace app
