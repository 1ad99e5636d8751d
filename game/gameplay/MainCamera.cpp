/*
 * Thin calls into the renderer and shader classes, so that callers can get or replace a node's
 * material without using those classes themselves.
 */
#include "game/gameplay/MainCamera.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Node.h"

namespace game {

std::shared_ptr<engine::Material> RendererMaterial(engine::Node* node) {
  engine::Renderer* r = node ? node->GetComponent<engine::Renderer>() : nullptr;
  return r ? r->GetMaterialShared() : nullptr;
}

std::shared_ptr<engine::Material> AssignRendererMaterial(engine::Node* node,
                                                         std::shared_ptr<engine::Material> m) {
  engine::Renderer* r = node ? node->GetComponent<engine::Renderer>() : nullptr;
  if (!r) return nullptr;
  // A null m keeps the present shared material; the renderer's own one is still returned.
  if (m) r->SetSharedMaterial(std::move(m));
  return r->GetMaterialShared();
}

void SetGlobalShaderVector(const char* name, engine::Vector4 v) {
  engine::Shader::SetGlobalVector(name, v);
}

}  // namespace game
