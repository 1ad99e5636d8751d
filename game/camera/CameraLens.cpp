#include "game/camera/CameraLens.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace game {

float CameraNearClip(const engine::Node& node) {
  const engine::Camera* c = node.GetComponent<engine::Camera>();
  return c ? c->NearClipPlane() : 0.3f;
}

}  // namespace game
