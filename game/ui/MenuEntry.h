#pragma once
// MenuEntry: one item of a menu: a title drawn letter by letter, a selectable text line, a
// slider or toggle bound to a settings key, a key-binding line with the bound key's name on the
// right, a notice line or a picture. Rectangles are GUI pixels (origin upper left); text sizes
// are measured once, when the entry is built.
//
// Colours: word i is drawn in `_colors[i mod count]`, controls in the first colour; an empty
// colour list draws white.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/gui/GuiStyle.h"
#include "game/persistence/BrannokButton.h"
#include "game/ui/MenuBase.h"

namespace engine {
class Texture;
}

namespace game {

class MenuEntry {
 public:
  enum class EntryType { NORMAL = 0, SLIDER = 1, TOGGLE = 2, ICON = 3 };

  static constexpr float HIGHLIGHT = 0.65f;
  static constexpr float OFFSET = 210.0f;
  static constexpr float WIDTH = 200.0f;
  static constexpr float HEIGHT = 5.0f;
  static constexpr float SIZE = 12.0f;
  // Gap between the letters of a split title and between the words of a notice line.
  static constexpr float LETTER_GAP = 15.0f;
  static constexpr float WORD_GAP = 25.0f;

  using Colors = std::vector<engine::Color>;
  using TexturePtr = std::shared_ptr<engine::Texture>;

  // A menu line (one word, centred on `basePos`) or, with `split`, a title: one word per letter
  // (spaces left out), centred on `basePos`.
  MenuEntry(std::string_view text, Colors colors, engine::Vector2 basePos,
            const engine::GuiStyle& style, bool split, bool selectable);
  // A notice line: words cut at spaces, centred horizontally, top edge at `basePos.y`.
  MenuEntry(std::string_view text, Colors colors, engine::Vector2 basePos,
            const engine::GuiStyle& style);
  // A key-binding line: the text with its top-left corner at `basePos`, the bound key's name
  // right-aligned as far from the right edge as the text is from the left.
  MenuEntry(std::string_view text, Colors colors, engine::Vector2 basePos,
            const engine::GuiStyle& style, bool selectable, BrannokButton::Action button);
  // A picture.
  MenuEntry(TexturePtr t, engine::Rect pos);

  void SetSlider(TexturePtr t, std::string pref, int parts = 1);
  void SetSliderInt() { _sliderIsInt = true; }
  // Quantises `f` to the slider's steps, clamps it to 0..1 and writes it to the settings key.
  void SetSliderPos(float f);
  void SetToggle(TexturePtr t, std::string pref);
  void UpdateToggle(bool t) { _toggle = t; }
  // The name of the key now bound to action `k`; the right edge of the name stays in place.
  void SetSecondaryText(int k);

  bool UseSlider() const { return _type == EntryType::SLIDER; }
  const std::vector<int>& Values() const { return _values; }
  void SetValues(std::vector<int> v) { _values = std::move(v); }
  // The slider's hit rectangle (also used to drag it).
  engine::Rect GetSliderRect() const;
  // The rectangle the pointer must be in: the first word's, widened to the secondary text.
  engine::Rect HitRect() const;

  void RegisterCallback(MenuEntryActivate mea) { _activate = mea; }
  // The callback; without one a toggle flips and writes 1 or 0; otherwise nothing.
  void Activate(MenuBase& mb);

  void Render(float alpha) const;
  // The text the entry was built from (empty for a picture).
  const std::string& Describe() const;

  bool _selectable = false;
  bool _selected = false;
  bool _lightable = false;
  bool _highLighted = false;
  EntryType _type = EntryType::NORMAL;
  std::vector<engine::Rect> _positions;
  std::vector<std::string> _words;
  Colors _colors;
  engine::GuiStyle _style;
  std::vector<int> _values;
  std::string _secondaryText;
  engine::Rect _secRect;
  TexturePtr _texture;
  std::string _playerPref;
  float _slider = 0.5f;
  int _sliderParts = 1;
  bool _toggle = false;
  bool _sliderIsInt = false;
  MenuEntryActivate _activate = nullptr;

 private:
  std::string _text;
  engine::Color ColorAt(size_t i) const;
  float CentreLine() const;
  void RenderSlider(float alpha) const;
  void RenderToggle(float alpha) const;
};

// `colors[i mod count]`, or white when there are none.
engine::Color ColorOf(const std::vector<engine::Color>& colors, size_t i);

}  // namespace game
