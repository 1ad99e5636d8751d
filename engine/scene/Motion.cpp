/*
 * Advances the node by rate times frame time, the position in world space and the turn about the
 * node's own axes.
 */
#include "engine/scene/Motion.h"

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void ConstantMotion::Register(TypeRegistry& r) {
  r.AddComponent<ConstantMotion, Component>("ConstantMotion")
      .Field("_velocity", &ConstantMotion::_velocity)
      .Field("_angularVelocity", &ConstantMotion::_angularVelocity);
}

void ConstantMotion::OnFrame() {
  float dt = Time::DeltaTime();
  Node& n = GetNode();
  // The setters dirty the whole subtree, so a zero rate skips them.
  if (!(_velocity == Vector3::Zero())) n.SetPosition(n.Position() + _velocity * dt);
  if (!(_angularVelocity == Vector3::Zero())) n.Rotate(_angularVelocity * dt);
}

}  // namespace engine
