/*
 * Puts copies of effect templates on a creature as children of its node and, for a wave, also
 * pushes the creature. One helper places each copy at the creature without rotation, and the
 * caller then turns it: a splash along a given direction, flames by fixed local angles.
 */
#include "game/gameplay/CreatureEffects.h"

#include "engine/animation/Animation.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/ZiraMovement.h"

namespace game {

namespace {

engine::Node* Attach(const engine::TemplateRef& effect, engine::Node& creature) {
  engine::World* world = creature.GetWorld();
  if (!effect || !world) return nullptr;
  return world->Instantiate(effect, creature.Position(), engine::Quaternion::Identity(), &creature);
}

}  // namespace

engine::Node* AttachSplash(const engine::TemplateRef& effect, engine::Node& creature,
                           engine::Vector3 facing) {
  engine::Node* fx = Attach(effect, creature);
  if (fx) fx->SetRotation(engine::Quaternion::LookRotation(facing, engine::Vector3::Up()));
  return fx;
}

bool TakeWave(ZiraMovement& creature, const engine::TemplateRef& effect, engine::Vector3 v,
              bool safe, engine::Animation* anim) {
  AttachSplash(effect, creature.GetNode(), creature.GetDirection());
  if (!safe) {
    // The stronger push: a `v` of length 2 gives 30 here, against 20 on a safe spot.
    creature.Push(v * 15.0f);
    return false;
  }
  // Sneaking only cancels the push; the head shake and the result stay the same.
  if (!creature.IsSneaking()) creature.Push(v * 10.0f);
  if (anim) anim->Play("water_shake_head");
  return true;
}

engine::Node* AttachFlames(const engine::TemplateRef& effect, engine::Node& creature) {
  engine::Node* fx = Attach(effect, creature);
  if (fx) fx->SetLocalEulerAngles(engine::Vector3(270, 90, 0));
  return fx;
}

}  // namespace game
