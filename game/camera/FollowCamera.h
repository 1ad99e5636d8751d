#pragma once
// FollowCamera: a simple leash camera. It starts behind the mother (on the world's back side),
// keeps at most `_distance` away from her horizontally at `_height` above her, and turns towards
// a point `_lookHeight` above her at `_rotationSpeed`.

#include "game/camera/BaseCamera.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FollowCamera : public BaseCamera {
 public:
  static void Register(engine::TypeRegistry& r);

  void OnStart() override;

  float _distance = 6.0f;
  float _height = 2.0f;
  float _lookHeight = 1.0f;
  float _rotationSpeed = 10.0f;

 protected:
  void Logic(float dt) override;
};

}  // namespace game
