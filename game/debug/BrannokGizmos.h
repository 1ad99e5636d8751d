#pragma once
// BrannokGizmos: the switch that says whether development gizmos are drawn. One instance lives
// per scene (a second one removes itself); the game never draws gizmos, so it always answers no.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class BrannokGizmos : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // The live instance, or none.
  static engine::Ref<BrannokGizmos> Get();
  // Whether gizmos are shown: never in the game.
  static bool DisplayGizmos() { return false; }
  bool AreGizmosVisible() const { return false; }

  void OnCreate() override;
  void OnStart() override;

 private:
  static engine::Ref<BrannokGizmos>& Instance();
  bool _displayGizmos = false;
};

}  // namespace game
