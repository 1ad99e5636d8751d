/*
 * Records copies into a render list instead of drawing them. BeginEffects sets two shared
 * pointers, both forms of Blit append commands to the list behind them, and EndEffects clears
 * them, so a Blit counts only between those two calls.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/RenderList.h"

namespace engine {

namespace {
// Both pointers are borrowed: what they point to must stay alive until EndEffects.
RenderList* g_list = nullptr;
const RenderTexture* g_frame = nullptr;
}  // namespace

void Graphics::BeginEffects(RenderList* list, const RenderTexture* frameSource) {
  g_list = list;
  g_frame = frameSource;
}

void Graphics::EndEffects() {
  g_list = nullptr;
  g_frame = nullptr;
}

void Graphics::Blit(const RenderTexture* source, const RenderTexture* destination,
                    std::shared_ptr<Material> material) {
  if (!g_list) {
    Log::Warning("Graphics::Blit outside an image effect does nothing");
    return;
  }
  if (!source) return;
  BlitCommand b;
  // The frame is recognised by its address, so a copy of that object counts as an ordinary
  // texture.
  if (source == g_frame)
    b.sourceIsFrame = true;
  else
    b.source = *source;
  // Null and the frame itself both leave the command's destination at its default.
  if (destination && destination != g_frame) b.destination = *destination;
  b.material = std::move(material);
  g_list->blits.push_back(std::move(b));
}

void Graphics::Blit(std::shared_ptr<Texture> texture, const RenderTexture* destination,
                    std::shared_ptr<Material> material) {
  if (!g_list) {
    Log::Warning("Graphics::Blit outside an image effect does nothing");
    return;
  }
  if (!texture) return;
  BlitCommand b;
  b.texture = std::move(texture);
  if (destination && destination != g_frame) b.destination = *destination;
  b.material = std::move(material);
  g_list->blits.push_back(std::move(b));
}

}  // namespace engine
