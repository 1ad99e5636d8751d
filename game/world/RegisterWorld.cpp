/*
 * Passes one registry to the area, navigation manager and navigation node types in turn.
 */
#include "game/world/RegisterWorld.h"

#include "game/world/Area.h"
#include "game/world/NavManager.h"
#include "game/world/NavNode.h"

namespace game {

void RegisterWorldTypes(engine::TypeRegistry& r) {
  Area::Register(r);
  NavManager::Register(r);
  NavNode::Register(r);
}

}  // namespace game
