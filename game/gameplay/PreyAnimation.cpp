/*
 * Drives the prey's gait clips from their speed. FindAnimation, SetWrap and MakeGroup serve the
 * set-up, and UpdateGaits then uses the groups, with GaitClip choosing the clip to fade to.
 */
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
  // Each limit belongs to the faster band: with the limits at 0.25, 1.25 and 4.5, a speed of 1.25
  // already walks and 4.5 runs.
  if (m < Animal::IDLE_LIMIT) return idle;
  if (m < Animal::SNEAK_LIMIT) return slow;
  if (m >= Animal::RUN_LIMIT) return "run_control";
  return "walk_control";
}

void UpdateGaits(engine::Animation& anim, const Gaits& g, float m, float side,
                 const std::string& idle) {
  // A smaller model needs quicker steps to cover the same ground: at speed 2 and scale 0.5 the
  // walk rate is 2 * 0.75 / 0.5 = 3. The check below rules out dividing by zero.
  const float s = anim.GetNode().LossyScale().x;
  if (!g.walk || !g.run || s <= 0) return;
  g.walk->UpdateSpeed(m * 0.75f / s);
  g.run->UpdateSpeed(m * g.runRate / s);
  if (g.sneak) g.sneak->UpdateSpeed(m * 1.0f / s);
  anim.CrossFade(GaitClip(m, idle, g.sneak ? "sneak_control" : "walk_control"), Animal::CROSS_FADE);
  g.run->UpdateState(side, m >= Animal::RUN_LIMIT);
  g.walk->UpdateState(side, m >= Animal::SNEAK_LIMIT && m < Animal::RUN_LIMIT);
  if (g.sneak) g.sneak->UpdateState(side, m >= Animal::IDLE_LIMIT && m < Animal::SNEAK_LIMIT);
}

}  // namespace game::prey
