// The food item stand-in's one operation that prey need now.

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Food.h"

namespace game {

void Food::FixRigidbody() {
  if (engine::Rigidbody* body = GetNode().GetComponent<engine::Rigidbody>())
    body->SetAngularDrag(10);
}

}  // namespace game
