// Stand-ins for the mother's operations that belong to later parts of the game: biting and
// carrying food, ramming fruit trees, and the cub roster. Each does the least that keeps the
// controller honest: no food is ever found on the ground, a caught prey stays where it fell while
// she keeps it as her food, no tree is rammed, the roster holds no cubs (so every cub query
// answers for an empty list). This file is replaced as those parts arrive.

#include "engine/animation/Animation.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

// A tap's attempt to bite food: finds none.
void PlayerPhysics::CheckForFood() {}

// A tap while carrying: lets go of the reference (no food is ever carried yet).
void PlayerPhysics::DropFood() {
  _currentFood = nullptr;
}

// The tree probe while sprinting: finds no tree.
void PlayerPhysics::CheckForTree() {}

// The biting step: the bite of a catch ends when its kill clip is nearly over; otherwise it ends
// at once.
void PlayerPhysics::CarryStep() {
  if (engine::Animation* anim = _animation.Get())
    for (const char* clip : {"kill_frog", "kill_fox"})
      if (anim->IsPlaying(clip) && anim->NormalizedTime(clip) < 0.99f) return;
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
