#pragma once
// AnimationGroup: one gait shown by three clips of the same cycle (straight, curving right,
// curving left) bound to one clock. The clock is a "control" state: a copy of the straight clip
// added to the creature's Animation under its own name, which the owner plays as the gait and
// whose speed follows the creature's speed. In every physics step the owner hands the group a
// turn weight w in [-1, 1]: positive weights blend in the second variant, negative ones the
// third; an inactive group silences its variants at once.
//
// The variants are kept at speed 0 and moved to the control clock's time in every update, so
// that only the control state advances and fires the clip's events (footsteps) once per cycle.
// The group remembers where it found each of its four states (AnimationStateRef).

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/AnimationStateRef.h"

namespace game {

class AnimationGroup {
 public:
  static constexpr float BLEND_TIME = 0.1f;

  // Adds the clip of `clip` to `anim` as a new state named `c` (nothing when `clip` is null) and
  // sets the wrap mode on the control state and on the three variants.
  AnimationGroup(engine::Animation* anim, std::string c, const engine::AnimationState* clip,
                 std::string a1, std::string a2, std::string a3,
                 engine::AnimationClip::WrapMode wm);

  // The three gaits of a badger on `anim`, each looping: "walk_control" over "walk",
  // "walk_right" and "walk_left", and the same for "run" and "sneak".
  static void BuildGaits(engine::Animation* anim, std::unique_ptr<AnimationGroup>& walk,
                         std::unique_ptr<AnimationGroup>& run,
                         std::unique_ptr<AnimationGroup>& sneak);

  void UpdateSpeed(float s);
  void UpdateState(float w, bool e);

  const std::string& ControlName() const { return _control.Name(); }

 private:
  engine::Ref<engine::Animation> _animation;
  AnimationStateRef _control;
  AnimationStateRef _variants[3];
};

}  // namespace game
