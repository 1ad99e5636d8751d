#pragma once
// CharacterController: a capsule moved by code rather than by forces (the keyboard test rig).
// Move(motion) sweeps the capsule through the world, slides along what it meets, refuses to
// climb surfaces steeper than the slope limit, and calls OnControllerHit on the components of
// its node for every collider it touched. It is a collider itself (queries and triggers see it,
// dynamic bodies bounce off it); with detect-collisions off other bodies pass through it, but
// Move still stops at the world. Triggers never block Move.

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
 public:
  enum CollisionFlags { NONE = 0, SIDES = 1, ABOVE = 2, BELOW = 4 };

  float Radius() const { return _radius; }
  void SetRadius(float r);
  float Height() const { return _height; }
  void SetHeight(float h);
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 c);
  float SlopeLimit() const { return _slopeLimit; }  // degrees
  void SetSlopeLimit(float degrees) { _slopeLimit = degrees; }
  float SkinWidth() const { return _skinWidth; }
  bool DetectCollisions() const { return _detectCollisions; }
  void SetDetectCollisions(bool on);

  // Moves by `motion` (metres, world space); returns CollisionFlags bits of what was touched.
  int Move(Vector3 motion);
  bool IsGrounded() const { return _grounded; }
  Vector3 Velocity() const { return _lastVelocity; }

  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  Vector3 _center;
  float _radius = 0.5f;
  float _height = 2.0f;
  float _slopeLimit = 45.0f;
  float _skinWidth = 0.02f;
  bool _detectCollisions = true;
  bool _grounded = false;
  Vector3 _lastVelocity;
};

}  // namespace engine
