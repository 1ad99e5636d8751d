/*
 * Writes moving Perlin noise into a small texture and uses it to raise and lower a water surface.
 * OnStart picks one of two paths by shader level: the texture is bound to the material, or the
 * mesh and its rest vertices are kept for RebuildMesh. OnFrame calls Generate while the surface is
 * visible, and Generate calls RebuildMesh on the second path.
 */
#include "game/world/WaterGeneration.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

void WaterGeneration::Register(engine::TypeRegistry& r) {
  r.AddComponent<WaterGeneration, engine::Component>("WaterGeneration")
      .Field("_altMaterial", &WaterGeneration::_altMaterial);
}

void WaterGeneration::OnStart() {
  _vertexShader = engine::SystemInfo::GraphicsShaderLevel() >= 30;
  _water = std::make_shared<engine::Texture>(RESOLUTION, RESOLUTION, "WaterMap");
  auto* renderer = GetNode().GetComponent<engine::Renderer>();
  if (_vertexShader) {
    if (renderer) renderer->GetMaterial()->SetTexture("_WaterMap", _water);
  } else {
    if (renderer) {
      // Scale and strength must be read before the swap below, after which the shared material is
      // the alternative one.
      if (std::shared_ptr<engine::Material> shared = renderer->SharedMaterial()) {
        _scale = shared->GetFloat("_Scale");
        _strength = shared->GetFloat("_Strength");
      }
      if (_altMaterial) renderer->SetSharedMaterial(_altMaterial);
    }
    if (auto* filter = GetNode().GetComponent<engine::MeshFilter>()) {
      _mesh = filter->GetMesh();
      // These rest positions are never overwritten by the ripple; each rebuild starts from them.
      _verts = _mesh->Vertices();
    }
  }
  Generate();
}

void WaterGeneration::OnFrame() {
  if (!_update) return;
  // On the shader path only a drawn frame reads the texture: a run whose frames are not drawn
  // (headless) leaves it as it is.
  if (_vertexShader) {
    const auto* render = GetWorld().GetSystem<engine::RenderSystem>();
    if (render && !render->GatherFrames()) return;
  }
  Generate();
}

void WaterGeneration::Generate() {
  // Generate is public and may be called before OnStart has made the texture.
  if (!_water) return;
  // At game time 4 this is 1, which shifts the pattern by one noise unit, or 6.4 texels, along
  // both axes.
  float t = engine::Time::GameTime() * SPEED;
  std::vector<uint8_t>& px = _water->MutableData();
  for (int y = 0; y < RESOLUTION; ++y)
    for (int x = 0; x < RESOLUTION; ++x) {
      float n = engine::Mathf::PerlinNoise(static_cast<float>(x) / RESOLUTION * SCALE + t,
                                           static_cast<float>(y) / RESOLUTION * SCALE + t);
      // Adding 0.5 rounds to the nearest byte: noise 0.5 becomes 128. The clamp keeps the cast in
      // range.
      auto b = static_cast<uint8_t>(engine::Mathf::Clamp01(n) * 255.0f + 0.5f);
      // Four bytes per texel, row by row: x 3, y 2 starts at (2 * 64 + 3) * 4 = 524.
      size_t i = (static_cast<size_t>(y) * RESOLUTION + static_cast<size_t>(x)) * 4;
      px[i] = px[i + 1] = px[i + 2] = px[i + 3] = b;
    }
  _water->Apply();
  if (!_vertexShader) RebuildMesh();
}

void WaterGeneration::RebuildMesh() {
  // A mesh whose vertex count has changed no longer matches the stored rest positions, so it is
  // left alone.
  if (!_mesh || !_water || _verts.size() != _mesh->VertexCount()) return;
  std::vector<engine::Vector3> moved(_verts.size());
  for (size_t i = 0; i < _verts.size(); ++i) {
    // Sampling by world position ties the ripple to the place, so neighbouring surfaces with equal
    // scale read the same value at a shared point.
    engine::Vector3 w = GetNode().TransformPoint(_verts[i]);
    float r = _water->GetPixelBilinear(w.x * _scale, w.z * _scale).r;
    // Starting from the rest position keeps the rise from adding up over frames. A sample of 0.75
    // with strength 2 lifts the vertex by 0.5.
    moved[i] = _verts[i];
    // The engine's surfaces lie in their local x-z plane: the rise is along local y.
    moved[i].y += (r - 0.5f) * _strength;
  }
  _mesh->SetVertices(std::move(moved));
}

}  // namespace game
