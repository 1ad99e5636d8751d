/*
 * Drives prey in two loops that share the waypoint indices, the exit and the wait state. The frame
 * update sets speeds and looks for the mother; an alarm that lasts long enough calls Scare, which
 * picks a hiding waypoint ahead or, failing that, an exit. The physics step then steers to
 * whichever goal is set, counts down waits and tests for arrival. Reaching a waypoint may start
 * the next wait, and reaching the exit destroys the node. _returnNode below _currentNode, with no
 * exit set, means calm.
 */
#include "game/gameplay/Animal.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/PreySenses.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Sound ranges.
constexpr float FLEE_MIN = 12.5f, FLEE_MAX = 75.0f;
// Look-ahead along the path to the exit.
constexpr float PATH_FORWARD = 10.0f;
// The alarm sound fades by this much per second once the alarm is over.
constexpr float ALARM_FADE = 4.0f;

// Null for NONE and the two circles, which have no clip of their own; IsLook and SetWait rely on
// that to tell looks from the rest.
const char* LookClip(WaitBehaviour wb) {
  switch (wb) {
    case WaitBehaviour::LOOK_RIGHT:
      return "turn90_right";
    case WaitBehaviour::LOOK_LEFT:
      return "turn90_left";
    case WaitBehaviour::LOOK_BACK_RIGHT:
      return "turn180_right";
    case WaitBehaviour::LOOK_BACK_LEFT:
      return "turn180_left";
    default:
      return nullptr;
  }
}

bool IsLook(WaitBehaviour wb) {
  return LookClip(wb) != nullptr;
}

}  // namespace

void Animal::Register(engine::TypeRegistry& r) {
  r.AddComponent<Animal, ZiraMovement>("Animal")
      .Field("_path", &Animal::_path)
      .Field("_exitPoints", &Animal::_exitPoints)
      .Field("_fleeClips", &Animal::_fleeClips)
      .Field("_caughtSound", &Animal::_caughtSound)
      .Field("_scaredSound", &Animal::_scaredSound)
      .Field("_loopSound", &Animal::_loopSound)
      .Field("_playerDistance", &Animal::_playerDistance)
      .Field("_playerSneakDistance", &Animal::_playerSneakDistance)
      .Field("_viewOffset", &Animal::_viewOffset)
      .Field("_viewOffsetSneak", &Animal::_viewOffsetSneak)
      .Field("_moveSpeed", &Animal::_moveSpeed)
      .Field("_scaredMoveSpeed", &Animal::_scaredMoveSpeed)
      .Field("_active", &Animal::_active)
      .Field("_radiusMod", &Animal::_radiusMod)
      .Field("_playerCollision", &Animal::_playerCollision)
      .Field("_warnAnimal", &Animal::_warnAnimal);
}

// Puts the animal on its first waypoint before the base class starts, and aims it at the second.
// Without waypoints it stays where it was placed.
void Animal::OnStart() {
  engine::Node& node = GetNode();
  AnimalPath* path = _path.Get();
  const int count = path ? path->Count() : 0;
  if (count > 0) node.SetPosition(path->_positions[0]);
  // A route of one waypoint has only that one to walk to.
  _currentNode = count > 0 ? 1 % count : 0;
  ZiraMovement::OnStart();

  engine::RaycastHit hit;
  const Vector3 p = node.Position();
  // Exits are raised to the animal's own height above ground: if it stands 0.4 above its floor,
  // each exit with ground within 4 units below ends 0.4 above that ground. The arrival test counts
  // height differences, so an exit hung too high could not be reached.
  if (engine::Physics::LineCast(p, p + Vector3::Down() * 4.0f, hit)) {
    const float height = hit.distance;
    for (const auto& e : _exitPoints) {
      engine::Node* exit = e.Get();
      if (!exit) continue;
      engine::RaycastHit ground;
      const Vector3 q = exit->Position();
      if (engine::Physics::LineCast(q, q + Vector3::Down() * 4.0f, ground))
        exit->SetPosition(ground.point + Vector3::Up() * height);
    }
  }
  if (_loopSound) {
    _loopAudio = prey::PlayAt(_loopSound, p, AudioManager::STANDARD_MIN_RANGE,
                              AudioManager::STANDARD_MAX_RANGE, &node);
    if (AudioObject* ao = _loopAudio.Get())
      if (engine::AudioSource* s = ao->Source()) s->SetLoop(true);
  }
  AnimationSetup();
}

// The exit takes precedence over the route. With neither, the goal is the animal's own position,
// which gives a distance of 0 and so no push. Other goals are dropped onto the ground found
// between 1.5 above and 3 below them, or kept as they are if none is found.
Vector3 Animal::GetGoal() const {
  Vector3 goal = GetNode().Position();
  if (engine::Node* exit = _exit.Get()) {
    goal = exit->Position();
  } else if (AnimalPath* path = _path.Get();
             path && _currentNode >= 0 && _currentNode < path->Count()) {
    goal = path->_positions[_currentNode];
  } else {
    return goal;
  }
  engine::RaycastHit hit;
  if (engine::Physics::LineCast(goal + Vector3::Up() * 1.5f, goal + Vector3::Down() * 3.0f, hit))
    goal = hit.point;
  return goal;
}

Vector3 Animal::SensingForward() const {
  if (engine::Node* frame = _playerCollision.Get()) return frame->Forward();
  return _direction;
}

// Senses from the _playerCollision node when one is set, otherwise from the animal's own position
// and movement direction.
bool Animal::CheckPlayer(Vector3 p, float r, float o) const {
  engine::Node* frame = _playerCollision.Get();
  const Vector3 origin = frame ? frame->Position() : GetNode().Position();
  return prey::InSensingSphere(origin, SensingForward(), p, r, o);
}

void Animal::OnFrame() {
  if (MenuBase::Paused()) return;
  ZiraMovement::OnFrame();
  _turnSpeed = IsSprinting() ? TURN_SPEED_RUN : TURN_SPEED_WALK;
  // An animal that can no longer escape flees at a quarter of its scared speed. When calm, the
  // waypoint bonus is a fraction on top: _moveSpeed 1 with _speedMod 0.5 gives 1.5.
  if (Scared())
    _movementMod = _scaredMoveSpeed * (_canEscape ? 1.0f : 0.25f);
  else
    _movementMod = _moveSpeed * (1 + _speedMod);
  // A caught animal notices nothing any more.
  if (!Scared() && _active && !_dead) CheckForPlayer();
  // The timer is 0 both when the alarm lapses and after Scare, so the sound also fades once flight
  // begins. From volume 1 it takes a quarter of a second. Clearing the reference lets the next
  // alarm start a new sound.
  if (_scaredTimer == 0) {
    if (AudioObject* ao = _scaredAudio.Get()) {
      const float v = std::max(ao->Volume() - engine::Time::DeltaTime() * ALARM_FADE, 0.0f);
      ao->SetVolume(v);
      if (v <= 0) {
        prey::Stop(_scaredAudio);
        _scaredAudio = nullptr;
      }
    }
  }
}

void Animal::CheckForPlayer() {
  auto mother = PlayerPhysics::Get();
  if (!mother) return;
  const Vector3 m = mother->GetNode().Position();
  const bool inner = CheckPlayer(m, _playerSneakDistance, _viewOffsetSneak);
  const bool outer = CheckPlayer(m, _playerDistance, _viewOffset);
  // The sight line is cast only where seeing her would alarm the animal.
  const bool inReach = inner || (outer && !mother->IsSneaking());
  // A hit on the way from the animal to the mother means something blocks the view.
  const bool alarmed = inReach && !mother->Hiding() &&
                       !engine::Physics::LineCast(GetNode().Position(), m, ZiraMovement::RAY_MASKS);
  // The alarm must be unbroken: a single frame without sight of her starts the count again from 0.
  if (!alarmed) {
    _scaredTimer = 0;
    return;
  }
  // In the inner zone the timer jumps past the limit, so Scare follows in this same frame. In the
  // outer zone time adds up: with a limit of 2, she must stay in view for more than 2 seconds.
  if (inner)
    _scaredTimer = ScaredLimit() + 1;
  else
    _scaredTimer += engine::Time::DeltaTime();
  if (!_scaredAudio && _scaredSound)
    _scaredAudio = prey::PlayAt(_scaredSound, GetNode().Position(),
                                AudioManager::STANDARD_MIN_RANGE, AudioManager::STANDARD_MAX_RANGE);
  if (_scaredTimer > ScaredLimit()) Scare(m, false);
}

// Turns an alarm into flight. The companion is called with warning set and passes it no further,
// so two animals that name each other do not call back and forth forever.
void Animal::Scare(Vector3 p, bool warning) {
  if (Animal* companion = _warnAnimal.Get(); companion && !warning && companion != this)
    companion->Scare(p, true);
  _scaredTimer = 0;
  _waitTimer = 0;
  _currentAnimation.clear();
  // Takes the first hiding waypoint from the current one onwards, without wrapping round. At
  // waypoint 2 with a hiding place at 4 it runs to 4; if the only one is at 1, _returnNode stays
  // behind and the last line sends it to an exit.
  if (AnimalPath* path = _path.Get()) {
    for (int i = std::max(_currentNode, 0); i < path->Count(); ++i) {
      if (path->ValueAt(i)._returnNode) {
        _returnNode = i;
        break;
      }
    }
  }
  if (!_fleeClips.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(_fleeClips.size()));
    prey::PlayAt(_fleeClips[i], GetNode().Position(), FLEE_MIN, FLEE_MAX, &GetNode());
  }
  if (_returnNode < _currentNode) GetPath(p);
}

// p is the threat to get away from. If no exit is chosen, nothing changes and the animal stays on
// its route. If the path stays empty, the physics step heads straight for the exit.
void Animal::GetPath(Vector3 p) {
  const Vector3 here = GetNode().Position();
  engine::Node* exit = prey::ChooseExit(_exitPoints, here, p);
  if (!exit) return;
  _exit = exit;
  _currentPath.clear();
  if (engine::Ref<NavManager> nav = NavManager::Get())
    _currentPath = nav->GetNextPath(here, nav->GetClosestNode(exit->Position(), false));
}

// _lastWaitTimer keeps the full length, from which circling works out its phases. A look clip
// plays after the wait: the physics step starts it when the timer runs out, so with no delay it
// has to be started here.
void Animal::SetWait(float t, WaitBehaviour wb) {
  _lastWaitTimer = t;
  _waitTimer = t;
  _currentWait = wb;
  const char* clip = LookClip(wb);
  if (!clip) return;
  _currentAnimation = clip;
  if (t <= 0)
    if (engine::Animation* anim = _animation.Get()) anim->CrossFade(_currentAnimation, CROSS_FADE);
}

void Animal::Warned() {
  _waitTimer = 0;
  // The last index is never below _currentNode, so the animal counts as scared, sprints and passes
  // the waypoints before the end without pausing.
  if (AnimalPath* path = _path.Get()) _returnNode = path->Count() - 1;
  _currentAnimation.clear();
}

void Animal::OnPhysicsStep() {
  if (!_active || MenuBase::Paused()) return;
  const float dt = engine::Time::DeltaTime();
  const Vector3 goal = GetGoal();
  Vector3 target = goal;
  if (_dead) {
    Movement(Vector3::Zero(), dt);
    return;
  }
  engine::Node& node = GetNode();
  const Vector3 pos = node.Position();
  if (!_exit) {
    _moveType = _returnNode < _currentNode ? MovementType::WALKING : MovementType::SPRINTING;
  } else {
    _moveType = MovementType::SPRINTING;
    if (!_currentPath.empty())
      target = NavManager::GetPointOnPath(_currentPath, pos, goal, PATH_FORWARD);
  }
  Vector3 dir = (target - pos).Normalized();
  // Follows the slope; normalizing again keeps the push equally strong on steep ground.
  if (OnGround()) dir = Vector3::ProjectOnPlane(dir, _groundNormal).Normalized();

  Vector3 force;
  engine::Animation* anim = _animation.Get();
  // A waiting animal has not moved on: its next waypoint is not reached while it waits, even
  // when it lies abreast of the way it came.
  const bool waiting = _waitTimer > 0 || !_currentAnimation.empty();
  if (_waitTimer <= 0 && _currentAnimation.empty()) {
    const float distance = Vector3::Distance(target, pos);
    // The push eases off near the target: full from a distance of 2, 0.25 at 1, nothing below
    // about 0.67. The factor dt * 50 is 1 for a step of 0.02 s.
    force = dir * engine::Mathf::Clamp(0.75f * distance - 0.5f, 0.0f, 1.0f) * dt * 50.0f;
  } else {
    // A wait has two phases: first the timer runs down, then the look clip, if there is one, plays
    // to 99 percent. Only when both are over does the animal walk on.
    if (_waitTimer > 0) {
      _waitTimer = std::max(_waitTimer - dt, 0.0f);
      if (_waitTimer == 0 && !_currentAnimation.empty() && anim)
        anim->CrossFade(_currentAnimation, CROSS_FADE);
    } else if (!_currentAnimation.empty()) {
      // A look clip the model lacks counts as finished.
      if (!anim || !anim->GetState(_currentAnimation) ||
          anim->NormalizedTime(_currentAnimation) >= 0.99f)
        _currentAnimation.clear();
    }
    const bool circle =
        _currentWait == WaitBehaviour::RIGHT_CIRCLE || _currentWait == WaitBehaviour::LEFT_CIRCLE;
    const float l = _lastWaitTimer;
    const float w = _waitTimer;
    // Circling needs more than the 3 s it leaves out.
    if (circle && l > 3 && w < l - 1.5f && (w > l / 2 || w < l / 2 - 1.5f)) {
      // Walks one full circle in two halves, with 1.5 s of standing before each. For l = 6 it
      // turns while w runs from 4.5 to 3 and from 1.5 to 0: 3 s at about 120 degrees per second.
      // Longer waits turn more slowly and push more gently, 1 for l = 6 and 0.5 for l = 9.
      const float sign = _currentWait == WaitBehaviour::RIGHT_CIRCLE ? 1.0f : -1.0f;
      const float k = engine::Random::Range(0.95f, 1.05f);
      _waitDirection =
          Quaternion::AngleAxis(sign * k * dt / (l - 3) * 360.0f, Vector3::Up()) * _waitDirection;
      force = _waitDirection * (3.0f / (l - 3)) * engine::Random::Range(0.95f, 1.05f);
    }
  }
  Movement(force, dt);

  // Reached: the distance across the direction of travel does not count.
  const Vector3 v = Quaternion::AngleAxis(90.0f, Vector3::Up()) * _velocity.Normalized();
  AnimalPath* path = _path.Get();
  const int count = path ? path->Count() : 0;
  if (engine::Node* exit = _exit.Get()) {
    Vector3 c = exit->Position() - node.Position();
    c -= v * Vector3::Dot(c, v);
    if (c.Magnitude() <= 0.5f && _canEscape) {
      // The node is destroyed here, so the step ends without touching the animation.
      Leave();
      return;
    }
  } else if (count > 0 && _currentNode >= 0 && _currentNode < count && !waiting) {
    Vector3 c = path->_positions[_currentNode] - node.Position();
    c -= v * Vector3::Dot(c, v);
    if (c.Magnitude() <= 1.0f) {
      if (_currentNode == count - 1 && !path->_loop) {
        // At the end of a route that does not loop the animal leaves the level. A made-up threat
        // just behind it makes the choice favour exits ahead.
        GetPath(node.Position() - SensingForward());
      } else {
        // Waypoints before the hiding place are run past without a wait or speed change. With
        // _returnNode 4, waypoints 2 and 3 are skipped and 4 is acted on; when calm, -1 lets every
        // waypoint through.
        if (_currentNode >= _returnNode) {
          const NodeValue value = path->ValueAt(_currentNode);
          SetWait(value._delay, value._behaviour);
          _speedMod = value._speedMod;
          _waitDirection = force.Normalized();
          // The hiding place is reached: calm again, also when the route wraps to its start.
          if (_currentNode == _returnNode) _returnNode = -1;
        }
        _currentNode = (_currentNode + 1) % count;
      }
    }
  }
  _currentMagnitude = _velocity.Magnitude();
  // Worked out after SetWait, so a look clip started in this very step is already protected from
  // being replaced by a gait.
  const bool lookPlaying = _waitTimer <= 0 && !_currentAnimation.empty() && IsLook(_currentWait);
  if (!lookPlaying) UpdateAnimation();
}

void Animal::Leave() {
  prey::Stop(_loopAudio);
  GetWorld().Destroy(&GetNode());
}

// Marks the animal dead, which stops its sensing and steering but leaves the node in place, and
// sends the companion running.
void Animal::Kill() {
  _dead = true;
  prey::PlayAt(_caughtSound, GetNode().Position(), prey::CAUGHT_MIN, prey::CAUGHT_MAX);
  prey::Stop(_loopAudio);
  if (Animal* companion = _warnAnimal.Get(); companion && companion != this) companion->Warned();
}

float Animal::SideWeight(const engine::Node& frame) const {
  engine::Rigidbody* body = _rigidbody.Get();
  if (!body) return 0;
  // Full weight is reached at a quarter of sideways motion: x = 0.1 gives 0.4, x = -0.1 gives
  // -0.4, and anything beyond 0.25 either way gives 1 or -1.
  const float x = frame.InverseTransformDirection(body->Velocity().Normalized()).x;
  return (x >= 0 ? 1.0f : -1.0f) * std::min(4.0f * std::fabs(x), 1.0f);
}

}  // namespace game
