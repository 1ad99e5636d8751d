/*
 * Shifts the starting point of a particle system or of an animation, once, in OnStart. Both
 * components pick a fraction the same way, from the random source or from the authored value
 * clamped to [0, 1], and do nothing if their node lacks the part they act on.
 */
#include "game/world/StartOffsets.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void ParticleSystemOffset::Register(engine::TypeRegistry& r) {
  r.AddComponent<ParticleSystemOffset, engine::Component>("ParticleSystemOffset")
      .Field("_particleSystemOffset", &ParticleSystemOffset::_particleSystemOffset)
      .Field("_random", &ParticleSystemOffset::_random);
}

void ParticleSystemOffset::OnStart() {
  auto* p = GetNode().GetComponent<engine::ParticleSystem>();
  if (!p) return;
  float f = _random ? engine::Random::Value() : engine::Mathf::Clamp01(_particleSystemOffset);
  // The fraction is scaled to seconds: a duration of 4 with an offset of 0.25 simulates 1 second
  // ahead.
  p->Simulate(p->Duration() * f);
}

void AnimationOffset::Register(engine::TypeRegistry& r) {
  r.AddComponent<AnimationOffset, engine::Component>("AnimationOffset")
      .Field("_animationOffset", &AnimationOffset::_animationOffset)
      .Field("_random", &AnimationOffset::_random);
}

void AnimationOffset::OnStart() {
  auto* a = GetNode().GetComponent<engine::Animation>();
  if (!a) return;
  // The default clip may have no state, in which case the animation is left as it is.
  if (engine::AnimationState* s = a->GetState(a->DefaultClip()))
    s->SetNormalizedTime(_random ? engine::Random::Value()
                                 : engine::Mathf::Clamp01(_animationOffset));
}

}  // namespace game
