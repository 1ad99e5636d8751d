/*
 * Keeps three clips of one gait in step by copying the time of a separate control state into them.
 * The constructor sets the states up, UpdateSpeed changes only the control's pace, and UpdateState
 * spreads the weight over the variants or silences them.
 */
#include "game/gameplay/AnimationGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"

namespace game {

AnimationGroup::AnimationGroup(engine::Animation* anim, std::string c,
                               const engine::AnimationState* clip, std::string a1, std::string a2,
                               std::string a3, engine::AnimationClip::WrapMode wm)
    : _animation(anim),
      _control(std::move(c)),
      _variants{AnimationStateRef(std::move(a1)), AnimationStateRef(std::move(a2)),
                AnimationStateRef(std::move(a3))} {
  if (!anim) return;
  // Must come before the lookup below, which finds the control state by the name given here.
  if (clip) anim->AddClip(*clip, _control.Name());
  if (engine::AnimationState* s = _control.Get(*anim)) s->SetWrapMode(wm);
  for (AnimationStateRef& v : _variants)
    if (engine::AnimationState* s = v.Get(*anim)) s->SetWrapMode(wm);
  // A variant running by itself would drift from the control and fire its own events.
  for (AnimationStateRef& v : _variants)
    if (engine::AnimationState* s = v.Get(*anim)) s->SetSpeed(0);
}

void AnimationGroup::BuildGaits(engine::Animation* anim, std::unique_ptr<AnimationGroup>& walk,
                                std::unique_ptr<AnimationGroup>& run,
                                std::unique_ptr<AnimationGroup>& sneak) {
  const auto loop = engine::AnimationClip::WrapMode::LOOP;
  // Gives null for a missing animation or clip; the group then simply has no control state of its
  // own.
  auto state = [anim](const char* n) { return anim ? anim->GetState(n) : nullptr; };
  walk = std::make_unique<AnimationGroup>(anim, "walk_control", state("walk"), "walk", "walk_right",
                                          "walk_left", loop);
  run = std::make_unique<AnimationGroup>(anim, "run_control", state("run"), "run", "run_right",
                                         "run_left", loop);
  sneak = std::make_unique<AnimationGroup>(anim, "sneak_control", state("sneak"), "sneak",
                                           "sneak_right", "sneak_left", loop);
}

void AnimationGroup::UpdateSpeed(float s) {
  engine::Animation* anim = _animation.Get();
  if (!anim) return;
  if (engine::AnimationState* c = _control.Get(*anim)) c->SetSpeed(s);
}

void AnimationGroup::UpdateState(float w, bool e) {
  engine::Animation* anim = _animation.Get();
  if (!anim) return;
  if (e) {
    const engine::AnimationState* control = _control.Get(*anim);
    const float t = control ? control->Time() : 0.0f;
    for (AnimationStateRef& v : _variants)
      if (engine::AnimationState* s = v.Get(*anim)) s->SetTime(t);
    // The weights add up to 1 as long as w stays within [-1, 1]: w = 0.3 gives 0.7, 0.3 and 0,
    // while w = -0.3 gives 0.7, 0 and 0.3.
    anim->Blend(_variants[0].Name(), 1.0f - std::fabs(w), BLEND_TIME);
    anim->Blend(_variants[1].Name(), engine::Mathf::Clamp(w, 0.0f, 1.0f), BLEND_TIME);
    anim->Blend(_variants[2].Name(), engine::Mathf::Clamp(-w, 0.0f, 1.0f), BLEND_TIME);
  } else {
    for (AnimationStateRef& v : _variants) {
      if (engine::AnimationState* s = v.Get(*anim)) {
        // Switched off directly instead of blended out, so no remainder of this gait mixes with
        // the next.
        s->SetEnabled(false);
        s->SetWeight(0);
      }
    }
  }
}

}  // namespace game
