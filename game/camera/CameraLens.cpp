/*
 * Reads the node, pixel width and near clip distance of render cameras, with a fallback for each
 * when there is no camera, so callers need no check of their own except for a null node.
 */
#include "game/camera/CameraLens.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace game {

engine::Node* MainCameraNode() {
  engine::Camera* c = engine::Camera::Main();
  return c ? &c->GetNode() : nullptr;
}

int MainCameraPixelWidth() {
  engine::Camera* c = engine::Camera::Main();
  return c ? c->PixelWidth() : engine::Input::ScreenWidth();
}

float CameraNearClip(const engine::Node& node) {
  const engine::Camera* c = node.GetComponent<engine::Camera>();
  return c ? c->NearClipPlane() : 0.3f;
}

}  // namespace game
