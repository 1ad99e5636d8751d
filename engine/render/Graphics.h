#pragma once
// Drawing commands of image effects: during OnRenderImage an effect copies pictures with Blit;
// the renderer carries them out in order after drawing the main view.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

struct RenderList;

class Graphics {
 public:
  // Copies `source` (the frame an effect was given, or a render texture) over `destination`
  // (null = the screen), through `material` when given (its main colour tints, its main texture
  // is replaced by the source). A null source does nothing.
  static void Blit(const RenderTexture* source, const RenderTexture* destination,
                   std::shared_ptr<Material> material = nullptr);
  static void Blit(std::shared_ptr<Texture> texture, const RenderTexture* destination,
                   std::shared_ptr<Material> material = nullptr);

  // The renderer's side: where blits go while image effects run (null outside them), and the
  // render texture that stands for the main view's picture.
  static void BeginEffects(RenderList* list, const RenderTexture* frameSource);
  static void EndEffects();
};

}  // namespace engine
