#pragma once
// ScaryTrigger: a scare point, a spherical trigger volume. When the mother's group walks in
// (a collider tagged "Player") while no cub is scared, it plays one of its frightening clips
// (heard from 0.25 x to 3 x its radius), removes its own collider and the scare points listed in
// `_deactivateTriggers` (alternatives of the same spot), and `_triggerDelay` seconds later sends
// every cub of the mother within 3 x its radius fleeing towards `_node`.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class SphereCollider;
class TypeRegistry;
}  // namespace engine

namespace game {

class NavNode;

class ScaryTrigger : public engine::Component {
 public:
  static constexpr float BUFFER_MOD = 3.0f;
  static constexpr float MIN_MOD = 0.25f;

  static void Register(engine::TypeRegistry& r);

  // Scares every cub of the mother within BUFFER_MOD x the radius; nothing without a flight node.
  void Activate();
  bool Triggered() const { return _triggered; }
  float Radius() const { return _radius; }

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Content fields.
  std::vector<std::shared_ptr<engine::AudioClip>> _clips;
  engine::Ref<NavNode> _node;
  std::vector<engine::Ref<ScaryTrigger>> _deactivateTriggers;
  float _triggerDelay = 1.0f;

 private:
  // Removes this point's collider and the point itself (for good).
  void RemoveForGood();

  engine::Ref<engine::SphereCollider> _collider;
  float _radius = 0.0f;
  bool _triggered = false;
};

}  // namespace game
