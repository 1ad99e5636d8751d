#include "game/camera/CameraScene.h"

#include "engine/scene/Node.h"

namespace game {

void CameraScene::StartScene(engine::Node& camera) {
  _camera = &camera;
  _timer = 0;
  _started = true;
}

void CameraScene::Update(float dt) {
  _timer += dt;
}

void CameraScene::Render() {}

}  // namespace game
