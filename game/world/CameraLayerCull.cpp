/*
 * Fills a table of distances indexed by layer number and hands it to the camera on the same node,
 * if there is one. This happens once, at start, so later changes to the fields have no effect.
 */
#include "game/world/CameraLayerCull.h"

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void CameraLayerCull::Register(engine::TypeRegistry& r) {
  r.AddComponent<CameraLayerCull, engine::Component>("CameraLayerCull")
      .Field("FOLIAGE_DISTANCE", &CameraLayerCull::FOLIAGE_DISTANCE)
      .Field("FOLIAGE_DISTANCE_2", &CameraLayerCull::FOLIAGE_DISTANCE_2);
}

void CameraLayerCull::OnStart() {
  auto* cam = GetNode().GetComponent<engine::Camera>();
  if (!cam) return;
  std::vector<float> d(engine::Camera::LAYER_COUNT, 0.0f);
  d[11] = FOLIAGE_DISTANCE;
  d[12] = FOLIAGE_DISTANCE_2;
  cam->SetLayerCullDistances(d);
}

}  // namespace game
