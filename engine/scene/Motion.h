#pragma once
// ConstantMotion: moves and turns its node at a constant rate in the frame hook (decoration in
// content, and the moving node of the engine's test scene).

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class ConstantMotion : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnFrame() override;

  Vector3 _velocity;         // metres per second, world axes
  Vector3 _angularVelocity;  // degrees per second about the node's own axes
};

}  // namespace engine
