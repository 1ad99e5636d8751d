/*
 * Enters the render components in the type registry and gives a world its one render system.
 */
#include "engine/render/RegisterRender.h"

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/DragMarker.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& r) {
  Camera::Register(r);
  Light::Register(r);
  RenderEnvironment::Register(r);
  Renderer::Register(r);
  MeshRenderer::Register(r);
  MeshShape::Register(r);
  MeshFilter::Register(r);
  Projector::Register(r);
  OcclusionPortal::Register(r);
  ParticleSystem::Register(r);
  DragMarker::Register(r);
}

RenderSystem* InstallRender(World& world) {
  if (RenderSystem* rs = world.GetSystem<RenderSystem>()) return rs;
  // The constructor joins components that are already enabled, so this may run after nodes exist;
  // until then a projector's OnEnable finds no system and joins nothing.
  return world.AddSystem(std::make_unique<RenderSystem>(world));
}

}  // namespace engine
