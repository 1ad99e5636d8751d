#pragma once
// AnimationSystem: the world's animation pass. Once per frame, after the frame hooks and staged
// tasks and before the late frame hooks, it advances every active and enabled Animation by the
// frame's scaled delta (so a time scale of 0 holds every clip).

#include "engine/scene/World.h"

namespace engine {

class AnimationSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "animation"; }
  explicit AnimationSystem(World& world) : _world(world) {}
  void Animate(float dt) override;

 private:
  World& _world;
};

}  // namespace engine
