/*
 * Sends both trigger callbacks through one helper that switches the camera particles. Stay calls
 * repeat the off setting, and the exit call turns it on.
 */
#include "game/gameplay/ParticleTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/CameraParticles.h"

namespace game {

namespace {
void Switch(engine::Collider& other, bool on) {
  // The tag alone decides; unlike HomeTrigger, no mother component is required.
  if (!other.GetNode().CompareTag("Player")) return;
  if (CameraParticles* p = CameraParticles::Get()) p->SetActive(on);
}
}  // namespace

void ParticleTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<ParticleTrigger, engine::Component>("ParticleTrigger");
}

void ParticleTrigger::OnTriggerStay(engine::Collider& other) {
  Switch(other, false);
}

void ParticleTrigger::OnTriggerExit(engine::Collider& other) {
  Switch(other, true);
}

}  // namespace game
