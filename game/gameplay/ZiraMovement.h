#pragma once
// ZiraMovement: the ground locomotion shared by every walking creature (the mother, the cubs and
// the path-walking prey). Once per physics step the owning creature computes a desired
// acceleration direction and calls Movement(force, dt); this class turns it into a velocity with
// acceleration, braking, a speed limit chosen by the movement type, extra gravity while airborne,
// decaying pushes and a burning flight, writes it into the rigid body, keeps the creature glued
// to the ground and tracks the ground normal. Each frame it tilts the "_graphics" child to the
// ground. It also owns the footstep sound families, the ground effects at the feet and the
// look-around timer.
//
// The layer masks it casts with are the game's shared ones (game/LayerMasks.h); its creation
// hook computes them when no one has yet.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/LayerMasks.h"
#include "game/gameplay/sounds/SoundFamily.h"

namespace engine {
class Animation;
class Collider;
class Rigidbody;
class SphereCollider;
class TypeRegistry;
}  // namespace engine

namespace game {

class GroundTheme;

class ZiraMovement : public engine::Component {
 public:
  enum class MovementType : int32_t { WALKING = 0, SPRINTING = 1, SNEAKING = 2 };

  static constexpr float MAX_VELOCITY = 2.8f;
  static constexpr float MAX_VELOCITY_SPRINT = 7.5f;
  static constexpr float MAX_VELOCITY_SNEAK = 1.0f;
  static constexpr float ACCELERATION = 50.0f;
  static constexpr float ACCELERATION_AIR_MOD = 0.2f;
  static constexpr float DRAG = 40.0f;
  static constexpr float VELOCITY_SHIFT_CHANGE = 250.0f;
  static constexpr float TURN_SPEED_RUN = 5.0f;
  static constexpr float TURN_SPEED_WALK = 2.5f;
  static constexpr float TURN_SPEED_SNEAK = 1.0f;
  static constexpr float AIR_MOVEMENT_LIMITATION = 0.3f;
  static constexpr float TALL_GRASS_MOD = 0.75f;
  static constexpr float FALLING_DELAY = 0.15f;
  static constexpr float MIN_LOOK_DELAY = 1.0f;
  static constexpr float MAX_LOOK_DELAY = 12.0f;
  // Contacts whose normal has |x| + |z| at least this count as walls.
  static constexpr float WALL_THRESHOLD = 0.75f;
  // Pushes decay by this many units per second.
  static constexpr float PUSH_DECAY = 15.0f;
  // Without input, a creature slower than this (m/s) on the ground stands still, resting exactly
  // on ground whose normal has at least this upward part (walkable, up to 60 degrees).
  static constexpr float REST_SPEED = 1e-4f;
  static constexpr float MIN_REST_NORMAL_Y = 0.5f;

  static const std::array<std::string, 10> LOOK_ANIMATIONS;

  // The shared layer masks (game/LayerMasks.h), under the names the creature code uses.
  static inline uint32_t& RAY_MASKS = LayerMasks::RAY_MASKS;
  static inline uint32_t& RAY_FOR_HIDING = LayerMasks::RAY_FOR_HIDING;
  static inline uint32_t& RAY_FOR_SAFETY = LayerMasks::RAY_FOR_SAFETY;
  static inline int& SLOW_MASK = LayerMasks::SLOW_MASK;
  static inline uint32_t& FOOD_MASKS = LayerMasks::FOOD_MASKS;
  static inline int& TERRAIN_LAYER = LayerMasks::TERRAIN_LAYER;

  static void ComputeLayerMasks() { LayerMasks::Compute(); }
  static void ResetLayerMasks() { LayerMasks::Reset(); }
  static uint32_t SightMaskFromNames() { return LayerMasks::SightMaskFromNames(); }

  static void Register(engine::TypeRegistry& r);

  // Queries.
  engine::Vector3 GetDirection() const { return _direction; }
  engine::Vector3 Velocity() const { return _velocity; }
  MovementType CurrentType() const { return _moveType; }
  bool IsSneaking() const { return _moveType == MovementType::SNEAKING; }
  bool IsSprinting() const { return _moveType == MovementType::SPRINTING; }
  // On the ground until 0.3 s after the last ground contact.
  bool OnGround() const;
  bool IsFalling() const { return _fallingTimer > 0; }
  engine::Vector3 GroundNormal() const { return _groundNormal; }
  float MaxVelocity() const { return _maxVelocity; }
  engine::Vector3 PushVelocity() const { return _push; }
  engine::Vector3 GravityVelocity() const { return _gravity; }
  float RandomLookTimer() const { return _randomLookTimer; }
  GroundTheme* ActiveTheme() const { return _activeTheme.Get(); }
  engine::Rigidbody* Body() const { return _rigidbody.Get(); }
  // Every collider on this creature's node (destroyed ones read as null), kept until the node's
  // components change.
  const std::vector<engine::Ref<engine::Collider>>& NodeColliders() const;

  // Commands.
  void SetMovementType(MovementType type) { _moveType = type; }
  void SetMovementMod(float m) { _movementMod = m; }
  void SetDirection(engine::Vector3 dir) { _direction = dir; }
  void SetVelocity(engine::Vector3 v) { _velocity = v; }
  void TurnTowards(engine::Vector3 dir, float s = 1.0f);
  void Push(engine::Vector3 force) { _push += force; }
  void SetOnGround(bool b, float dt);
  void SetInAir();
  void RayToGround();
  void Movement(engine::Vector3 force, float dt);
  void RandomizeLookDelay(float b);
  void PlayFootEffect(int foot);
  void PlaySound(SoundFamily::FamilyType type);
  void StopSound(SoundFamily::FamilyType type);

  // Virtual operations, in slot order.
  virtual float GetRadius() const;
  virtual void SetSprintMod(float f) { _sprintMod = f; }
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  virtual float RayMod() const { return 1.0f; }
  virtual float RadiusAmount() const { return 0.5f; }
  virtual void SetBurning(engine::Vector3 dir, bool burn);
  virtual void PlayRandomLook() {}
  virtual void PickUpCurrentFood() {}
  virtual void BashTree() {}

  // Wall contact.
  void OnCollisionStay(const engine::Collision& c) override;

  // Content fields.
  MovementType _moveType = MovementType::WALKING;
  std::vector<SoundFamily> _soundFamilies;
  float _pitch = 1.0f;
  float _volume = 1.0f;
  std::vector<engine::Ref<engine::Node>> _feetTransforms;
  bool _footstepsActive = true;

 protected:
  float GetCurrentLock() const;
  // The ground cast: ground normal, theme and grace time, and the sphere held on the ground
  // (`resting`: exactly on its surface, see Movement).
  void CheckGround(float dt, bool resting = false);
  // Held in the bird's claws: the body stops colliding and turns kinematic, the collider is
  // switched off, `anim` (if any) cross-fades to "birdy_nam_nam" and the ground normal is up.
  void BecomeCarried(engine::Animation* anim);

  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::SphereCollider> _collider;
  engine::Ref<engine::Node> _graphics;
  float _lastGroundedTimestamp = 0;
  engine::Vector3 _groundNormal;
  engine::Vector3 _direction;
  engine::Vector3 _velocity;
  engine::Vector3 _gravity;
  engine::Vector3 _push;
  float _maxVelocity = MAX_VELOCITY;
  float _turnSpeed = TURN_SPEED_WALK;
  float _burningTimer = 0;
  engine::Vector3 _burnDir;
  float _sprintMod = 1.0f;
  float _movementMod = 1.0f;
  engine::Ref<GroundTheme> _activeTheme;
  float _fallingTimer = 0;
  float _randomLookTimer = 0;

 private:
  mutable std::vector<engine::Ref<engine::Collider>> _nodeColliders;
  mutable uint64_t _nodeCollidersVersion = ~uint64_t{0};
};

}  // namespace game
