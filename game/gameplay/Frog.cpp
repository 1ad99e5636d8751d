/*
 * Runs a hopping creature in two phases: a rest that counts _waitTimer down, then a flight along a
 * curve worked out beforehand. CalculateJump prepares that curve at the start and after each
 * landing, with the landing point from GetLanding on the calm route or from GetExitLanding once
 * _exit is set. CheckForPlayer sets the exit through GetPath and nothing here clears it, so a
 * frightened frog does not go back to its route. OnStart has to run first, because it places the
 * node and prepares the first hop.
 */
#include "game/gameplay/Frog.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/gameplay/AnimalPath.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/PreySenses.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Squared distance within which the frog stands on a place.
constexpr float ON_PLACE = 1e-10f;
// A hop shorter than this is over at once.
constexpr float MIN_HOP_LENGTH = 1e-4f;
// Share of the remaining turn made per second: with dt 0.02 the slerp in OnFrame covers 0.07 of
// it.
constexpr float TURN_RATE = 3.5f;
// Height per unit of hop length: a hop of 6 lifts the middle of the curve 2.1 above the straight
// line from take-off to landing.
constexpr float ARC_HEIGHT = 0.35f;
constexpr float CROAK_MIN = 10.0f, CROAK_MAX = 75.0f;

Vector3 Horizontal(Vector3 v) {
  return Vector3(v.x, 0, v.z).Normalized();
}

}  // namespace

void Frog::Register(engine::TypeRegistry& r) {
  r.AddComponent<Frog, engine::Component>("Frog")
      .Field("_path", &Frog::_path)
      .Field("_exitPoints", &Frog::_exitPoints)
      .Field("_active", &Frog::_active)
      .Field("_jumpClip", &Frog::_jumpClip)
      .Field("_landClip", &Frog::_landClip)
      .Field("_killClip", &Frog::_killClip)
      .Field("_escapeClip", &Frog::_escapeClip)
      .Field("_cheekClips", &Frog::_cheekClips)
      .Field("_playerDistance", &Frog::_playerDistance)
      .Field("_playerSneakDistance", &Frog::_playerSneakDistance)
      .Field("_viewOffset", &Frog::_viewOffset)
      .Field("_viewOffsetSneak", &Frog::_viewOffsetSneak)
      .Field("_cheeks", &Frog::_cheeks);
}

void Frog::OnStart() {
  engine::Node& node = GetNode();
  SetCheeks(0);
  _graphics = node.Find("_graphics");
  if (engine::Node* g = _graphics.Get()) {
    _playerCollision = g->Find("_playerCollision");
    engine::Animation* anim = g->GetComponent<engine::Animation>();
    if (!anim) anim = g->GetComponentInChildren<engine::Animation>();
    _animation = anim;
  }
  if (engine::Animation* anim = _animation.Get()) {
    if (engine::AnimationState* idle = anim->GetState("idle"))
      idle->SetWrapMode(engine::AnimationClip::WrapMode::LOOP);
    if (engine::AnimationState* jump = anim->GetState("jump")) {
      jump->SetWrapMode(engine::AnimationClip::WrapMode::LOOP);
      // At speed 0 the clip does not advance by itself; OnFrame sets its time to match the wait
      // and the flight.
      jump->SetSpeed(0);
    }
  }
  if (AnimalPath* path = _path.Get(); path && path->Count() > 0) {
    _currentNode = std::clamp(_currentNode, 0, path->Count() - 1);
    node.SetPosition(path->_positions[_currentNode]);
  }
  _jumpDir = node.Forward();
  _waitTimer = engine::Random::Range(MIN_WAIT, MAX_WAIT);
  // Must follow the placing above, since the curve starts at the node's position. GetLanding then
  // finds the current waypoint at distance 0 and goes on to the next.
  CalculateJump();
}

// The cast reaches 1 unit above and below p. Ground further off is not found and p comes back as
// given, as it does when no terrain layer is set.
Vector3 Frog::OnGround(Vector3 p) const {
  if (ZiraMovement::TERRAIN_LAYER < 0) return p;
  engine::RaycastHit hit;
  if (engine::Physics::LineCast(p + Vector3::Up(), p + Vector3::Down(), hit,
                                1u << ZiraMovement::TERRAIN_LAYER))
    return hit.point;
  return p;
}

// Walks d units along the closed route from p and leaves _currentNode at the waypoint ahead. With
// d 6, the next waypoint 2 away and a leg of 10 after it, the first leg leaves 4, so the landing
// lies 4 along the second. Without waypoints the result is p.
Vector3 Frog::GetLanding(float d, Vector3 p) {
  AnimalPath* path = _path.Get();
  const int count = path ? path->Count() : 0;
  if (count == 0) return p;
  // Wraps an index of either sign: with 3 waypoints, -1 becomes 2 and 4 becomes 1.
  _currentNode = ((_currentNode % count) + count) % count;
  // Once the hop has reached a waypoint, `count` more waypoints make a whole lap back to it.
  bool onRoute = false;
  float lap = 0;
  int passed = 0;
  for (;;) {
    const Vector3 n = path->_positions[_currentNode];
    const float b = Vector3::Distance(p, n);
    // The negated test also ends the loop when a distance is NaN.
    if (!(d > b)) return OnGround(p + (n - p).Normalized() * d);
    _currentNode = (_currentNode + 1) % count;
    d -= b;
    p = n;
    if (onRoute) {
      lap += b;
      if (++passed == count) {
        if (!(lap > 0)) {
          // Every waypoint in one place: the route has no length to hop along.
          if (!_routeWarned)
            engine::Log::Warning("Frog \"", GetNode().Name(), "\": its route has no length.");
          _routeWarned = true;
          return n;
        }
        // Whole laps end where they start.
        d = std::fmod(d, lap);
        // With 25 left and a lap of 10, fmod leaves 5, so the walk ends within the next round
        // however large d was.
        lap = 0;
        passed = 0;
      }
    }
    onRoute = true;
  }
}

// Heads for the last path node, or straight for the exit when there is no path. A target within
// reach is returned exactly, not dropped to the ground, because CalculateJump recognises arrival
// by a squared distance below 1e-10.
Vector3 Frog::GetExitLanding(float d, Vector3 p) const {
  const bool hasPath = !_currentPath.empty() && _currentPath.back();
  Vector3 e = p;
  if (hasPath)
    e = _currentPath.back()->GetNode().Position();
  else if (engine::Node* exit = _exit.Get())
    e = exit->Position();
  if (d >= Vector3::Distance(p, e)) return e;
  const Vector3 q = hasPath ? NavManager::GetPointOnPath(_currentPath, p, e) : e;
  Vector3 dir = (q - p).Normalized();
  // A path point that coincides with p gives no direction, so the straight line to the target is
  // used.
  if (dir.SqrMagnitude() == 0) dir = (e - p).Normalized();
  return OnGround(p + dir * d);
}

void Frog::CalculateJump() {
  const Vector3 p = GetNode().Position();
  const bool fleeing = Fleeing();
  const float d = fleeing ? engine::Random::Range(5.0f, 6.0f) : engine::Random::Range(5.0f, 7.0f);
  Vector3 landing = fleeing ? GetExitLanding(d, p) : GetLanding(d, p);
  if (fleeing) {
    // On the exit first: an exit on the last path node must not give hops in place.
    if (engine::Node* exit = _exit.Get();
        exit && (exit->Position() - p).SqrMagnitude() < ON_PLACE) {
      ReachedExit();
      return;
    }
    const bool onLast = !_currentPath.empty() && _currentPath.back() &&
                        (_currentPath.back()->GetNode().Position() - p).SqrMagnitude() < ON_PLACE;
    // From the last path node GetExitLanding would return p again, so this hop goes straight to
    // the exit, whatever the distance.
    if (onLast && _exit) landing = _exit->Position();
  }
  const Vector3 h = Vector3::Up() * (ARC_HEIGHT * d);
  const Vector3 D = landing - p;
  _currentJumpCurve = QuadraticBezierCurve();
  // The two segments share the raised middle point, and their control points lie on one line
  // through it, so the arc passes its top without a kink.
  _currentJumpCurve.AddSegment(p, p + D * 0.25f + h, p + D * 0.5f + h);
  _currentJumpCurve.AddSegment(p + D * 0.5f + h, p + D * 0.75f + h, landing);
  _currentJumpPos = 0;
  _landing = landing;
  // Zero when the hop has no horizontal length; OnFrame then keeps the present heading.
  _jumpDir = Horizontal(D);
}

// Setting _exit is what makes Fleeing true; when no exit is chosen the frog stays calm. The old
// path is cleared before the lookup, so without a NavManager the frog hops straight at the exit.
void Frog::GetPath(Vector3 threat) {
  const Vector3 here = GetNode().Position();
  engine::Node* exit = prey::ChooseExit(_exitPoints, here, threat);
  if (!exit) return;
  _exit = exit;
  _currentPath.clear();
  if (engine::Ref<NavManager> nav = NavManager::Get())
    _currentPath = nav->GetNextPath(here, nav->GetClosestNode(exit->Position(), false));
}

void Frog::ReachedExit() {
  // Stops OnFrame both in the running call, after CalculateJump returns, and in a later one.
  _leaving = true;
  prey::PlayAt(_escapeClip, GetNode().Position(), prey::CAUGHT_MIN, prey::CAUGHT_MAX);
  GetWorld().Destroy(&GetNode());
}

void Frog::SetCheeks(float s) {
  for (const auto& c : _cheeks)
    if (engine::Node* n = c.Get()) n->SetLocalScale(Vector3::One() * s);
}

// The cheeks grow to full size over CHEEK_TIME and shrink over another: at 0.225 s the scale is 1
// - 0.075 / 0.15 = 0.5.
void Frog::Croak(float dt) {
  if (_animatingCheeks) {
    _cheekTimer += dt;
    float s;
    if (_cheekTimer <= CHEEK_TIME) {
      s = _cheekTimer / CHEEK_TIME;
    } else if (_cheekTimer >= 2 * CHEEK_TIME) {
      s = 0;
      _animatingCheeks = false;
      _cheekTimer = 0;
    } else {
      s = 1 - (_cheekTimer - CHEEK_TIME) / CHEEK_TIME;
    }
    SetCheeks(s);
    return;
  }
  // A croak needs at least 0.3 s of rest left, enough for the whole puff. The draw is made once
  // per resting frame, so the frame rate affects how often croaks come.
  if (_waitTimer >= 2 * CHEEK_TIME && engine::Random::Range(0, CHEEK_ODDS) == 0) {
    _animatingCheeks = true;
    _cheekTimer = 0;
    if (!_cheekClips.empty()) {
      const int i = engine::Random::Range(0, static_cast<int>(_cheekClips.size()));
      prey::PlayAt(_cheekClips[i], GetNode().Position(), CROAK_MIN, CROAK_MAX);
    }
  }
}

float Frog::JumpLength() const {
  engine::Animation* anim = _animation.Get();
  engine::AnimationState* jump = anim ? anim->GetState("jump") : nullptr;
  return jump ? jump->Length() : 0;
}

// A hiding mother goes unnoticed, and a sneaking one is tested with her own radius and offset. A
// wait of 0 makes a sitting frog take off on its next active frame, still on the hop already
// prepared; the hops calculated after it head for the exit.
void Frog::CheckForPlayer() {
  auto mother = PlayerPhysics::Get();
  if (!mother || mother->Hiding()) return;
  const bool sneaking = mother->IsSneaking();
  const float r = sneaking ? _playerSneakDistance : _playerDistance;
  const float o = sneaking ? _viewOffsetSneak : _viewOffset;
  engine::Node* frame = _playerCollision.Get();
  if (!frame) frame = &GetNode();
  const Vector3 m = mother->GetNode().Position();
  if (!prey::InSensingSphere(frame->Position(), frame->Forward(), m, r, o)) return;
  _waitTimer = 0;
  GetPath(m);
}

void Frog::OnFrame() {
  if (_dead || !_active || _leaving || MenuBase::Paused()) return;
  const float dt = engine::Time::DeltaTime();
  engine::Node& node = GetNode();
  if (_jumpDir.SqrMagnitude() > 0) {
    const Vector3 forward = Vector3::Slerp(node.Forward(), _jumpDir, dt * TURN_RATE);
    if (forward.SqrMagnitude() > 0)
      node.SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
  }
  engine::Animation* anim = _animation.Get();
  engine::AnimationState* jump = anim ? anim->GetState("jump") : nullptr;
  if (_jumping) {
    const float length = _currentJumpCurve.GetLength();
    // Progress is measured along the curve: at speed 7.2 an arc 7.2 long takes one second.
    const float v = Fleeing() ? SCARED_SPEED : CALM_SPEED;
    // A hop without length (a landing on the take-off point) is over at once.
    if (!(length >= MIN_HOP_LENGTH))
      _currentJumpPos = 1;
    else
      _currentJumpPos = engine::Mathf::Clamp01(_currentJumpPos + dt * v / length);
    if (anim && jump) {
      anim->CrossFade("jump");
      // The flight covers the clip from about 0.235 to 0.735; the landing part after that plays in
      // the sitting branch.
      jump->SetNormalizedTime(TAKEOFF + MOVEMENT * _currentJumpPos);
    }
    Vector3 point, tangent;
    _currentJumpCurve.Evaluate(_currentJumpPos, point, tangent);
    // The hop ends exactly on its landing point, so that a landing on the exit is on it.
    if (_currentJumpPos >= 1) point = _landing;
    node.SetPosition(point);
    if (_currentJumpPos >= 1) {
      _jumping = false;
      prey::PlayAt(_landClip, point, AudioManager::STANDARD_MIN_RANGE,
                   AudioManager::STANDARD_MAX_RANGE);
      _waitTimer = Fleeing() ? engine::Random::Range(MIN_SCARED_WAIT, MAX_SCARED_WAIT)
                             : engine::Random::Range(MIN_WAIT, MAX_WAIT);
      CalculateJump();
      if (_leaving) return;
    }
  } else {
    _waitTimer -= dt;
    Croak(dt);
    const float t = JumpLength();
    // The crouch overlaps the end of the wait. For a clip of 1 s it begins with about 0.235 s
    // left, and with 0.1 s left the clip stands at 0.135 s, so it reaches the first flight pose
    // just as the wait runs out.
    if (anim && jump && _waitTimer <= t * TAKEOFF) {
      anim->CrossFade("jump");
      jump->SetTime(std::max(t * TAKEOFF - _waitTimer, 0.0f));
    } else if (anim && jump && anim->IsPlaying("jump")) {
      jump->SetTime(std::min(jump->Time() + dt, t));
      if (t <= 0 || jump->Time() >= t) anim->CrossFade("idle");
    }
    if (_waitTimer <= 0) {
      _jumping = true;
      prey::PlayAt(_jumpClip, node.Position(), AudioManager::STANDARD_MIN_RANGE,
                   AudioManager::STANDARD_MAX_RANGE);
    }
  }
  if (!Fleeing()) CheckForPlayer();
}

void Frog::Kill() {
  engine::Node& node = GetNode();
  prey::PlayAt(_killClip, node.Position(), prey::CAUGHT_MIN, prey::CAUGHT_MAX);
  if (engine::Animation* anim = _animation.Get()) {
    anim->Stop();
    if (engine::AnimationState* jump = anim->GetState("jump")) jump->SetNormalizedTime(0);
  }
  // As a trigger the collider would let the body fall through the ground.
  if (engine::Collider* c = node.GetComponent<engine::Collider>()) c->SetTrigger(false);
  node.SetTag("Food");
  if (!node.GetComponent<engine::Rigidbody>()) node.AddComponent<engine::Rigidbody>();
  if (Food* food = node.GetComponent<Food>()) {
    food->SetEnabled(true);
    food->FixRigidbody();
  }
  // The frog is a food item now.
  GetWorld().Destroy(this);
}

}  // namespace game
