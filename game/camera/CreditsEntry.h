#pragma once
// CreditsEntry: one credits panel laid out on the screen. A panel is as high as the screen and
// as wide as its background scaled to that height (the screen's width without a usable
// background); its words sit on one or two centred lines (panel layout) or on one line of a
// stacked list (list layout). The strip scrolls right to left: at pos 0 panel 0 stands just
// beyond the right edge, and every panel crosses the screen and its own width as pos goes from
// 0 to 1 (pos is the scene's time / CREDITS_TIME).

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/gui/GuiStyle.h"

namespace engine {
class Texture;
}

namespace game {

class CreditsEntry {
 public:
  static constexpr float X_OFFSET = 10.0f;       // half the gap between two words of a line
  static constexpr float Y_OFFSET = 30.0f;       // half the distance between a panel's lines
  static constexpr float Y_OFFSET_LIST = 35.0f;  // line spacing of list credits

  // The panel width for a screen of height `h` and width `w`: the background's width scaled to
  // the screen height, rounded half to even; `w` without a background or with one of no height.
  static float PanelWidth(const engine::Texture* bg, float w, float h);

  // Lays out `text` (words split at single spaces) on panel `number`. `screenW` x `screenH` is
  // the screen the strip crosses. A word without a colour in `colors` is white.
  CreditsEntry(const std::string& text, int number, const std::vector<engine::Color>& colors,
               const engine::GuiStyle& style, const engine::Texture* bg, bool list, float screenW,
               float screenH);

  void SetRenderBackground(bool r) { _renderBackground = r; }
  // Moves the words to line n of a list whose block is shifted up by half of `extra` lines.
  void UpdateListPosition(int n, float extra);
  void SetXOffset(float x) { _xOffset = x; }
  // The panel's left edge at `pos`.
  float X(float pos) const;
  // How far the panel's right edge is from the screen's right edge (negative once fully in).
  float GetXOffset(float pos) const;
  // The panel's right edge has reached the screen.
  bool Finished(float pos) const;
  void Render(float pos);

  float Width() const { return _width; }
  int Number() const { return _number; }
  float XOffset() const { return _xOffset; }
  bool RenderBackground() const { return _renderBackground; }
  const engine::Rect& BgRect() const { return _bgRect; }
  const std::vector<std::string>& Words() const { return _words; }
  const std::vector<engine::Rect>& Positions() const { return _positions; }
  const std::vector<engine::Color>& Colors() const { return _colors; }

 private:
  // Places `count` words starting at `first` side by side, centred on the panel's middle, with
  // their vertical centres (or, for a list, their tops) at y; `gap` pixels between words (a pair
  // on a panel sits with each word half the gap off the middle).
  void LayLine(size_t first, size_t count, float y, float gap, bool top);

  std::vector<engine::Rect> _positions;
  std::vector<std::string> _words;
  std::vector<engine::Color> _colors;
  engine::GuiStyle _style;
  const engine::Texture* _bg = nullptr;
  float _xOffset = 0;
  engine::Rect _bgRect;
  int _number = 0;
  bool _list = false;
  bool _renderBackground = true;
  float _width = 0;
  float _screenW = 0;
};

}  // namespace game
