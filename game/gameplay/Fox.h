#pragma once
// Fox: the large prey. It bolts after 0.8 s in the outer sensing sphere (at once in the inner
// one), walks, sneaks and runs with directional clip groups, and once caught it lies where it
// fell as a carcass that the whole litter eats on the spot.

#include <memory>

#include "game/gameplay/Animal.h"
#include "game/gameplay/AnimationGroup.h"

namespace game {

class Fox : public Animal {
 public:
  static void Register(engine::TypeRegistry& r);

  float ScaredLimit() const override { return 0.8f; }
  void Kill() override;

  bool _stopMusic = false;

 protected:
  void AnimationSetup() override;
  void UpdateAnimation() override;

 private:
  std::unique_ptr<AnimationGroup> _walkGroup;
  std::unique_ptr<AnimationGroup> _runGroup;
  std::unique_ptr<AnimationGroup> _sneakGroup;
};

}  // namespace game
