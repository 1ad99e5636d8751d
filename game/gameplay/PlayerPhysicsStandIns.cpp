// Stand-ins for the mother's operations that belong to later parts of the game: her leap at
// prey and the cub roster. Each does the least that keeps the controller honest: no prey is ever
// found; cubs join the roster and the starving list only when registered, once each. This file
// is replaced as those parts arrive.

#include <algorithm>

#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

// A tap's search for prey: finds none.
void PlayerPhysics::CheckForAnimal() {}

// The leap step: no leap is ever started, so the state ends at once.
void PlayerPhysics::LeapStep() {
  SetState(PlayerState::NORMAL);
}

void PlayerPhysics::RegisterChild(PlayerChild* child) {
  if (child && std::find(_children.begin(), _children.end(), child) == _children.end())
    _children.emplace_back(child);
}

void PlayerPhysics::AddToStarving(PlayerChild* child) {
  if (child && std::find(_starvingChildren.begin(), _starvingChildren.end(), child) ==
                   _starvingChildren.end())
    _starvingChildren.emplace_back(child);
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
