#pragma once
// Billboard: a sprite node that keeps its up axis leaning towards the main camera while it is on
// screen; with `_lockY` it stays upright and only turns about the vertical.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class Billboard : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;
  void OnLateFrame() override;
  void OnBecameVisible() override { _update = true; }
  void OnBecameInvisible() override { _update = false; }

  bool _lockY = false;

 private:
  engine::Ref<engine::Node> _cam;
  bool _update = true;
};

}  // namespace game
