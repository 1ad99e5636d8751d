/*
 * Swaps the renderer's shared material once, at start.
 */
#include "game/world/RuntimeShaderReplacement.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void RuntimeShaderReplacement::Register(engine::TypeRegistry& r) {
  r.AddComponent<RuntimeShaderReplacement, engine::Component>("RuntimeShaderReplacement")
      .Field("_runTimeMaterial", &RuntimeShaderReplacement::_runTimeMaterial);
}

void RuntimeShaderReplacement::OnStart() {
  auto* renderer = GetNode().GetComponent<engine::Renderer>();
  // Without a renderer or a material to swap in, the node keeps its authored look; passing on an
  // empty material could leave it with none.
  if (renderer && _runTimeMaterial) renderer->SetSharedMaterial(_runTimeMaterial);
}

}  // namespace game
