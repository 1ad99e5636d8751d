#pragma once
// PortalTrigger: when the mother leaves the volume, the occlusion portal `_portal` is set open
// or closed as `_open` says.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class OcclusionPortal;
class TypeRegistry;
}  // namespace engine

namespace game {

class PortalTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerExit(engine::Collider& other) override;

  engine::Ref<engine::OcclusionPortal> _portal;
  bool _open = true;
};

}  // namespace game
