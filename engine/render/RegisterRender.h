#pragma once
// The render room's registry entries and its system. Content assets (textures, materials,
// meshes) load through RegisterRenderAssets(contentFolder) (engine/render/TextureAsset.h).

namespace engine {

class TypeRegistry;
class World;
class RenderSystem;

// Camera, Light, RenderEnvironment, Renderer, MeshRenderer, MeshFilter, Projector,
// OcclusionPortal, ParticleSystem, DragMarker and their enums.
void RegisterRenderTypes(TypeRegistry& r);
// Adds the RenderSystem to `world` (once) and returns it.
RenderSystem* InstallRender(World& world);

}  // namespace engine
