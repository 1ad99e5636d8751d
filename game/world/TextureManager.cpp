/*
 * Assigns textures to materials when the scene's instance is created, then moves the scrolling
 * offsets each frame. OnCreate first claims the singleton and then calls UpdateTextures, while
 * OnFrame passes the frame time to Scroll. The current offsets live in the materials themselves,
 * so Scroll reads, advances and writes them back there.
 */
#include "game/world/TextureManager.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// v mod 1 into [0, 1), also for negative scrolling.
float Wrap01(float v) {
  // Rounding down rather than towards zero handles negatives: -0.25 - (-1) gives 0.75.
  float w = v - std::floor(v);
  // A tiny negative such as -1e-9 rounds to exactly 1 after the subtraction, so it becomes 0, as
  // does a value that is not finite.
  return std::isfinite(w) && w < 1.0f ? w : 0.0f;
}
}  // namespace

void TextureManager::Register(engine::TypeRegistry& r) {
  r.AddRecord<ActMaterial>("ActMaterial")
      .Field("_material", &ActMaterial::_material)
      .Field("_texture", &ActMaterial::_texture);
  r.AddRecord<ActPlayerMaterial>("ActPlayerMaterial")
      .Field("_material", &ActPlayerMaterial::_material)
      .Field("_texture", &ActPlayerMaterial::_texture);
  r.AddRecord<ScrollingMaterial>("ScrollingMaterial")
      .Field("_material", &ScrollingMaterial::_material)
      .Field("_scroll", &ScrollingMaterial::_scroll)
      .Field("_offsets", &ScrollingMaterial::_offsets);
  r.AddComponent<TextureManager, engine::Component>("TextureManager")
      .Field("_materials", &TextureManager::_materials)
      .Field("_playerMaterials", &TextureManager::_playerMaterials)
      .Field("_scrollingMaterials", &TextureManager::_scrollingMaterials);
}

void TextureManager::OnCreate() {
  if (!engine::SceneSingleton<TextureManager>::Claim(this)) {
    // A second instance removes itself and returns before it touches any material.
    GetWorld().Destroy(this);
    return;
  }
  UpdateTextures();
}

void TextureManager::UpdateTextures() {
  // An entry without a texture still writes null, which clears what the material had.
  for (const ActMaterial& m : _materials)
    if (m._material) m._material->SetMainTexture(m._texture ? m._texture->texture : nullptr);
  for (const ActPlayerMaterial& m : _playerMaterials)
    if (m._material)
      m._material->SetTexture("_SecondaryTex", m._texture ? m._texture->texture : nullptr);
}

void TextureManager::OnFrame() {
  Scroll(engine::Time::DeltaTime());
}

void TextureManager::Scroll(float dt) {
  for (const ScrollingMaterial& m : _scrollingMaterials) {
    if (!m._material) continue;
    // With offset 0.9, scroll 0.5 and dt 0.4 the sum 1.1 wraps to about 0.1.
    m._material->SetFloat("_OffsetX", Wrap01(m._material->GetFloat("_OffsetX") + dt * m._scroll.x));
    m._material->SetFloat("_OffsetY", Wrap01(m._material->GetFloat("_OffsetY") + dt * m._scroll.y));
  }
}

}  // namespace game
