// Placeholders for the mother's leap at prey, until prey animals exist: a tap never finds prey,
// and a leap that is never started ends at once.

#include "game/gameplay/PlayerPhysics.h"

namespace game {

// A tap's search for prey: finds none.
void PlayerPhysics::CheckForAnimal() {}

// The leap step: no leap is ever started, so the state ends at once.
void PlayerPhysics::LeapStep() {
  SetState(PlayerState::NORMAL);
}

}  // namespace game
