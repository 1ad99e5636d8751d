#pragma once
// BlendedTerrain: publishes a ground height map and ground colouring as global shader values
// ("_GroundHeightMap", "_GroundTexture", "_GroundColor", "_GroundScale", "_GroundOffset",
// "_GroundParams") so that objects standing on the ground blend into it, and can build the
// ground mesh itself from the height map: a grid over the unit square centred on the node, which
// the node's scale sizes.

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Mesh;
class TextureAsset;
class TypeRegistry;
}  // namespace engine

namespace game {

class BlendedTerrain : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  void OnStart() override;
  // The ground values go with the level: the next one starts without them.
  void OnDestroy() override;
  // Republishes the ground values (and rebuilds the mesh when building).
  void Rebuild();
  // The grid: (X + 1) × (Z + 1) vertices and 2 × X × Z triangles (cells at least 1 each way).
  void Build(engine::Mesh& mesh) const;
  // The height map's red channel at uv; 0 outside the unit square or without a readable map.
  float GetHeight(engine::Vector2 uv) const;

  std::shared_ptr<engine::TextureAsset> _heightmap;
  std::shared_ptr<engine::TextureAsset> _groundTexture;
  std::shared_ptr<engine::Material> _material;
  int _tesselationX = 30;
  int _tesselationZ = 30;
  engine::Color _groundColor{1, 1, 1, 1};
  float _blendStrength = 1;
  float _blendBias = 0;
  bool _buildTerrain = false;
};

}  // namespace game
