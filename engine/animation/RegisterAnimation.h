#pragma once
// The animation room's registry entries (clip wrap modes, keyframes, curves, the Animation
// component) and the world's animation pass. Clip tables load through
// RegisterAnimationAssets(contentFolder) (engine/animation/AnimationClipTable.h).

namespace engine {

class TypeRegistry;
class World;

void RegisterAnimationTypes(TypeRegistry& r);
// Adds the AnimationSystem to `world` (once).
void InstallAnimation(World& world);

}  // namespace engine
