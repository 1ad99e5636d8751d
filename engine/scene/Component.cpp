/*
 * Ties a component to its surroundings: node, scene and world come from the node it sits on, named
 * methods and execution order from the type registry.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

World& Component::GetWorld() const {
  // Without a node in a world this falls back to the current world, which must exist because it is
  // dereferenced.
  World* w = _node ? _node->GetWorld() : nullptr;
  return w ? *w : *World::Current();
}

Scene* Component::GetScene() const {
  return _node ? _node->GetScene() : nullptr;
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Off a live node only the flag is stored, with no notice to the world.
  if (_node && _node->IsLive() && IsAlive()) _node->GetWorld()->OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && _enabled && _node && _node->ActiveInHierarchy();
}

bool Component::InvokeMethod(std::string_view name) {
  const TypeInfo* t = TypeRegistry::Get().TypeOf(*this);
  if (!t) return false;
  const auto* m = t->FindMethod(name);
  if (!m) return false;
  (*m)(this);
  return true;
}

void Component::StartTask(Task&& task) {
  if (task.Done() || !IsAlive()) return;
  GetWorld().StartTask(this, std::move(task));
}

int Component::ExecutionOrder() const {
  return TypeRegistry::Get().ExecutionOrderOf(*this);
}

}  // namespace engine
