/*
 * Adds BrannokGizmos, the one type registered here, to the engine's type registry.
 */
#include "game/debug/RegisterDebug.h"

#include "game/debug/BrannokGizmos.h"

namespace game {

void RegisterDebugTypes(engine::TypeRegistry& r) {
  BrannokGizmos::Register(r);
}

}  // namespace game
