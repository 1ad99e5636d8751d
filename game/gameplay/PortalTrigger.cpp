/*
 * Sets an occlusion portal to a fixed open or closed state when the mother's collider leaves the
 * volume. The exiting node needs both the "Player" tag and a PlayerPhysics, and an unset portal is
 * ignored.
 */
#include "game/gameplay/PortalTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/render/Projector.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void PortalTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<PortalTrigger, engine::Component>("PortalTrigger")
      .Field("_portal", &PortalTrigger::_portal)
      .Field("_open", &PortalTrigger::_open);
}

void PortalTrigger::OnTriggerExit(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player") || !node.GetComponent<PlayerPhysics>()) return;
  if (engine::OcclusionPortal* p = _portal.Get()) p->SetOpen(_open);
}

}  // namespace game
