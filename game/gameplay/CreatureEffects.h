#pragma once
// Effects that hazards leave on a creature: a copy of an effect template (a splash, flames) at the
// creature's position, parented to its node, so that it travels with it.

#include "engine/core/Vector.h"

namespace engine {
class Animation;
class Node;
struct TemplateRef;
}  // namespace engine

namespace game {

class ZiraMovement;

// The splash of a wave, facing `facing`; none when the template is unset.
engine::Node* AttachSplash(const engine::TemplateRef& effect, engine::Node& creature,
                           engine::Vector3 facing);
// A wave reaching a creature: the splash, then on a safe spot a push of v x 10 (none while it
// sneaks) and the head shake "water_shake_head" on `anim`, else a push of v x 15. True when the
// creature was on a safe spot (only splashed); otherwise the caller knocks it over.
bool TakeWave(ZiraMovement& creature, const engine::TemplateRef& effect, engine::Vector3 v,
              bool safe, engine::Animation* anim);
// Flames, turned upright in the creature's frame; none when the template is unset.
engine::Node* AttachFlames(const engine::TemplateRef& effect, engine::Node& creature);

}  // namespace game
