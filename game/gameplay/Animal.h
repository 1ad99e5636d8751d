#pragma once
// Animal: a path-walking prey (fox, mole). It walks its AnimalPath, pausing and looking about at
// waypoints, until it notices the mother: then it runs ahead to a hiding waypoint of its route,
// or flees through the navigation graph to the exit most directly away from her and leaves the
// level there. The mother can catch it; a caught animal becomes the Food item on its node. The
// subclasses add their kill reaction and animation.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/AnimalPath.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/world/NavManager.h"

namespace engine {
class Animation;
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;

class Animal : public ZiraMovement {
 public:
  using WaitBehaviour = game::WaitBehaviour;
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr float RUN_LIMIT = 4.5f;
  static constexpr float SNEAK_LIMIT = 1.25f;
  static constexpr float IDLE_LIMIT = 0.25f;
  static constexpr float MIN_WAIT = 4.0f;
  static constexpr float MAX_WAIT = 12.0f;
  static constexpr int WAIT_ODDS = 4;
  static constexpr float CROSS_FADE = 0.25f;

  static void Register(engine::TypeRegistry& r);

  // Frightened: fleeing to an exit, or running to a hiding waypoint ahead.
  bool Scared() const { return _exit || _returnNode >= _currentNode; }
  bool Dead() const { return _dead; }
  bool CanEscape() const { return _canEscape; }
  int CurrentNode() const { return _currentNode; }
  int ReturnNode() const { return _returnNode; }
  engine::Node* Exit() const { return _exit.Get(); }
  const NavPath& CurrentPath() const { return _currentPath; }
  float WaitTimer() const { return _waitTimer; }
  float ScaredTimer() const { return _scaredTimer; }
  WaitBehaviour CurrentWait() const { return _currentWait; }
  engine::Vector3 WaitDirection() const { return _waitDirection; }
  const std::string& CurrentAnimation() const { return _currentAnimation; }

  virtual float ScaredLimit() const { return 0; }
  // Caught by the mother.
  virtual void Kill();
  // The mother leapt at it: it will not reach its exit any more.
  void SetCantEscape() { _canEscape = false; }
  // Its companion was caught: it runs to the end of its route without pausing.
  void Warned();
  // Takes flight from a threat at p (warning: frightened by its companion, not by the threat).
  void Scare(engine::Vector3 p, bool warning);

  float RadiusAmount() const override { return _radiusMod; }
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Content fields.
  engine::Ref<AnimalPath> _path;
  std::vector<engine::Ref<engine::Node>> _exitPoints;
  std::vector<Clip> _fleeClips;
  Clip _caughtSound;
  Clip _scaredSound;
  Clip _loopSound;
  float _playerDistance = 25;
  float _playerSneakDistance = 15;
  float _viewOffset = 0.25f;
  float _viewOffsetSneak = 0.25f;
  float _moveSpeed = 1;
  float _scaredMoveSpeed = 1;
  bool _active = true;
  float _radiusMod = 0.7f;
  engine::Ref<engine::Node> _playerCollision;
  engine::Ref<Animal> _warnAnimal;

 protected:
  virtual void UpdateAnimation() {}
  virtual void AnimationSetup() {}
  engine::Vector3 GetGoal() const;
  void CheckForPlayer();
  bool CheckPlayer(engine::Vector3 p, float r, float o) const;
  void GetPath(engine::Vector3 p);
  void SetWait(float t, WaitBehaviour wb);
  void Leave();
  engine::Vector3 SensingForward() const;
  // The side weight of the directional clips: the sideways part of the motion in `frame`.
  float SideWeight(const engine::Node& frame) const;

  engine::Ref<engine::Node> _exit;
  int _currentNode = 1;
  int _returnNode = -1;
  NavPath _currentPath;
  WaitBehaviour _currentWait = WaitBehaviour::NONE;
  engine::Vector3 _waitDirection;
  float _waitTimer = 0;
  float _lastWaitTimer = 0;
  float _speedMod = 0;
  float _scaredTimer = 0;
  bool _dead = false;
  bool _canEscape = true;
  float _currentMagnitude = 0;
  engine::Ref<engine::Animation> _animation;
  std::string _currentAnimation;
  engine::Ref<AudioObject> _scaredAudio;
  engine::Ref<AudioObject> _loopAudio;
};

}  // namespace game
