/*
 * Keeps one live component reachable through a function-local static reference: the first to be
 * created claims the slot, and a later one that finds it filled destroys itself.
 */
#include "game/debug/BrannokGizmos.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

void BrannokGizmos::Register(engine::TypeRegistry& r) {
  r.AddComponent<BrannokGizmos, engine::Component>("BrannokGizmos");
}

engine::Ref<BrannokGizmos>& BrannokGizmos::Instance() {
  static engine::Ref<BrannokGizmos> instance;
  return instance;
}

engine::Ref<BrannokGizmos> BrannokGizmos::Get() {
  return Instance();
}

void BrannokGizmos::OnCreate() {
  if (Instance()) {
    GetWorld().Destroy(this);
    return;
  }
  Instance() = this;
}

void BrannokGizmos::OnStart() {
  _displayGizmos = false;
}

}  // namespace game
