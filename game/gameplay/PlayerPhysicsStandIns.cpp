// Placeholders for the mother's operations on things that do not exist yet: her leap at prey,
// biting and carrying food, ramming fruit trees, and the cub roster (placeholders until cubs,
// food and trees exist). Each does the least that keeps the controller honest: no prey and no
// food are ever found, no tree is rammed, the roster holds no cubs (so every cub query answers
// for an empty list). Their state is PlayerStandInState (PlayerPhysicsStandIns.h).

#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

// A tap's search for prey: finds none.
void PlayerPhysics::CheckForAnimal() {}

// A tap's attempt to bite food: finds none.
void PlayerPhysics::CheckForFood() {}

// A tap while carrying: lets go of the reference (no food is ever carried).
void PlayerPhysics::DropFood() {
  _standIns.currentFood = nullptr;
}

// The tree probe while sprinting: finds no tree.
void PlayerPhysics::CheckForTree() {}

// The carrying step of the biting state: nothing is carried, so the bite ends at once.
void PlayerPhysics::CarryStep() {
  if (!_standIns.currentFood) SetState(PlayerState::NORMAL);
}

// The leap step: no leap is ever started, so the state ends at once.
void PlayerPhysics::LeapStep() {
  SetState(PlayerState::NORMAL);
}

void PlayerPhysics::RecalculatePaths() {
  for (const auto& child : _children)
    if (child) child->RecalculatePath();
}

bool PlayerPhysics::NightRun() const {
  for (const auto& child : _children)
    if (child && !child->InLight()) return true;
  return false;
}

bool PlayerPhysics::NightRunAllowed() const {
  for (const auto& child : _children)
    if (child && (child->IsScared() || !child->InLight())) return true;
  return false;
}

bool PlayerPhysics::ChildFar() const {
  for (const auto& child : _children)
    if (child && child->FarFromMother()) return true;
  return false;
}

bool PlayerPhysics::AllChildrenInLight() const {
  for (const auto& child : _children)
    if (child && !child->InLight()) return false;
  return true;
}

}  // namespace game
