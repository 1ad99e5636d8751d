/*
 * Gathers the particle systems at and below its node at start, then switches their emission
 * together; SetActive reaches none of them before OnStart has run.
 */
#include "game/gameplay/CameraParticles.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

void CameraParticles::Register(engine::TypeRegistry& r) {
  r.AddComponent<CameraParticles, engine::Component>("CameraParticles");
}

void CameraParticles::OnCreate() {
  if (!engine::SceneSingleton<CameraParticles>::Claim(this)) GetWorld().Destroy(&GetNode());
}

void CameraParticles::OnStart() {
  // Emptied first, so that a repeated start does not list a system twice.
  _particles.clear();
  for (engine::ParticleSystem* p : GetNode().GetComponentsInChildren<engine::ParticleSystem>(true))
    _particles.emplace_back(p);
}

void CameraParticles::SetActive(bool a) {
  for (const auto& p : _particles)
    if (p) p->SetEmissionEnabled(a);
}

}  // namespace game
