/*
 * Registers the animation types under the names content uses, and gives a world its animation
 * pass. The two functions work on separate objects, a type registry and a world.
 */
#include "engine/animation/RegisterAnimation.h"

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& r) {
  using W = AnimationClip::WrapMode;
  r.AddEnum<W>("ClipWrapMode", {{"ONCE", W::ONCE},
                                {"LOOP", W::LOOP},
                                {"CLAMP_FOREVER", W::CLAMP_FOREVER},
                                {"PING_PONG", W::PING_PONG}});
  AnimationCurve::Register(r);
  Animation::Register(r);
}

void InstallAnimation(World& world) {
  // A second system would advance the same Animation components again, so a repeated call changes
  // nothing.
  if (!world.GetSystem<AnimationSystem>())
    world.AddSystem(std::make_unique<AnimationSystem>(world));
}

}  // namespace engine
