/*
 * Turns one height map into global shader values and, when building is on, a grid mesh whose
 * heights come from the map's red channel. OnStart sets the texture filter and the mesh components
 * up before it calls Rebuild, because Rebuild fills the mesh it finds on the node's filter.
 * Rebuild reads the fields and the node's placement at the time of the call, so later changes need
 * another call. The shader values are global, so a second instance overwrites those of the first.
 */
#include "game/world/BlendedTerrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

using engine::Vector3;

void BlendedTerrain::Register(engine::TypeRegistry& r) {
  r.AddComponent<BlendedTerrain, engine::Component>("BlendedTerrain")
      .Field("_heightmap", &BlendedTerrain::_heightmap)
      .Field("_groundTexture", &BlendedTerrain::_groundTexture)
      .Field("_material", &BlendedTerrain::_material)
      .Field("_tesselationX", &BlendedTerrain::_tesselationX)
      .Field("_tesselationZ", &BlendedTerrain::_tesselationZ)
      .Field("_groundColor", &BlendedTerrain::_groundColor)
      .Field("_blendStrength", &BlendedTerrain::_blendStrength)
      .Field("_blendBias", &BlendedTerrain::_blendBias)
      .Field("_buildTerrain", &BlendedTerrain::_buildTerrain);
}

void BlendedTerrain::OnStart() {
  if (_heightmap && _heightmap->Get())
    _heightmap->Get()->SetFilter(engine::Texture::FilterMode::BILINEAR);
  if (_buildTerrain) {
    auto* filter = GetNode().GetComponent<engine::MeshFilter>();
    if (!filter) filter = GetNode().AddComponent<engine::MeshFilter>();
    // A new mesh is assigned because Build clears its target; a mesh the filter held before stays
    // untouched.
    filter->SetMesh(std::make_shared<engine::Mesh>());
    auto* renderer = GetNode().GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = GetNode().AddComponent<engine::MeshRenderer>();
    if (_material) renderer->SetSharedMaterial(_material);
  }
  Rebuild();
}

void BlendedTerrain::OnDestroy() {
  engine::Shader::SetGlobalTexture("_GroundHeightMap", nullptr);
  engine::Shader::SetGlobalVector("_GroundScale", {0, 0, 0, 0});
}

void BlendedTerrain::Rebuild() {
  Vector3 s = GetNode().LossyScale();
  // Reciprocals are published instead of sizes: a scale of 200 gives 0.005 and a blend strength of
  // 4 gives 0.25.
  float inverse[4] = {1.0f / s.x, 1.0f / s.y, 1.0f / s.z, 1.0f / _blendStrength};
  bool finite =
      std::all_of(std::begin(inverse), std::end(inverse), [](float v) { return std::isfinite(v); });
  if (!finite) {
    // A zero scale or blend width would hand the shaders infinities.
    engine::Log::Warning("BlendedTerrain ", GetNode().Name(),
                         ": zero scale or blend strength, ground values not published");
  } else {
    engine::Shader::SetGlobalTexture("_GroundHeightMap",
                                     _heightmap ? _heightmap->texture : nullptr);
    engine::Shader::SetGlobalTexture("_GroundTexture",
                                     _groundTexture ? _groundTexture->texture : nullptr);
    engine::Shader::SetGlobalColor("_GroundColor", _groundColor);
    engine::Shader::SetGlobalVector("_GroundScale", {inverse[0], inverse[1], inverse[2], 0});
    Vector3 p = GetNode().Position();
    engine::Shader::SetGlobalVector("_GroundOffset", {p.x, p.y, p.z, 0});
    engine::Shader::SetGlobalVector("_GroundParams", {inverse[3], _blendBias, 0.5f, 0.5f});
  }
  // Runs even when publishing was skipped, since the mesh uses neither the scale nor the blend
  // strength.
  if (_buildTerrain)
    if (auto* filter = GetNode().GetComponent<engine::MeshFilter>()) Build(*filter->GetMesh());
}

void BlendedTerrain::Build(engine::Mesh& mesh) const {
  mesh.Clear();
  // Counts below 1 become 1, which also keeps the divisions for u and v away from zero.
  int cx = std::max(_tesselationX, 1), cz = std::max(_tesselationZ, 1);
  std::vector<Vector3> vertices;
  std::vector<engine::Vector2> uv;
  vertices.reserve(static_cast<size_t>(cx + 1) * static_cast<size_t>(cz + 1));
  uv.reserve(vertices.capacity());
  for (int i = 0; i <= cx; ++i)
    for (int j = 0; j <= cz; ++j) {
      // The loops include both ends, so u and v reach exactly 0 and 1, the limits that GetHeight
      // still accepts.
      float u = static_cast<float>(i) / static_cast<float>(cx);
      float v = static_cast<float>(j) / static_cast<float>(cz);
      vertices.push_back({u - 0.5f, GetHeight({u, v}), v - 0.5f});
      uv.push_back({u, v});
    }
  std::vector<uint32_t> triangles;
  triangles.reserve(static_cast<size_t>(cx) * static_cast<size_t>(cz) * 6);
  auto z1 = static_cast<uint32_t>(cz + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(cx); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(cz); ++j) {
      // j runs fastest, so vertex (i, j) sits at i * z1 + j. With cz = 30, z1 is 31 and cell (1,
      // 2) has a = 33, b = 34, c = 64, d = 65. Both triangles share the edge from b to c and wind
      // the same way, so they face the same side.
      uint32_t a = i * z1 + j, b = a + 1, c = (i + 1) * z1 + j, d = c + 1;
      triangles.insert(triangles.end(), {a, b, c, c, b, d});
    }
  mesh.SetVertices(std::move(vertices));
  mesh.SetUv(std::move(uv));
  mesh.SetTriangles(std::move(triangles));
  // Normals and bounds are derived from the mesh data, so they come after the setters.
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

float BlendedTerrain::GetHeight(engine::Vector2 uv) const {
  if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return 0;
  const engine::Texture* t = _heightmap ? _heightmap->Get() : nullptr;
  if (!t || t->Width() <= 0 || t->Height() <= 0) return 0;
  return t->GetPixelBilinear(uv.x, uv.y).r;
}

}  // namespace game
