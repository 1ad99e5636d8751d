/*
 * Holds one shared reference to the followed component and casts between it and the CameraSubject
 * interface. MakeCurrent replaces whatever was there before, and Current reads it back.
 */
#include "game/camera/CameraSubject.h"

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"

namespace game {

namespace {

engine::Ref<engine::Component>& Slot() {
  // Created on the first call, so it is ready however early a component makes itself current.
  static engine::Ref<engine::Component> slot;
  return slot;
}

}  // namespace

CameraSubject* CameraSubject::Current() {
  return dynamic_cast<CameraSubject*>(Slot().Get());
}

void CameraSubject::MakeCurrent(engine::Component* component) {
  Slot() = dynamic_cast<CameraSubject*>(component) ? component : nullptr;
}

CameraSubject* CameraSubject::On(const engine::Node& node) {
  return node.GetComponent<CameraSubject>();
}

}  // namespace game
