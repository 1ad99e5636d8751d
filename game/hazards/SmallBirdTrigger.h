#pragma once
// SmallBirdTrigger: a trigger volume that releases flocks of small birds when a collider tagged
// "Player" enters: its optional clip plays at the first flock still there (at the trigger when
// none is), every flock starts its flight, and the trigger removes its own node.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class SplineBird;

class SmallBirdTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  std::vector<engine::Ref<SplineBird>> _birds;
  std::shared_ptr<engine::AudioClip> _soundClip;
};

}  // namespace game
