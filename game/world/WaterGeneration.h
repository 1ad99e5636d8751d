#pragma once
// WaterGeneration: ripples a water surface with a small noise texture regenerated every frame
// while the water is on screen. Where vertex textures are available (shader level 30 or more) the
// water shader displaces the surface from "_WaterMap" (the texture is then left alone while the
// render system does not gather frames, as nothing draws them); otherwise this component swaps in
// the simpler `_altMaterial` and moves the mesh's vertices itself.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Mesh;
class Texture;
class TypeRegistry;
}  // namespace engine

namespace game {

class WaterGeneration : public engine::Component {
 public:
  static constexpr int RESOLUTION = 64;
  static constexpr float SCALE = 10.0f;
  static constexpr float SPEED = 0.25f;

  static void Register(engine::TypeRegistry& r);

  void OnStart() override;
  void OnFrame() override;
  void OnBecameVisible() override { _update = true; }
  void OnBecameInvisible() override { _update = false; }

  // Fills the noise texture for the current game time (and moves the vertices on the
  // processor path).
  void Generate();
  void RebuildMesh();

  const engine::Texture* Water() const { return _water.get(); }
  bool VertexShaderPath() const { return _vertexShader; }

  std::shared_ptr<engine::Material> _altMaterial;

 private:
  std::shared_ptr<engine::Texture> _water;
  bool _vertexShader = true;
  engine::Mesh* _mesh = nullptr;
  std::vector<engine::Vector3> _verts;
  float _scale = 0;
  float _strength = 0;
  bool _update = true;
};

}  // namespace game
