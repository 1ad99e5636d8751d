#include "game/gameplay/MainCamera.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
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

std::shared_ptr<engine::Material> RendererMaterial(engine::Node* node) {
  engine::Renderer* r = node ? node->GetComponent<engine::Renderer>() : nullptr;
  return r ? r->GetMaterialShared() : nullptr;
}

void SetGlobalShaderVector(const char* name, engine::Vector4 v) {
  engine::Shader::SetGlobalVector(name, v);
}

}  // namespace game
