#include "game/world/Billboard.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/PauseGate.h"

namespace game {

using engine::Vector3;

void Billboard::Register(engine::TypeRegistry& r) {
  r.AddComponent<Billboard, engine::Component>("Billboard").Field("_lockY", &Billboard::_lockY);
}

void Billboard::OnStart() {
  if (engine::Camera* c = engine::Camera::Main()) _cam = &c->GetNode();
}

void Billboard::OnLateFrame() {
  if (!_update || PauseGate::Paused()) return;
  if (!_cam) {
    // No camera at start (or it went away): take the current main camera, if any.
    engine::Camera* c = engine::Camera::Main();
    if (!c) return;
    _cam = &c->GetNode();
  }
  engine::Node& n = GetNode();
  Vector3 d = (_cam->Position() - n.Position()).Normalized();
  Vector3 up = _lockY ? Vector3::Up() : _cam->Up();
  n.LookAt(n.Position() + up, d);
}

}  // namespace game
