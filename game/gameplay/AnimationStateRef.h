#pragma once
// AnimationStateRef: a state of an Animation named once, remembered where it was found, so that
// code asking for it every frame does not search the states by name each time. The remembered
// state is checked against the Animation's own list before it is used, and looked up by name
// again when the Animation no longer holds it there (its clip table was replaced) or when asked
// about another Animation.

#include <cstddef>
#include <string>
#include <utility>

namespace engine {
class Animation;
class AnimationState;
}  // namespace engine

namespace game {

class AnimationStateRef {
 public:
  explicit AnimationStateRef(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  // The first state of `anim` with this name (the one Animation::GetState finds), or null.
  engine::AnimationState* Get(const engine::Animation& anim);
  // What Animation::IsPlaying and Animation::NormalizedTime answer for this name.
  bool IsPlaying(const engine::Animation& anim);
  float NormalizedTime(const engine::Animation& anim);

 private:
  std::string _name;
  engine::AnimationState* _state = nullptr;
  size_t _index = 0;
};

}  // namespace game
