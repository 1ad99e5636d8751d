/*
 * Turns keys and ground contact into a velocity, then poses the model and legs from it. OnFrame
 * works in a fixed order: friction and gravity, the ground probe, rolling, jumping, steering, and
 * last the visuals through Legs. The ground state is a timestamp shared by OnGround and
 * SetOnGround, and _isRolling set in one frame drives the roll push of the next. OnControllerHit
 * changes the same velocity when a hit is reported.
 */
#include "game/debug/Player.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

using engine::KeyCode;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}
// The horizontal part of v limited to `max`, its vertical part kept.
Vector3 LimitHorizontal(Vector3 v, float max) {
  Vector3 h = Vector3::ClampMagnitude(Flat(v), max);
  return {h.x, v.y, h.z};
}
}  // namespace

void Player::Register(engine::TypeRegistry& r) {
  r.AddComponent<Player, engine::Component>("Player")
      .Field("_debugRender", &Player::_debugRender)
      .Field("_hideGraphics", &Player::_hideGraphics)
      .Field("_legs", &Player::_legs);
}

// The step is limited to the present speed, so friction stops at zero and never reverses the
// motion. At 1/60 s a speed of 8 loses about 0.42.
Vector3 Player::ApplyFriction(Vector3 v, float dt) {
  Vector3 h = Flat(v);
  float m = h.Magnitude();
  Vector3 slowed = Vector3::MoveTowards(h, Vector3::Zero(), std::min(m, FRICTION * dt));
  return {slowed.x, v.y, slowed.z};
}

Vector3 Player::ApplyGravity(Vector3 v, float dt, bool holdingJump) {
  v.y = std::max(v.y - GRAVITY * dt * (holdingJump ? 0.5f : 1.0f), -MAX_FALL_SPEED);
  return v;
}

// Contact counts for GROUND_TIME after the last probe hit, so a jump pressed 0.1 s after losing
// the ground still works.
bool Player::OnGround() const {
  return engine::Time::GameTime() - _lastGroundedTimestamp < GROUND_TIME;
}

void Player::SetOnGround(bool b) {
  _lastGroundedTimestamp = b ? engine::Time::GameTime() : -1.0f;
}

float Player::GetRadius() const {
  return _controller ? _controller->Radius() : 0.5f;
}

void Player::OnCreate() {
  // The facing is read before the rotation is cleared; in the other order it would always be the
  // identity's forward.
  _direction = GetNode().Forward();
  GetNode().SetRotation(Quaternion::Identity());
}

void Player::OnStart() {
  _graphics = GetNode().FindChild("_graphics");
  _controller = GetNode().GetComponent<engine::CharacterController>();
  if (_controller) _controller->SetDetectCollisions(false);
  _velocity = Vector3::Zero();
  _animationRun = _animationJump = 0;
  _isRolling = false;
  _groundNormal = Vector3::Up();
  _startPosition = GetNode().Position();
  _startDirection = _direction;
}

void Player::OnFrame() {
  // The cap keeps a slow frame from making one large velocity step: a 0.1 s frame counts as 1/30
  // s.
  float dt = std::min(engine::Time::SmoothDeltaTime(), 1.0f / 30.0f);
  engine::Node& n = GetNode();
  if (engine::Input::GetKeyDown(KeyCode::F5)) {
    n.SetPosition(_startPosition);
    _direction = _startDirection;
    _velocity = Vector3::Zero();
  }
  _velocity = ApplyFriction(_velocity, dt);
  _velocity = ApplyGravity(_velocity, dt, engine::Input::GetKey(KeyCode::SPACE));

  engine::RaycastHit hit;
  const engine::Collider* self = n.GetComponent<engine::Collider>();
  if (engine::Physics::SphereCast(n.Position(), GetRadius(), Vector3::Down(), hit, 0.1f,
                                  engine::Layers::DefaultRaycastMask(), self)) {
    // The normal eases towards the hit, so uneven ground does not snap the tilt; without a hit the
    // last normal stays.
    _groundNormal = Vector3::Slerp(_groundNormal, hit.normal, 3.0f * dt).Normalized();
    SetOnGround(true);
  }
  bool grounded = OnGround();
  if (grounded && _isRolling) {
    Vector3 s = Vector3::ProjectOnPlane(_direction, _groundNormal).Normalized();
    // Facing uphill gives no push. Otherwise level ground gives 0.25, an acceleration of 50, and
    // the factor reaches its 0.5 ceiling once the normal's dot with up falls to 0.875.
    float k =
        s.y > 0
            ? 0.0f
            : std::min(
                  2.0f * Mathf::Clamp01(1.0f - Vector3::Dot(_groundNormal, Vector3::Up())) + 0.25f,
                  0.5f);
    float before = _velocity.Magnitude();
    _velocity += s * k * ROLL_ACCELERATION * dt;
    // A speed already above ROLL_SPEED is kept, not cut to 30, but the push cannot raise it
    // further.
    _velocity = Vector3::ClampMagnitude(_velocity, std::max(before, ROLL_SPEED));
  }
  _isRolling = engine::Input::GetKey(KeyCode::LEFT_SHIFT) && grounded;
  if (engine::Input::GetKeyDown(KeyCode::SPACE) && grounded) {
    _isRolling = false;
    _velocity.y = JUMP_SPEED;
    // Clearing the timestamp lets Legs see the jump in this same frame; the local copy is cleared
    // so that steering below uses level axes.
    SetOnGround(false);
    grounded = false;
  }

  Vector3 forward = Vector3::Forward(), right = Vector3::Right();
  if (engine::Camera* cam = engine::Camera::Main()) {
    forward = Flat(cam->GetNode().Forward()).Normalized();
    right = Flat(cam->GetNode().Right()).Normalized();
  }
  if (grounded) {
    forward = Vector3::ProjectOnPlane(forward, _groundNormal).Normalized();
    right = Vector3::ProjectOnPlane(right, _groundNormal).Normalized();
  }
  engine::Vector2 in;
  if (engine::Input::GetKey(KeyCode::W)) in.y += 1;
  if (engine::Input::GetKey(KeyCode::S)) in.y -= 1;
  if (engine::Input::GetKey(KeyCode::D)) in.x += 1;
  if (engine::Input::GetKey(KeyCode::A)) in.x -= 1;
  if (in.SqrMagnitude() > 1) in = in.Normalized();
  Vector3 a = (right * in.x + forward * in.y) * ACCELERATION * dt;
  float horizontalBefore = Flat(_velocity).Magnitude();
  if (a.SqrMagnitude() > 0) _direction = Vector3::Slerp(_direction, a.Normalized(), 5.0f * dt);
  _velocity += a;
  // Keys can bring the horizontal speed up to WALK_SPEED but not beyond it, while faster motion
  // from a roll is kept: at 20 the limit is 20, at 3 it is 8.
  _velocity = LimitHorizontal(_velocity, std::max(horizontalBefore, WALK_SPEED));

  if (_graphics) {
    _graphics->SetActive(!_hideGraphics);
    // Raising y to at least 0.99 softens the tilt: a normal of (0.6, 0.8, 0) leans about 31
    // degrees instead of 37.
    Vector3 up = Vector3{_groundNormal.x, std::max(_groundNormal.y, 0.99f), _groundNormal.z};
    Vector3 look = up.Normalized() * -1.0f;
    // A facing along the tilt has no rotation of its own: keep the last one then.
    if (Vector3::Cross(look, _direction).SqrMagnitude() > 1e-8f)
      _graphics->SetRotation(Quaternion::LookRotation(look, _direction));
  }
  Legs(dt);
}

void Player::Legs(float dt) {
  float v = Flat(_velocity).Magnitude();
  if (dt * v < 0.03f) v = 0;
  bool grounded = OnGround();
  _animationRun += (grounded ? 1.2f : 0.2f) * dt * v;
  // The blend towards the jump pose fills in 0.035 s in the air and drains in about 0.041 s on the
  // ground.
  _animationJump = Mathf::Clamp(_animationJump + dt * (grounded ? -17.0f : 20.0f), 0.0f, 0.7f);
  for (size_t i = 0; i < std::min<size_t>(_legs.size(), 4); ++i) {
    if (!_legs[i]) continue;
    float angle = 50.0f * std::sin(_animationRun + (i % 2 == 1 ? Mathf::PI / 2 : 0.0f));
    float target = i < 2 ? -60.0f : 60.0f;
    // At the full blend of 0.7, leg 0 swinging at 50 degrees moves to 50 + 0.7 × (-60 - 50) = -27.
    angle += _animationJump * (target - angle);
    _legs[i]->SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::Right()));
    _legs[i]->SetActive(!_isRolling);
  }
}

void Player::OnControllerHit(const engine::ControllerHit& hit) {
  if (!_controller || !hit.collider) return;
  float limit = std::sin(_controller->SlopeLimit() * Mathf::DEG2RAD);
  if (!_isRolling && hit.normal.y >= limit) return;
  Vector3 c = hit.collider->ClosestPointOnBounds(GetNode().Position());
  Vector3 away = GetNode().Position() - c;
  if (away.Magnitude() <= 0.001f) return;
  Vector3 u = away.Normalized();
  // Removes the velocity along that line in either sense and leaves the part that slides past.
  _velocity -= u * Vector3::Dot(_velocity, u);
}

void Player::OnGui() {
  std::ostringstream s;
  s << _velocity.x << "\n"
    << _velocity.y << "\n"
    << _velocity.z << "\n\n"
    << _groundNormal.x << "\n"
    << _groundNormal.y << "\n"
    << _groundNormal.z;
  engine::Gui::Label(engine::Rect{10, 10, 500, 500}, s.str());
}

}  // namespace game
