#pragma once
// TutorialTrigger: a trigger volume that queues its tutorial picture with the scene's
// TutorialManager when the mother walks in, plays its optional sound and removes its node.
// With _checkStarving set it stays armed while the mother has a starving cub.

#include <memory>

#include "engine/scene/Component.h"
#include "game/flow/Tutorial.h"

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class TutorialTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;
  bool Activated() const { return _activated; }

  // Content fields.
  Tutorial _tutorial;
  std::shared_ptr<engine::AudioClip> _sound;
  bool _checkStarving = true;

 private:
  bool _activated = false;
};

}  // namespace game
