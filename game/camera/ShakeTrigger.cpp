#include "game/camera/ShakeTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void ShakeTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<ShakeTrigger, engine::Component>("ShakeTrigger")
      .Field("_shakeType", &ShakeTrigger::_shakeType);
}

void ShakeTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  PlayerPhysics* mother = node.GetComponentInParent<PlayerPhysics>();
  if (!mother) return;
  if (MouseCamera* cam = mother->Cam()) cam->AddShake(_shakeType);
  GetWorld().Destroy(&GetNode());
}

}  // namespace game
