#pragma once
// The loading screen shared by the boot scene and the level loader: a full-screen fill and the
// word "loading" followed by 0 to 3 dots, one more each whole second since the load began.

#include <string>
#include <string_view>

#include <memory>
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/gui/GuiStyle.h"

#include "engine/render/TextureAsset.h"

namespace game {

// The content's plain white texture, or a built-in 1 x 1 white one when the content has none.
const engine::Texture* PlainWhite(const std::shared_ptr<engine::TextureAsset>& white);

struct LoadingScreen {
  engine::GuiStyle style;
  engine::Rect rect;

  // Font `fontName` (the default font when unknown or empty) at size 48, grey, no clipping; the
  // rectangle has the measured size of "loading" and is centred on the screen.
  void Layout(std::string_view fontName);
  // "loading" and n dots, n = whole seconds since `started` modulo 4.
  static std::string Text(float now, float started);
  // Fills the screen with `white` tinted `fill`, then draws the text in opaque white.
  void Draw(const engine::Texture* white, const engine::Color& fill, float started) const;
};

}  // namespace game
