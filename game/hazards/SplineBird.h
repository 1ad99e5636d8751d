#pragma once
// SplineBird: a flock of small birds, one animated model ("sparrow/sparrow") flying along an
// open Catmull-Rom spline through `_splineHolder`'s children, with an optional looping flock
// sound that follows it. A looping flock (`_startActive`) is visible and flies from the start,
// pausing `_resetTime` at the end of its spline before it starts over. A released flock waits
// hidden and still until Activate() (a SmallBirdTrigger), flies once and is removed at the end;
// its sound fades out with it.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/CatmullRomSpline.h"

namespace engine {
class AudioClip;
class Node;
class Renderer;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;

class SplineBird : public engine::Component {
 public:
  // Seconds over which a removed flock's sound fades away.
  static constexpr float SOUND_FADE_OUT = 0.5f;

  static void Register(engine::TypeRegistry& r);

  // Starts the flight and shows the flock.
  void Activate();
  bool IsFlying() const { return _active; }
  float Progress() const { return _progress; }
  float ResetTimer() const { return _resetTimer; }
  AudioObject* FlockSound() const { return _flockObject.Get(); }
  engine::Renderer* Model() const { return _renderer.Get(); }

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Content fields.
  engine::Ref<engine::Node> _splineHolder;
  bool _startActive = true;
  std::shared_ptr<engine::AudioClip> _flockSound;
  float _minDistance = 25.0f;
  float _maxDistance = 150.0f;
  float _progress = 0.0f;
  float _movementSpeed = 30.0f;
  float _resetTime = 5.0f;

 private:
  void SetPosition();

  engine::Ref<AudioObject> _flockObject;
  float _resetTimer = 0.0f;
  CatmullRomSpline _spline;
  bool _usable = false;
  engine::Ref<engine::Renderer> _renderer;
  bool _active = false;
};

}  // namespace game
