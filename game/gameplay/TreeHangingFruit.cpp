/*
 * Collects the fruit and the leaf particles once in OnStart, so that Release can let both go later
 * without searching again. Both are held as Refs and checked before use, since either may be gone
 * by then.
 */
#include "game/gameplay/TreeHangingFruit.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/Food.h"

namespace game {

void TreeHangingFruit::Register(engine::TypeRegistry& r) {
  r.AddComponent<TreeHangingFruit, engine::Component>("TreeHangingFruit")
      .Field("_debug", &TreeHangingFruit::_debug);
}

engine::Node& TreeHangingFruit::TreeRoot() const {
  engine::Node* parent = GetNode().Parent();
  return parent ? *parent : GetNode();
}

void TreeHangingFruit::OnStart() {
  _hangingFood.clear();
  for (Food* f : TreeRoot().GetComponentsInChildren<Food>(true)) _hangingFood.emplace_back(f);

  // The leaves: a particle system below the trunk (never the trunk itself, which stays).
  engine::Node& trunk = GetNode();
  // The search ends at the first child that yields a particle system; later ones are left alone.
  for (size_t i = 0; i < trunk.ChildCount() && !_pSystem; ++i)
    if (engine::Node* child = trunk.Child(i); child && child->IsAlive())
      _pSystem = child->GetComponentInChildren<engine::ParticleSystem>(true);
  if (_debug)
    engine::Log::Info("Tree \"", trunk.Name(), "\" holds ", _hangingFood.size(), " fruit.");
  if (engine::ParticleSystem* p = _pSystem.Get()) p->GetNode().SetActive(false);
}

void TreeHangingFruit::Release() {
  if (_activated) return;
  // Set before the fruit drops, so that a second call returns at the top.
  _activated = true;
  engine::Node& root = TreeRoot();
  for (const auto& ref : _hangingFood) {
    Food* f = ref.Get();
    // Fruit eaten meanwhile, or taken into a mouth, no longer hangs in this tree.
    if (!f || !f->GetNode().IsChildOf(&root)) continue;
    f->DropFromTree();
  }
  if (engine::ParticleSystem* p = _pSystem.Get()) p->GetNode().SetActive(true);
  // Comes last, as the steps above still use this component's members.
  GetWorld().Destroy(this);
}

}  // namespace game
