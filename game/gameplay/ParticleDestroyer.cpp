/*
 * Looks up the node's particle system at the start, polls it on each unpaused frame and destroys
 * the whole node once the system is no longer alive.
 */
#include "game/gameplay/ParticleDestroyer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/ui/MenuBase.h"

namespace game {

void ParticleDestroyer::Register(engine::TypeRegistry& r) {
  r.AddComponent<ParticleDestroyer, engine::Component>("ParticleDestroyer");
}

void ParticleDestroyer::OnStart() {
  // Looked up once; a system added later is not noticed.
  _pSystem = GetNode().GetComponent<engine::ParticleSystem>();
}

void ParticleDestroyer::OnFrame() {
  if (MenuBase::Paused()) return;
  engine::ParticleSystem* p = _pSystem.Get();
  if (p && !p->IsAlive()) GetWorld().Destroy(&GetNode());
}

}  // namespace game
