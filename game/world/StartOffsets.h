#pragma once
// Start offsets, so that identical effects and animations placed side by side do not pulse in
// step: ParticleSystemOffset advances the node's particle system, AnimationOffset sets the
// normalised time of the node's default clip, each by a fixed fraction or a random one.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ParticleSystemOffset : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;

  float _particleSystemOffset = 0;
  bool _random = false;
};

class AnimationOffset : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;

  float _animationOffset = 0;
  bool _random = false;
};

}  // namespace game
