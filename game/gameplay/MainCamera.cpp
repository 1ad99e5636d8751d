#include "game/gameplay/MainCamera.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Node.h"

namespace game {

std::shared_ptr<engine::Material> RendererMaterial(engine::Node* node) {
  engine::Renderer* r = node ? node->GetComponent<engine::Renderer>() : nullptr;
  return r ? r->GetMaterialShared() : nullptr;
}

void SetGlobalShaderVector(const char* name, engine::Vector4 v) {
  engine::Shader::SetGlobalVector(name, v);
}

}  // namespace game
