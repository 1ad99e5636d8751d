#pragma once
// Plain results the physics layer hands to game code: cast hits, contact points, the collision
// record given to collision hooks, the controller hit record, surface materials and bounds.

#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class Node;

// The nearest (or each) hit of a cast. `distance` is how far the ray point or the sphere centre
// travelled; `point` lies on the hit collider's surface and `normal` faces the caster.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* Body() const;
  Node* GetNode() const;
};

// Surface behaviour of a collider. Friction of a contact is the product of both colliders'
// friction (a zero-friction creature slides along everything); bounciness is the larger one.
struct PhysicsMaterial {
  float _friction = 0.6f;
  float _bounciness = 0.0f;
};

// Axis-aligned world box around a collider.
struct Bounds {
  Vector3 min;
  Vector3 max;
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
  bool Contains(Vector3 p) const;
  Vector3 ClosestPoint(Vector3 p) const;
};

struct ContactPoint {
  Vector3 point;         // on the other collider's surface
  Vector3 normal;        // points away from the other collider
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Given to OnCollisionEnter/Stay/Exit of the components on a collider's node (and on its body's
// node). `relativeVelocity` is the other body's linear velocity minus this one's, both as they
// were before the step's solver ran (static colliders count as still). Exit carries no contacts.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  Collider* thisCollider = nullptr;
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;
  Node* GetNode() const;  // the other collider's node
};

// Given to OnControllerHit of the components on a controller's node for each collider that a
// CharacterController::Move ran into.
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;  // the other collider's surface normal at the contact
  Vector3 moveDirection;
  float moveLength = 0;
  Node* GetNode() const;
};

}  // namespace engine
