#pragma once
// CameraLayerCull: gives the camera on its node per-layer culling distances: layer 11 disappears
// beyond FOLIAGE_DISTANCE, layer 12 beyond FOLIAGE_DISTANCE_2, every other layer only at the far
// clip. The two distances are content values despite their names.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CameraLayerCull : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;

  float FOLIAGE_DISTANCE = 60;
  float FOLIAGE_DISTANCE_2 = 100;
};

}  // namespace game
