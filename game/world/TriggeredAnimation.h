#pragma once
// One-shot animations started by the mother: TriggeredAnimation holds its node's default clip at
// the start until Trigger() lets it play once (with an optional sound); TriggerAnimation is the
// trigger volume that calls it when the "Player" enters and then removes its own node.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class Collider;
class TypeRegistry;
}  // namespace engine

namespace game {

class TriggeredAnimation : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnCreate() override;
  // Holds the clip again in case the animation made its states after this creation hook.
  void OnStart() override;
  void Trigger();

  std::shared_ptr<engine::AudioClip> _clip;
  float _minDistance = 5;
  float _maxDistance = 30;

 private:
  bool _triggered = false;
};

class TriggerAnimation : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Ref<TriggeredAnimation> _tAnimation;

 private:
  bool _fired = false;
};

}  // namespace game
