/*
 * Copies a target node's position, and optionally its heading, onto the component's own node.
 */
#include "game/world/CopyPosition.h"

#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/PauseGate.h"

namespace game {

void CopyPosition::Register(engine::TypeRegistry& r) {
  r.AddComponent<CopyPosition, engine::Component>("CopyPosition")
      .Field("_target", &CopyPosition::_target)
      .Field("_rotateY", &CopyPosition::_rotateY);
}

void CopyPosition::OnLateFrame() {
  // An unset target or a pause leaves the node as it last stood.
  if (!_target || PauseGate::Paused()) return;
  engine::Node& n = GetNode();
  n.SetPosition(_target->Position());
  if (_rotateY) {
    // Only y is replaced.
    engine::Vector3 e = n.EulerAngles();
    n.SetEulerAngles({e.x, _target->EulerAngles().y, e.z});
  }
}

}  // namespace game
