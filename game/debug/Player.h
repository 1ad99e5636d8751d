#pragma once
// Player: a keyboard test rig for a rolling, jumping creature. Each frame (also while paused) it
// integrates a velocity from the keys (W A S D, Space to jump, Left Shift to roll, F5 to reset),
// slopes and gravity, turns and tilts its "_graphics" model and swings up to four legs, and shows
// the velocity and ground normal on screen. It never moves its own node except on reset.

#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CharacterController;
struct ControllerHit;
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class Player : public engine::Component {
 public:
  static constexpr float FRICTION = 25;
  static constexpr float GRAVITY = 120;
  static constexpr float MAX_FALL_SPEED = 120;
  static constexpr float JUMP_SPEED = 30;
  static constexpr float ACCELERATION = 35;
  static constexpr float WALK_SPEED = 8;
  static constexpr float ROLL_ACCELERATION = 200;
  static constexpr float ROLL_SPEED = 30;
  static constexpr float GROUND_TIME = 0.15f;

  static void Register(engine::TypeRegistry& r);

  // The horizontal velocity shrinks towards zero by at most FRICTION × dt.
  static engine::Vector3 ApplyFriction(engine::Vector3 v, float dt);
  // Gravity pulls down (half as hard while the jump key is held), never faster than
  // MAX_FALL_SPEED.
  static engine::Vector3 ApplyGravity(engine::Vector3 v, float dt, bool holdingJump);

  bool OnGround() const;
  void SetOnGround(bool b);
  float GetRadius() const;
  engine::Vector3 GetDirection() const { return _direction; }
  engine::Vector3 Velocity() const { return _velocity; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;
  void OnControllerHit(const engine::ControllerHit& hit) override;

  bool _debugRender = false;
  bool _hideGraphics = false;
  std::vector<engine::Ref<engine::Node>> _legs;

 private:
  void Legs(float dt);

  engine::Ref<engine::CharacterController> _controller;
  engine::Ref<engine::Node> _graphics;
  engine::Vector3 _direction{0, 0, 1};
  engine::Vector3 _velocity;
  engine::Vector3 _startPosition, _startDirection{0, 0, 1};
  float _lastGroundedTimestamp = -1;
  engine::Vector3 _groundNormal{0, 1, 0};
  bool _isRolling = false;
  float _animationRun = 0;
  float _animationJump = 0;
};

}  // namespace game
