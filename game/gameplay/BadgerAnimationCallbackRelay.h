#pragma once
// BadgerAnimationCallbackRelay: sits on the model node that carries the Animation component and
// turns the animation events stored in the clips (called by name) into footsteps of the right
// sound family, dust at a foot, and the action moments of a bash and a bite, all on the creature
// named in `_soundSource`. A relay without a creature removes itself at start.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ZiraMovement;

class BadgerAnimationCallbackRelay : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  void OnStart() override;

  void WalkFront();
  void WalkBack();
  void RunFront();
  void RunBack();
  void Sneak();
  void Bash();
  void PickUp();

  engine::Ref<ZiraMovement> _soundSource;
};

}  // namespace game
