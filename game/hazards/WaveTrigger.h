#pragma once
// WaveTrigger: a trigger volume that switches a group of river waves on (every RiverWave on
// `_wavesParent` or below) when a collider tagged "Player" enters, then removes its own node.
// WaveSplineDebug: an empty marker on spline holders of waves; it does nothing in the game.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class WaveTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Ref<engine::Node> _wavesParent;
};

class WaveSplineDebug : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
};

}  // namespace game
