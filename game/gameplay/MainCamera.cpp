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

std::shared_ptr<engine::Material> AssignRendererMaterial(engine::Node* node,
                                                         std::shared_ptr<engine::Material> m) {
  engine::Renderer* r = node ? node->GetComponent<engine::Renderer>() : nullptr;
  if (!r) return nullptr;
  if (m) r->SetSharedMaterial(std::move(m));
  return r->GetMaterialShared();
}

void SetGlobalShaderVector(const char* name, engine::Vector4 v) {
  engine::Shader::SetGlobalVector(name, v);
}

}  // namespace game
