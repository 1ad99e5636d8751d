/*
 * Starts, rewinds and fades the play state of one clip. Nothing here moves time or weight
 * gradually: FadeTo either applies its target at once or records a target and a rate, leaving the
 * weight as it was.
 */
#include "engine/animation/AnimationState.h"

#include <cmath>

namespace engine {

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : _name(std::move(name)),
      _clip(std::move(clip)),
      _wrapMode(_clip->wrapMode),
      _length(_clip->length > 0.0f ? _clip->length : 0.0f) {}

float AnimationState::NormalizedTime() const {
  return _length > 0.0f ? _time / _length : 1.0f;
}

void AnimationState::SetWeight(float w) {
  _weight = w;
  _fading = false;
}

bool AnimationState::ReachedEnd() const {
  if (_wrapMode != WrapMode::ONCE && _wrapMode != WrapMode::CLAMP_FOREVER) return false;
  // Played backwards, the end is time 0.
  return _speed >= 0.0f ? _time >= _length : _time <= 0.0f;
}

void AnimationState::Start() {
  // An enabled state that is still mid-clip keeps its time and weight.
  if (!_enabled) {
    _time = 0;
    _weight = 0;
  } else if (ReachedEnd()) {
    _time = 0;
  }
  _enabled = true;
}

void AnimationState::Reset() {
  _enabled = false;
  _weight = 0;
  _time = 0;
  _fading = false;
  ++_stops;
}

void AnimationState::FadeTo(float target, float seconds, bool stopAtZero) {
  // Also keeps a zero or NaN duration out of the division below.
  if (!(seconds > 0.0f) || _weight == target) {
    _weight = target;
    _fading = false;
    if (stopAtZero && target <= 0.0f) Reset();
    return;
  }
  _fading = true;
  _stopAtZero = stopAtZero;
  _fadeTarget = target;
  // From 0.25 to 1 in 0.5 s gives 1.5 per second.
  _fadeRate = std::fabs(target - _weight) / seconds;
}

}  // namespace engine
