#pragma once
// Frog: small prey that moves only by hopping. It hops along its AnimalPath in jumps of 5 to 7 m,
// each flown along a raised two-segment Bezier arc, rests a few seconds between hops and now and
// then puffs its throat sacs with a croak. When the mother comes close it hops quickly through
// the navigation graph to the exit most directly away from her and leaves. It places its node
// directly (no rigid body while alive). The mother snatches it only while it sits; a killed frog
// becomes the small Food item on its node.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/NavManager.h"
#include "game/world/QuadraticBezierCurve.h"

namespace engine {
class Animation;
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class AnimalPath;

class Frog : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr float MIN_WAIT = 2.5f;
  static constexpr float MAX_WAIT = 6.5f;
  static constexpr float MIN_SCARED_WAIT = 0.35f;
  static constexpr float MAX_SCARED_WAIT = 0.65f;
  static constexpr float CHEEK_TIME = 0.15f;
  static constexpr int CHEEK_ODDS = 100;
  static constexpr float TAKEOFF = 0.23529412f;
  static constexpr float MOVEMENT = 0.5f;
  static constexpr float LANDING = 0.2647059f;
  static constexpr float CALM_SPEED = 7.2f;
  static constexpr float SCARED_SPEED = 9.8f;

  static void Register(engine::TypeRegistry& r);

  // In flight, or about to take off: cannot be snatched.
  bool Jumping() const { return _jumping || _waitTimer <= TAKEOFF; }
  bool Fleeing() const { return static_cast<bool>(_exit); }
  bool Dead() const { return _dead; }
  int CurrentNode() const { return _currentNode; }
  float WaitTimer() const { return _waitTimer; }
  float JumpPos() const { return _currentJumpPos; }
  const QuadraticBezierCurve& JumpCurve() const { return _currentJumpCurve; }
  engine::Node* Exit() const { return _exit.Get(); }
  bool Croaking() const { return _animatingCheeks; }

  // The mother's leap targets it: it stops all activity.
  void Grab() { _dead = true; }
  // The catch: it becomes a food item.
  void Kill();

  // The landing of a hop of length d from p along the route (advances the waypoint passed).
  engine::Vector3 GetLanding(float d, engine::Vector3 p);

  void OnStart() override;
  void OnFrame() override;

  // Content fields.
  engine::Ref<AnimalPath> _path;
  std::vector<engine::Ref<engine::Node>> _exitPoints;
  bool _active = true;
  Clip _jumpClip;
  Clip _landClip;
  Clip _killClip;
  Clip _escapeClip;
  std::vector<Clip> _cheekClips;
  float _playerDistance = 20;
  float _playerSneakDistance = 10;
  float _viewOffset = 0.25f;
  float _viewOffsetSneak = 0.25f;
  std::vector<engine::Ref<engine::Node>> _cheeks;

 private:
  void CalculateJump();
  engine::Vector3 GetExitLanding(float d, engine::Vector3 p) const;
  engine::Vector3 OnGround(engine::Vector3 p) const;
  void GetPath(engine::Vector3 threat);
  void ReachedExit();
  void Croak(float dt);
  void SetCheeks(float s);
  void CheckForPlayer();
  float JumpLength() const;

  engine::Ref<engine::Node> _graphics;
  engine::Ref<engine::Node> _playerCollision;
  engine::Ref<engine::Animation> _animation;
  engine::Ref<engine::Node> _exit;
  bool _animatingCheeks = false;
  float _cheekTimer = 0;
  int _currentNode = 0;
  NavPath _currentPath;
  float _waitTimer = 1;
  bool _jumping = false;
  bool _dead = false;
  bool _leaving = false;
  bool _routeWarned = false;
  QuadraticBezierCurve _currentJumpCurve;
  float _currentJumpPos = 0;
  engine::Vector3 _landing;
  engine::Vector3 _jumpDir;
};

}  // namespace game
