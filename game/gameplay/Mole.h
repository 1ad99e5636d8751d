#pragma once
// Mole: the small path-walking prey. It bolts the moment it notices the mother, walks and runs
// with directional clip groups, and once caught it turns on its back and becomes a food item
// that the mother carries.

#include <memory>

#include "game/gameplay/Animal.h"
#include "game/gameplay/AnimationGroup.h"

namespace game {

class Mole : public Animal {
 public:
  static void Register(engine::TypeRegistry& r);

  void Kill() override;

 protected:
  void AnimationSetup() override;
  void UpdateAnimation() override;

 private:
  std::unique_ptr<AnimationGroup> _walkGroup;
  std::unique_ptr<AnimationGroup> _runGroup;
};

}  // namespace game
