#pragma once
// AnimationState: the play state of one clip inside an Animation component. Time accumulates
// without wrapping while the state plays (sampling wraps by the wrap mode); normalized time is
// time / length, not wrapped either. Setting time or normalized time from code moves the clip
// without firing its events: only the animation pass's own advance fires them.

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {

class Animation;

class AnimationState {
 public:
  using WrapMode = AnimationClip::WrapMode;

  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

  const std::string& Name() const { return _name; }
  const AnimationClip& Clip() const { return *_clip; }
  const std::shared_ptr<const AnimationClip>& ClipPtr() const { return _clip; }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }
  float Time() const { return _time; }
  void SetTime(float t) { _time = t; }
  // time / length (1 for a clip of no length).
  float NormalizedTime() const;
  void SetNormalizedTime(float n) { _time = n * _length; }
  float Speed() const { return _speed; }
  void SetSpeed(float s) { _speed = s; }
  float Weight() const { return _weight; }
  // Sets the weight at once, ending any fade of this state.
  void SetWeight(float w);
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  WrapMode GetWrapMode() const { return _wrapMode; }
  void SetWrapMode(WrapMode m) { _wrapMode = m; }
  float Length() const { return _length; }

  // The clip-local time the current time samples under the wrap mode.
  float SampleTime() const { return AnimationClip::SampleTime(_time, _length, _wrapMode); }
  // A once or clamp-forever state that has played to its end.
  bool ReachedEnd() const;
  bool IsFading() const { return _fading; }

 private:
  friend class Animation;
  // Starts playing: a stopped state, or a once or clamp-forever one at its end, begins at 0.
  void Start();
  // Disabled, weight 0, rewound, no fade.
  void Reset();
  void FadeTo(float target, float seconds, bool stopAtZero);

  std::string _name;
  std::shared_ptr<const AnimationClip> _clip;
  bool _enabled = false;
  float _time = 0;
  float _speed = 1;
  float _weight = 0;
  int _layer = 0;
  WrapMode _wrapMode;
  float _length;

  bool _fading = false;
  bool _stopAtZero = false;
  unsigned _stops = 0;  // counts Reset calls: events of a pass end when code stops the state
  float _fadeTarget = 0;
  float _fadeRate = 0;  // weight per second
};

}  // namespace engine
