/*
 * Adds the Teaser and Player components to the type registry through their own Register functions.
 */
#include "game/debug/RegisterDebugTools.h"

#include "game/debug/Player.h"
#include "game/debug/Teaser.h"

namespace game {

void RegisterDebugToolTypes(engine::TypeRegistry& r) {
  Teaser::Register(r);
  Player::Register(r);
}

}  // namespace game
