/*
 * Draws the waiting screen in two stages: Layout measures the text and stores the style and
 * rectangle, and Draw reuses both on each GUI pass, so Layout has to run first. Text derives the
 * dots from the clock alone, which leaves no animation state to reset.
 */
#include "game/flow/LoadingScreen.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"

namespace game {

// Never returns null. The fallback is built on the first call that needs it and lives until the
// program ends, while a content texture is only borrowed from its asset.
const engine::Texture* PlainWhite(const std::shared_ptr<engine::TextureAsset>& white) {
  if (white && white->Get()) return white->Get();
  static const engine::Texture fallback = [] {
    engine::Texture t(1, 1, "white");
    t.SetPixel(0, 0, engine::Color::White());
    return t;
  }();
  return &fallback;
}

void LoadingScreen::Layout(std::string_view fontName) {
  style = engine::GuiStyle{};
  style.font = fontName.empty() ? nullptr : engine::FontLibrary::Find(fontName);
  style.fontSize = 48;
  style.textColor = engine::Color(0.75f, 0.75f, 0.75f, 1.0f);
  style.clipping = engine::GuiStyle::Clipping::OVERFLOW;
  const engine::Vector2 size = style.CalcSize("loading");
  const float sw = static_cast<float>(engine::Gui::ScreenWidth());
  const float sh = static_cast<float>(engine::Gui::ScreenHeight());
  // The rectangle fits the bare word; the dots need more room, which OVERFLOW clipping gives them.
  rect = engine::Rect(sw / 2 - size.x / 2, sh / 2 - size.y / 2, size.x, size.y);
}

std::string LoadingScreen::Text(float now, float started) {
  // 5.7 seconds floor to 5, and 5 modulo 4 gives one dot; a negative or non-finite difference
  // gives none.
  const float seconds = now - started;
  int dots = 0;
  if (std::isfinite(seconds) && seconds > 0)
    dots = static_cast<int>(std::fmod(std::floor(seconds), 4.0f));
  return "loading" + std::string(static_cast<size_t>(dots), '.');
}

void LoadingScreen::Draw(const engine::Texture* white, const engine::Color& fill,
                         float started) const {
  const float sw = static_cast<float>(engine::Gui::ScreenWidth());
  const float sh = static_cast<float>(engine::Gui::ScreenHeight());
  engine::Gui::SetColor(fill);
  engine::Gui::DrawTexture(engine::Rect(0, 0, sw, sh), white);
  engine::Gui::SetColor(engine::Color::White());
  engine::Gui::Label(rect, Text(engine::Time::RealtimeSinceStartup(), started), style);
}

}  // namespace game
