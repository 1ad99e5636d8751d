/*
 * Adds a configured shake to the orbit camera when the subject's own collider enters the trigger,
 * then destroys the trigger's node. Other colliders leave it in place.
 */
#include "game/camera/ShakeTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/camera/CameraLens.h"
#include "game/camera/CameraSubject.h"
#include "game/camera/MouseCamera.h"

namespace game {

void ShakeTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<ShakeTrigger, engine::Component>("ShakeTrigger")
      .Field("_shakeType", &ShakeTrigger::_shakeType);
}

void ShakeTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  // Only the mother's own collider counts (not one on a child node of hers).
  if (!CameraSubject::On(node)) return;
  engine::Node* main = MainCameraNode();
  if (MouseCamera* cam = main ? main->GetComponent<MouseCamera>() : nullptr)
    cam->AddShake(_shakeType);
  // Runs even if no MouseCamera was found, so the first valid entry uses the trigger up.
  GetWorld().Destroy(&GetNode());
}

}  // namespace game
