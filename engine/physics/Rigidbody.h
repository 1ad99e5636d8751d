#pragma once
// Rigidbody: makes its node move under physics. Defaults: mass 1, gravity on, not kinematic,
// collisions detected, no drag. The body's shape is the compound of the solid colliders on its
// node and on child nodes that have no body of their own.
//
// A kinematic body follows its node's world transform: at once when the node (or any ancestor,
// such as an animated bone) is moved by code, and again before every physics step. Moving the
// node of a dynamic body by code moves the body at once and keeps its velocity. Removing the
// component (or disabling it) takes the body out of the world at once. Changing the kinematic
// flag, gravity or the velocity wakes a sleeping body.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;
class PhysicsSystem;
namespace physics_detail {
struct BodySlot;
class WorldImpl;
}  // namespace physics_detail

class Rigidbody : public Component {
 public:
  // Bits of `_constraints`: frozen position and rotation axes.
  enum Constraints {
    NONE = 0,
    FREEZE_POSITION_X = 2,
    FREEZE_POSITION_Y = 4,
    FREEZE_POSITION_Z = 8,
    FREEZE_ROTATION_X = 16,
    FREEZE_ROTATION_Y = 32,
    FREEZE_ROTATION_Z = 64,
    FREEZE_POSITION = 14,
    FREEZE_ROTATION = 112,
    FREEZE_ALL = 126,
  };

  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return _mass; }
  void SetMass(float mass);  // must be > 0 and finite, else logged and kept
  // Drag slows the velocity by the factor 1 / (1 + drag × step) each step.
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return _isKinematic; }
  void SetKinematic(bool on);
  // While off, the body's colliders make no contacts and no trigger events (queries still see
  // them); what they touch when it goes off ends without exit events, as for a disabled
  // collider.
  bool DetectCollisions() const { return _detectCollisions; }
  void SetDetectCollisions(bool on);
  bool ContinuousCollision() const { return _continuousCollision; }
  void SetContinuousCollision(bool on);
  int GetConstraints() const { return _constraints; }
  void SetConstraints(int constraints);
  bool FreezeRotation() const { return (_constraints & FREEZE_ROTATION) == FREEZE_ROTATION; }
  void SetFreezeRotation(bool on);

  // Linear velocity; reading right after a write returns what was written (frozen axes zeroed).
  Vector3 Velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;
  // The body's pose in the physics world (the node's pose after each step).
  Vector3 Position() const;
  Quaternion Rotation() const;

  static void Register(TypeRegistry& r);

  // Engine internals.
  physics_detail::BodySlot* Slot() const { return _slot; }
  void SetSlot(physics_detail::BodySlot* s) { _slot = s; }
  void OnEnable() override;
  void OnDisable() override;
  bool WantsTransformEvents() const override { return true; }
  void OnTransformChanged() override;

 private:
  void Apply();  // pushes the fields to the physics body

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  bool _detectCollisions = true;
  bool _continuousCollision = false;
  int _constraints = NONE;
  Vector3 _velocity;         // kept while the body is not in the world
  Vector3 _angularVelocity;  // likewise
  PhysicsSystem* _system = nullptr;
  physics_detail::BodySlot* _slot = nullptr;
  friend class physics_detail::WorldImpl;
};

}  // namespace engine
