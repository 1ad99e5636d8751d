/*
 * Passes the registry on to the Register function of each prey type in turn; a new prey type
 * becomes known through a further call here.
 */
#include "game/gameplay/RegisterPrey.h"

#include "engine/audio/AudioClip.h"

#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/AnimalPath.h"
#include "game/gameplay/AnimalTrigger.h"
#include "game/gameplay/Fox.h"
#include "game/gameplay/Frog.h"
#include "game/gameplay/Mole.h"

namespace game {

void RegisterPreyTypes(engine::TypeRegistry& r) {
  AnimalPath::Register(r);
  Animal::Register(r);
  Fox::Register(r);
  Mole::Register(r);
  Frog::Register(r);
  AnimalTrigger::Register(r);
}

}  // namespace game
