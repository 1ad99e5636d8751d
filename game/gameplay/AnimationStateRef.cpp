#include "game/gameplay/AnimationStateRef.h"

#include "engine/animation/Animation.h"

namespace game {

engine::AnimationState* AnimationStateRef::Get(const engine::Animation& anim) {
  // Still where it was: the pointer is compared with the Animation's list before it is read.
  if (_state && _index < anim.StateCount() && anim.StateAt(_index) == _state &&
      _state->Name() == _name)
    return _state;
  _state = nullptr;
  for (size_t i = 0; i < anim.StateCount(); ++i) {
    engine::AnimationState* s = anim.StateAt(i);
    if (s->Name() == _name) {
      _state = s;
      _index = i;
      break;
    }
  }
  return _state;
}

bool AnimationStateRef::IsPlaying(const engine::Animation& anim) {
  const engine::AnimationState* s = Get(anim);
  return s && s->Enabled();
}

float AnimationStateRef::NormalizedTime(const engine::Animation& anim) {
  const engine::AnimationState* s = Get(anim);
  return s ? s->NormalizedTime() : 1.0f;
}

}  // namespace game
