#pragma once
// RiverWave: a train of wave meshes that sweeps down a river along an open Catmull-Rom spline,
// over and over: it travels from the spline's start to its end, pauses there for `_resetTime`
// while its looping sound fades, and starts again. Switched off it sinks below the spline over
// ACTIVATION_TIME seconds and, fully sunk, stands still; switched on it rises again.
//
// A box-shaped hit zone (`_hitBox`'s frame, WIDTH x HEIGHT x DEPTH) travels with the wave. Once
// per pass it knocks the mother and every cub it touches along the wave's forward axis (a cub or
// the mother on a safe spot is only splashed). As soon as one of the cubs it has hit is out of
// the zone again, the wave drowns the smallest of them that is not on a safe spot, and every wave
// of its group (the wave node's parent and below) sinks. Cubs that are gone, held by the bird or
// already dying are passed over.
//
// A wave without spline points, meshes or a spline of any length is inert. Waves without
// `_doesCollide` have no sound and hit nothing. WaveTrigger switches groups on.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/CatmullRomSpline.h"

namespace engine {
class AudioClip;
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;
class PlayerChild;

class RiverWave : public engine::Component {
 public:
  static constexpr float TURN_SPEED = 2.5f;
  static constexpr float WIDTH = 30.0f;
  static constexpr float HEIGHT = 5.5f;
  static constexpr float DEPTH = 24.0f;
  static constexpr float INACTIVE_OFFSET = 25.0f;
  static constexpr float ACTIVATION_TIME = 10.0f;
  // Arc length between the meshes of the train, and how far below the spline they ride.
  static constexpr float MESH_SPACING = 7.5f;
  static constexpr float MESH_DEPTH = 6.0f;

  static void Register(engine::TypeRegistry& r);

  void SetActive(bool a) { _active = a; }
  bool Active() const { return _active; }
  float ActiveTimer() const { return _activeTimer; }
  float Progress() const { return _progress; }
  float ResetTimer() const { return _resetTimer; }
  bool ChildHit() const { return _childHit; }
  bool PlayerHit() const { return _playerHit; }
  // False when the wave lacks spline points or meshes and does nothing.
  bool Usable() const { return _usable; }
  const CatmullRomSpline& Spline() const { return _spline; }
  AudioObject* Sound() const { return _ao.Get(); }
  const std::vector<engine::Ref<PlayerChild>>& HitChildren() const { return _hitChildren; }
  // Whether `pos` lies in the hit zone.
  bool CheckPosition(engine::Vector3 pos) const;

  // Sets `_active` on every wave on `root` or below it (none: nothing).
  static void SetGroupActive(engine::Node* root, bool a);

  void OnStart() override;
  void OnFrame() override;

  // Content fields.
  engine::Ref<engine::Node> _splineHolder;
  std::vector<engine::Ref<engine::Node>> _waves;
  engine::Ref<engine::Node> _hitBox;
  bool _doesCollide = true;
  float _progress = 0.0f;
  float _movementSpeed = 30.0f;
  float _resetTime = 5.0f;
  std::shared_ptr<engine::AudioClip> _sound;
  std::shared_ptr<engine::AudioClip> _kill;

 private:
  void SetPosition(float dt);
  void Hits();
  void KillSmallest();

  float _resetTimer = 0.0f;
  CatmullRomSpline _spline;
  std::vector<engine::Ref<PlayerChild>> _hitChildren;
  bool _childHit = false;
  bool _playerHit = false;
  bool _active = true;
  float _activeTimer = 1.0f;
  bool _usable = false;
  engine::Ref<AudioObject> _ao;
};

}  // namespace game
