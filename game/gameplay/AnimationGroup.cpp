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
      _control{std::move(c)},
      _variants{{std::move(a1)}, {std::move(a2)}, {std::move(a3)}} {
  if (!anim) return;
  if (clip) anim->AddClip(*clip, _control.name);
  if (engine::AnimationState* s = State(*anim, _control)) s->SetWrapMode(wm);
  for (Slot& v : _variants)
    if (engine::AnimationState* s = State(*anim, v)) s->SetWrapMode(wm);
  for (Slot& v : _variants)
    if (engine::AnimationState* s = State(*anim, v)) s->SetSpeed(0);
}

engine::AnimationState* AnimationGroup::State(engine::Animation& anim, Slot& slot) const {
  // Still where it was: the pointer is checked against the Animation's list before it is read.
  if (slot.state && slot.index < anim.StateCount() && anim.StateAt(slot.index) == slot.state &&
      slot.state->Name() == slot.name)
    return slot.state;
  slot.state = nullptr;
  for (size_t i = 0; i < anim.StateCount(); ++i) {
    engine::AnimationState* s = anim.StateAt(i);
    if (s->Name() == slot.name) {
      slot.state = s;
      slot.index = i;
      break;
    }
  }
  return slot.state;
}

void AnimationGroup::BuildGaits(engine::Animation* anim, std::unique_ptr<AnimationGroup>& walk,
                                std::unique_ptr<AnimationGroup>& run,
                                std::unique_ptr<AnimationGroup>& sneak) {
  const auto loop = engine::AnimationClip::WrapMode::LOOP;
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
  if (engine::AnimationState* c = State(*anim, _control)) c->SetSpeed(s);
}

void AnimationGroup::UpdateState(float w, bool e) {
  engine::Animation* anim = _animation.Get();
  if (!anim) return;
  if (e) {
    const engine::AnimationState* control = State(*anim, _control);
    const float t = control ? control->Time() : 0.0f;
    for (Slot& v : _variants)
      if (engine::AnimationState* s = State(*anim, v)) s->SetTime(t);
    anim->Blend(_variants[0].name, 1.0f - std::fabs(w), BLEND_TIME);
    anim->Blend(_variants[1].name, engine::Mathf::Clamp(w, 0.0f, 1.0f), BLEND_TIME);
    anim->Blend(_variants[2].name, engine::Mathf::Clamp(-w, 0.0f, 1.0f), BLEND_TIME);
  } else {
    for (Slot& v : _variants) {
      if (engine::AnimationState* s = State(*anim, v)) {
        s->SetEnabled(false);
        s->SetWeight(0);
      }
    }
  }
}

}  // namespace game
