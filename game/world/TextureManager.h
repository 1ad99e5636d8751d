#pragma once
// TextureManager: one per scene (Get). At creation it gives listed materials their main texture
// and listed creature materials their "_SecondaryTex"; every frame it scrolls the texture offsets
// ("_OffsetX", "_OffsetY", wrapped into [0, 1)) of the scrolling materials.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"

namespace engine {
class Material;
class TextureAsset;
class TypeRegistry;
}  // namespace engine

namespace game {

class TextureManager : public engine::Component {
 public:
  struct ActMaterial {
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::TextureAsset> _texture;
  };
  struct ActPlayerMaterial {
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::TextureAsset> _texture;
  };
  struct ScrollingMaterial {
    std::shared_ptr<engine::Material> _material;
    engine::Vector2 _scroll;
    engine::Vector2 _offsets;  // kept for the content tools
  };

  static void Register(engine::TypeRegistry& r);
  static engine::Ref<TextureManager> Get() { return engine::SceneSingleton<TextureManager>::Get(); }

  void OnCreate() override;
  void OnFrame() override;
  void UpdateTextures();
  // Moves every scrolling material's offsets on by dt.
  void Scroll(float dt);

  std::vector<ActMaterial> _materials;
  std::vector<ActPlayerMaterial> _playerMaterials;
  std::vector<ScrollingMaterial> _scrollingMaterials;
};

}  // namespace game
