#pragma once
// PlayerLight: the light that travels with the mother on night levels. After each frame it
// moves to the mother's point `_offset` (in her local space) and tells every cub whether it is
// inside the light's range.

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Light;
class TypeRegistry;
}  // namespace engine

namespace game {

class PlayerPhysics;

class PlayerLight : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  void OnStart() override;
  void OnLateFrame() override;

  // Content fields.
  engine::Ref<PlayerPhysics> _player;
  engine::Vector3 _offset{0, 1, 0};

 private:
  engine::Ref<engine::Light> _light;
};

}  // namespace game
