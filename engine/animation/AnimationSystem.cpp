#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"

namespace engine {

void AnimationSystem::Animate(float dt) {
  // A copy: events may add or destroy components while the pass runs.
  for (Animation* a : _world.FindAll<Animation>())
    if (a->IsActiveAndEnabled()) a->Advance(dt);
}

}  // namespace engine
