// Stand-ins for the mother's operations that belong to later parts of the game: her leap at
// prey, biting and carrying food, and ramming fruit trees. Each does the least that keeps the
// controller honest: no prey and no food are ever found and no tree is rammed. This file is
// replaced as those parts arrive.

#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

// A tap's search for prey: finds none.
void PlayerPhysics::CheckForAnimal() {}

// A tap's attempt to bite food: finds none.
void PlayerPhysics::CheckForFood() {}

// A tap while carrying: lets go of the reference (no food is ever carried yet).
void PlayerPhysics::DropFood() {
  _currentFood = nullptr;
}

// The tree probe while sprinting: finds no tree.
void PlayerPhysics::CheckForTree() {}

// The carrying step of the biting state: nothing is carried, so the bite ends at once.
void PlayerPhysics::CarryStep() {
  if (!_currentFood) SetState(PlayerState::NORMAL);
}

// The leap step: no leap is ever started, so the state ends at once.
void PlayerPhysics::LeapStep() {
  SetState(PlayerState::NORMAL);
}

}  // namespace game
