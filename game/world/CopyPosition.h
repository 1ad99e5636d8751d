#pragma once
// CopyPosition: keeps the node at its target's position after every frame; with `_rotateY` it
// also takes the target's heading (Euler y), keeping its own x and z angles.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class CopyPosition : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnLateFrame() override;

  engine::Ref<engine::Node> _target;
  bool _rotateY = false;
};

}  // namespace game
