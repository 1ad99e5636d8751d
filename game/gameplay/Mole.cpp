/*
 * Prepares and drives an Animal's clips, and on the catch rebuilds its node as a food object.
 * UpdateAnimation does nothing until AnimationSetup has found an animation. Kill runs the base
 * catch, swaps the physics parts, enables Food and destroys this component last.
 */
#include "game/gameplay/Mole.h"

#include "engine/animation/Animation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PreyAnimation.h"

namespace game {

void Mole::Register(engine::TypeRegistry& r) {
  r.AddComponent<Mole, Animal>("Mole");
}

void Mole::AnimationSetup() {
  engine::Animation* anim = prey::FindAnimation(_graphics.Get());
  _animation = anim;
  if (!anim) return;
  prey::SetWrap(*anim, "idle_01", true);
  _walkGroup = prey::MakeGroup(*anim, "walk");
  _runGroup = prey::MakeGroup(*anim, "run");
}

void Mole::UpdateAnimation() {
  engine::Animation* anim = _animation.Get();
  if (!anim) return;
  // No sneak group is built for this animal, so its place in the gaits is null.
  const prey::Gaits gaits{_walkGroup.get(), _runGroup.get(), nullptr, 0.25f};
  prey::UpdateGaits(*anim, gaits, _currentMagnitude, SideWeight(anim->GetNode()), "idle_01");
}

void Mole::Kill() {
  Animal::Kill();
  engine::Node& node = GetNode();
  engine::World& world = GetWorld();
  node.SetTag("Food");
  if (engine::Collider* c = node.GetComponent<engine::Collider>()) world.Destroy(c);
  if (engine::Rigidbody* b = node.GetComponent<engine::Rigidbody>()) world.Destroy(b);
  if (engine::Node* g = _graphics.Get()) g->SetLocalEulerAngles({90, 0, 0});
  engine::BoxCollider* box = node.AddComponent<engine::BoxCollider>();
  // The box is shaped for the carcass after the graphics are tipped by 90 degrees: it spans -0.5
  // to 0.25 in y and -0.875 to 1.375 in z.
  box->SetCenter({0, -0.125f, 0.25f});
  box->SetSize({0.8f, 0.75f, 2.25f});
  node.AddComponent<engine::Rigidbody>();
  if (Food* food = node.GetComponent<Food>()) {
    food->SetEnabled(true);
    food->FixRigidbody();
  }
  if (engine::Animation* anim = _animation.Get()) anim->Stop();
  // The carcass is a food item now, no longer an animal.
  world.Destroy(this);
}

}  // namespace game
