#pragma once
// Teaser: readies a scene for recording a trailer. Pressing P fixes the frame rate (and the
// capture frame rate, when set), takes the orbit camera below it out of play, plays the node's
// own clip at `_animationSpeed` and hides `_teaserObjects`; ActivateObjects (an animation event)
// shows them again.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class Teaser : public engine::Component {
 public:
  static constexpr int TARGET_FRAME_RATE = 30;

  static void Register(engine::TypeRegistry& r);
  void OnFrame() override;
  void Activate();
  void ActivateObjects() { SetObjectsActive(true); }
  bool Active() const { return _active; }

  std::vector<engine::Ref<engine::Node>> _teaserObjects;
  float _animationSpeed = 1;
  int _captureFramerate = 0;

 private:
  void SetObjectsActive(bool active);
  bool _active = false;
};

}  // namespace game
