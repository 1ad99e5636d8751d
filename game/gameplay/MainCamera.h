#pragma once
// What gameplay reads of the render side: the main camera's node and pixel width (declared in
// the camera room's CameraLens.h), a renderer's own material, and the global shader values. Kept
// in one place so that gameplay code that works with physics needs no render header.

#include <memory>

#include "engine/core/Vector.h"
#include "game/camera/CameraLens.h"

namespace engine {
class Material;
class Node;
}  // namespace engine

namespace game {

// The own material of the renderer on `node`, or null when it has no renderer.
std::shared_ptr<engine::Material> RendererMaterial(engine::Node* node);
// Gives the renderer on `node` the shared material `m`, then returns the renderer's own copy of
// it (so that tinting it changes only this renderer); null when `node` has no renderer.
std::shared_ptr<engine::Material> AssignRendererMaterial(engine::Node* node,
                                                         std::shared_ptr<engine::Material> m);
void SetGlobalShaderVector(const char* name, engine::Vector4 v);

}  // namespace game
