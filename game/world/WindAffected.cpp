/*
 * Bends chains of nodes with the wind by turning each joint's first node about its own position.
 * OnStart stores the rest rotations; OnFrame finds the wind and the main camera, skips distant
 * objects and calls Simulate for each joint. Simulate works out a bent pose from the rest rotation
 * and eases towards it from the current one.
 */
#include "game/world/WindAffected.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/PauseGate.h"
#include "game/world/Wind.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void WindAffected::Register(engine::TypeRegistry& r) {
  r.AddRecord<WindAffectedJoint>("WindAffectedJoint")
      .Field("_transform0", &WindAffectedJoint::_transform0)
      .Field("_transform1", &WindAffectedJoint::_transform1)
      .Field("_flexibility", &WindAffectedJoint::_flexibility);
  r.AddComponent<WindAffected, engine::Component>("WindAffected")
      .Field("_masterFlexibility", &WindAffected::_masterFlexibility)
      .Field("_joints", &WindAffected::_joints);
}

void WindAffected::OnStart() {
  for (WindAffectedJoint& j : _joints)
    if (j._transform0) j._originalRotation = j._transform0->LocalRotation();
}

void WindAffected::OnFrame() {
  if (PauseGate::Paused()) return;
  engine::Ref<Wind> wind = Wind::Instance();
  engine::Camera* cam = engine::Camera::Main();
  if (!wind || !cam) return;
  Vector3 d = cam->GetNode().Position() - GetNode().Position();
  // Distance is measured on the ground plane, so height does not matter. Joints out of range hold
  // their last pose.
  if (d.x * d.x + d.z * d.z > CAMERA_DISTANCE_SQR) return;
  float dt = engine::Time::DeltaTime();
  for (WindAffectedJoint& j : _joints) j.Simulate(*wind, _masterFlexibility, dt);
}

void WindAffected::WindAffectedJoint::Simulate(const Wind& wind, float masterStiffness, float dt) {
  if (_flexibility == 0 || !_transform0 || !_transform1) return;
  engine::Node& t0 = *_transform0;
  // Saved before the reset to rest below, as the final blend starts from it.
  Quaternion previous = t0.LocalRotation();
  Vector3 p0 = t0.Position();
  Vector3 p1 = _transform1->Position();
  float s = t0.LossyScale().x;
  // Written as a negated comparison so that NaN is rejected too; the scale is a divisor below.
  if (!(std::fabs(s) > 1e-6f) || !std::isfinite(s)) return;
  Vector3 w = wind.GetWindAtPoint(p1) / s;
  float m = w.Magnitude();
  // In still air the zero vector gives a zero axis, so no turn is made and the joint eases back to
  // rest.
  Vector3 u = m > 0.00001f ? w / m : Vector3::Zero();
  Vector3 bone = (p1 - p0).Normalized();
  Vector3 back = (p0 - p1).Normalized();
  float length = (p1 - p0).Magnitude();
  // The turn is applied to the rest pose; adding it to the current one would wind the joint up
  // frame by frame.
  t0.SetLocalRotation(_originalRotation);
  // The axis across wind and bone, oriented so that a positive turn in this engine's rotation
  // convention carries the tip downwind.
  Vector3 axis = Vector3::Cross(back, u);
  // Wind along the bone gives no turn and wind across it the full one: a dot product of 0.6 leaves
  // a factor of 0.4. The last factor receives _masterFlexibility, so a larger value bends more.
  float angle = m * (1.0f - std::fabs(Vector3::Dot(bone, u))) * (length / s) * ANGLE_PER_LENGTH *
                ANGLE_PER_WIND_STRENGTH * _flexibility * masterStiffness;
  // Normalizing needs an axis with length, which is missing when wind and bone are parallel.
  if (axis.SqrMagnitude() > 1e-12f && std::isfinite(angle))
    t0.RotateAround(p0, axis.Normalized(), angle * engine::Mathf::RAD2DEG);
  // At dt 0.02 the joint covers a tenth of the remaining turn, which smooths gusts.
  t0.SetLocalRotation(Quaternion::Slerp(previous, t0.LocalRotation(), 5.0f * dt));
}

}  // namespace game
