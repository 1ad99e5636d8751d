/*
 * Flies a flock along a spline with a looping sound attached. A flock that starts active repeats
 * its flight after a pause, while one released through Activate flies once and is then destroyed
 * with its node. OnStart prepares the spline, sound and renderer, and OnFrame moves the progress
 * on and places the node.
 */
#include "game/hazards/SplineBird.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/hazards/SplineTravel.h"
#include "game/ui/MenuBase.h"

namespace game {

void SplineBird::Register(engine::TypeRegistry& r) {
  r.AddComponent<SplineBird, engine::Component>("SplineBird")
      .Field("_splineHolder", &SplineBird::_splineHolder)
      .Field("_startActive", &SplineBird::_startActive)
      .Field("_flockSound", &SplineBird::_flockSound)
      .Field("_minDistance", &SplineBird::_minDistance)
      .Field("_maxDistance", &SplineBird::_maxDistance)
      .Field("_progress", &SplineBird::_progress)
      .Field("_movementSpeed", &SplineBird::_movementSpeed)
      .Field("_resetTime", &SplineBird::_resetTime);
}

void SplineBird::OnStart() {
  _active = _startActive;
  _usable = BuildTravelSpline(_spline, _splineHolder.Get(), false);
  if (_usable) SetPosition();
  // The sound starts with the component, so a flock still waiting for its release is already
  // heard.
  if (_flockSound)
    if (AudioManager* audio = AudioManager::Get().Get()) {
      _flockObject =
          audio->PlaySound(_flockSound, GetNode().Position(), _minDistance, _maxDistance);
      if (AudioObject* ao = _flockObject.Get()) {
        if (engine::AudioSource* s = ao->Source()) s->SetLoop(true);
        ao->SetParent(&GetNode());
      }
    }
  if (engine::Node* model = GetNode().Find("sparrow/sparrow"))
    _renderer = model->GetComponent<engine::Renderer>();
  // A waiting flock is hidden through its renderer alone; its node stays active.
  if (engine::Renderer* r = _renderer.Get(); r && !_startActive) r->SetEnabled(false);
}

// Has to come after OnStart, which sets _active from _startActive and looks up the renderer shown
// here.
void SplineBird::Activate() {
  _active = true;
  if (engine::Renderer* r = _renderer.Get()) r->SetEnabled(true);
}

void SplineBird::OnFrame() {
  if (!_active || !_usable || MenuBase::Paused()) return;
  const float dt = engine::Time::DeltaTime();
  _progress = engine::Mathf::Clamp01(_progress +
                                     TravelProgressStep(_movementSpeed, dt, _spline.GetLength()));
  if (_progress == 1.0f) {
    // The early return leaves a node marked for destruction where it is.
    if (!_startActive) {
      GetWorld().Destroy(&GetNode());
      return;
    }
    // A repeating flock holds its end pose until _resetTime has passed, then jumps back to the
    // start in the same frame.
    _resetTimer += dt;
    if (_resetTimer >= _resetTime) {
      _resetTimer = 0.0f;
      _progress = 0.0f;
    }
  }
  SetPosition();
}

void SplineBird::OnDestroy() {
  // The flock's sound would otherwise loop on where the flock was removed.
  if (AudioObject* ao = _flockObject.Get()) {
    // The sound is detached first so that it can outlast this node while it fades, and then remove
    // itself.
    ao->_parent = nullptr;
    ao->_destroyAutomatically = true;
    ao->FadeOut(SOUND_FADE_OUT);
  }
}

void SplineBird::SetPosition() {
  engine::Vector3 point, tangent;
  // The pose stops at 99% of the spline even though the progress reaches 1.
  _spline.Evaluate(engine::Mathf::Clamp(_progress, 0.0f, 0.99f), point, tangent);
  engine::Node& node = GetNode();
  node.SetPosition(point);
  // A tangent of almost no length gives no heading, so the last rotation is kept.
  if (tangent.SqrMagnitude() > 1e-12f)
    node.SetRotation(engine::Quaternion::LookRotation(tangent, engine::Vector3::Up()));
}

}  // namespace game
