#include "game/gameplay/PreyAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Animal.h"

namespace game::prey {

using WrapMode = engine::AnimationClip::WrapMode;

engine::Animation* FindAnimation(engine::Node* graphics) {
  engine::Node* node = graphics ? graphics->Find("_animation") : nullptr;
  return node ? node->GetComponent<engine::Animation>() : nullptr;
}

void SetWrap(engine::Animation& anim, const std::string& name, bool loop) {
  if (engine::AnimationState* s = anim.GetState(name))
    s->SetWrapMode(loop ? WrapMode::LOOP : WrapMode::CLAMP_FOREVER);
}

std::unique_ptr<AnimationGroup> MakeGroup(engine::Animation& anim, const std::string& gait) {
  return std::make_unique<AnimationGroup>(&anim, gait + "_control", anim.GetState(gait), gait,
                                          gait + "_right", gait + "_left", WrapMode::LOOP);
}

std::string GaitClip(float m, const std::string& idle, const std::string& slow) {
  if (m < Animal::IDLE_LIMIT) return idle;
  if (m < Animal::SNEAK_LIMIT) return slow;
  if (m >= Animal::RUN_LIMIT) return "run_control";
  return "walk_control";
}

}  // namespace game::prey
