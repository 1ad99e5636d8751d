/*
 * Lays out, updates and draws one menu item. The text constructors measure the text and fill
 * _words and _positions side by side, so index i of one belongs to index i of the other; SetSlider
 * or SetToggle can then turn the entry into a control. Activate and SetSliderPos change its value
 * and pass it to SettingsMenu, and Render draws from the stored state. Text rectangles stay as
 * built, while the slider and toggle are placed from the current screen width on each call.
 */
#include "game/ui/MenuEntry.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Utf8.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/ui/SettingsMenu.h"

namespace game {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

float ScreenWidth() {
  return static_cast<float>(engine::Input::ScreenWidth());
}

Color WithAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

}  // namespace

Color ColorOf(const std::vector<Color>& colors, size_t i) {
  // With three colours, index 4 wraps to 4 mod 3 = 1; the empty case comes first because a
  // remainder by zero is undefined.
  return colors.empty() ? Color::White() : colors[i % colors.size()];
}

MenuEntry::MenuEntry(std::string_view text, Colors colors, Vector2 basePos,
                     const engine::GuiStyle& style, bool split, bool selectable)
    : _selectable(selectable), _colors(std::move(colors)), _style(style), _text(text) {
  if (!split) {
    const Vector2 size = _style.CalcSize(text);
    _words.emplace_back(text);
    _positions.push_back(
        Rect(basePos.x - size.x * 0.5f, basePos.y - size.y * 0.5f, size.x, size.y));
    return;
  }
  float x = basePos.x;
  float widths = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = engine::Utf8CharLength(text, pos);
    std::string letter(text.substr(pos, length));
    pos += length;
    // A skipped space does not advance x, so the words of a title stand no further apart than its
    // letters.
    if (letter == " ") continue;
    const Vector2 size = _style.CalcSize(letter);
    _positions.push_back(Rect(x, basePos.y, size.x, size.y));
    _words.push_back(std::move(letter));
    x += size.x + LETTER_GAP;
    widths += size.x;
  }
  // Letters were laid out rightwards from basePos.x because the full width is known only now. One
  // gap is counted per letter: widths 40 and 60 give 50 + 15 = 65 to move left.
  const float shift = widths * 0.5f + static_cast<float>(_words.size()) * LETTER_GAP * 0.5f;
  for (Rect& r : _positions) {
    r.x -= shift;
    r.y -= r.height * 0.5f;
  }
}

MenuEntry::MenuEntry(std::string_view text, Colors colors, Vector2 basePos,
                     const engine::GuiStyle& style)
    : _colors(std::move(colors)), _style(style), _text(text) {
  float x = basePos.x;
  float total = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // Runs of spaces, and spaces at either end, yield empty pieces that add neither a word nor a
    // gap.
    if (end > start) {
      const std::string_view word = text.substr(start, end - start);
      const Vector2 size = _style.CalcSize(word);
      _positions.push_back(Rect(x, basePos.y, size.x, size.y));
      _words.emplace_back(word);
      x += size.x + WORD_GAP;
      total += size.x + WORD_GAP;
    }
    start = end + 1;
  }
  // The total includes a gap after the last word and loses its fraction before halving: 230.4
  // gives 115.
  const float shift = std::trunc(total) * 0.5f;
  for (Rect& r : _positions) r.x -= shift;
}

MenuEntry::MenuEntry(std::string_view text, Colors colors, Vector2 basePos,
                     const engine::GuiStyle& style, bool selectable, BrannokButton::Action button)
    : _selectable(selectable), _colors(std::move(colors)), _style(style), _text(text) {
  const Vector2 size = _style.CalcSize(text);
  _words.emplace_back(text);
  _positions.push_back(Rect(basePos.x, basePos.y, size.x, size.y));
  _values = {static_cast<int>(button)};
  _secondaryText = engine::KeyName(BrannokButton::StoredKeyCode(button));
  const Vector2 sec = _style.CalcSize(_secondaryText);
  // On a screen 1920 wide with the text at 300, a name 100 wide starts at 1520 and ends 300 from
  // the right edge.
  _secRect = Rect(ScreenWidth() - basePos.x - sec.x, basePos.y, sec.x, sec.y);
}

MenuEntry::MenuEntry(TexturePtr t, Rect pos) : _type(EntryType::ICON), _texture(std::move(t)) {
  _positions.push_back(pos);
}

// Only binds the control: _slider keeps its value until SetSliderPos is called. The parts are both
// the number of steps and the factor applied to the stored value.
void MenuEntry::SetSlider(TexturePtr t, std::string pref, int parts) {
  _type = EntryType::SLIDER;
  _texture = std::move(t);
  _playerPref = std::move(pref);
  _sliderParts = parts;
}

void MenuEntry::SetToggle(TexturePtr t, std::string pref) {
  _type = EntryType::TOGGLE;
  _texture = std::move(t);
  _playerPref = std::move(pref);
}

void MenuEntry::SetSliderPos(float f) {
  if (!std::isfinite(f)) f = 0.0f;
  // With 10 parts, 0.25 becomes 2.5, rounds to 2 and gives 0.2; the value written below is then
  // 0.2 * 10 = 2.
  if (_sliderParts > 1) {
    const float parts = static_cast<float>(_sliderParts);
    f = std::nearbyint(parts * f) / parts;  // halves round to the even neighbour
  }
  _slider = engine::Mathf::Clamp01(f);
  // Without a settings key only the knob moves.
  if (_playerPref.empty()) return;
  const float v = _slider * static_cast<float>(_sliderParts);
  if (_sliderIsInt) {
    SettingsMenu::SetIntPref(_playerPref, static_cast<int>(v));
  } else {
    SettingsMenu::SetPref(_playerPref, v);
  }
}

void MenuEntry::SetSecondaryText(int k) {
  _secondaryText =
      engine::KeyName(BrannokButton::StoredKeyCode(static_cast<BrannokButton::Action>(k)));
  const Vector2 size = _style.CalcSize(_secondaryText);
  // The right edge must be read before _secRect is replaced: with the edge at 1620, a name 140
  // wide starts at 1480.
  const float right = _secRect.XMax();
  _secRect = Rect(right - size.x, _secRect.y, size.x, size.y);
}

float MenuEntry::CentreLine() const {
  return _positions.empty() ? 0.0f : _positions[0].Center().y - 2.5f;
}

Rect MenuEntry::GetSliderRect() const {
  // At width 1920 this spans 1070 to 1270, the same stretch RenderSlider draws; it is 25 high
  // around a bar of 5, which makes it easier to hit.
  return Rect(ScreenWidth() * 0.5f + OFFSET - WIDTH * 0.5f, CentreLine() - 12.5f, 200.0f, 25.0f);
}

Rect MenuEntry::HitRect() const {
  if (_positions.empty()) return Rect();
  Rect r = _positions[0];
  if (_secRect.width > 0) r.width = _secRect.XMax() - r.x;
  return r;
}

void MenuEntry::Activate(MenuBase& mb) {
  // A callback takes over completely: a toggle that has one is neither flipped nor stored here.
  if (_activate) {
    _activate(mb, this);
  } else if (_type == EntryType::TOGGLE) {
    _toggle = !_toggle;
    SettingsMenu::SetIntPref(_playerPref, _toggle ? 1 : 0);
  }
}

Color MenuEntry::ColorAt(size_t i) const {
  if (_selected) return Color::White();
  if (_highLighted) return Color(HIGHLIGHT, HIGHLIGHT, HIGHLIGHT, 1.0f);
  return ColorOf(_colors, i);
}

void MenuEntry::Render(float alpha) const {
  if (_type == EntryType::ICON) {
    engine::Gui::SetColor(WithAlpha(Color::White(), alpha));
    if (!_positions.empty()) engine::Gui::DrawTexture(_positions[0], _texture.get());
    engine::Gui::SetColor(Color::White());
    return;
  }
  // A copy, since Render is const and the colour changes per word; the secondary text below takes
  // the last word's colour.
  engine::GuiStyle style = _style;
  for (size_t i = 0; i < _words.size() && i < _positions.size(); ++i) {
    style.textColor = WithAlpha(ColorAt(i), alpha);
    engine::Gui::Label(_positions[i], _words[i], style);
  }
  if (!_secondaryText.empty()) engine::Gui::Label(_secRect, _secondaryText, style);
  if (_type == EntryType::SLIDER) RenderSlider(alpha);
  if (_type == EntryType::TOGGLE) RenderToggle(alpha);
}

void MenuEntry::RenderSlider(float alpha) const {
  const float x0 = ScreenWidth() * 0.5f + 110.0f;
  const float c = CentreLine();
  const float s = engine::Mathf::Clamp01(_slider);
  const Color base = WithAlpha(ColorOf(_colors, 0), alpha);
  const Color filled = _selected ? WithAlpha(Color::White(), alpha) : base;
  const engine::Texture* t = _texture.get();
  engine::Gui::SetColor(filled);
  // At 0.25 the filled part is 50 wide, the rest 150, and the 12-pixel knob is centred on the
  // joint at x0 + 50.
  engine::Gui::DrawTexture(Rect(x0, c - 2.5f, 200.0f * s, HEIGHT), t);
  engine::Gui::SetColor(base);
  engine::Gui::DrawTexture(Rect(x0 + 200.0f * s, c - 2.5f, 200.0f - 200.0f * s, HEIGHT), t);
  engine::Gui::SetColor(filled);
  engine::Gui::DrawTexture(Rect(x0 - 6.0f + 200.0f * s, c - 6.0f, SIZE, SIZE), t);
  engine::Gui::SetColor(Color::White());
}

void MenuEntry::RenderToggle(float alpha) const {
  const float d = ScreenWidth() * 0.5f + OFFSET;
  const float c = CentreLine();
  const engine::Texture* t = _texture.get();
  engine::Gui::SetColor(WithAlpha(_selected ? Color::White() : ColorOf(_colors, 0), alpha));
  // On is a solid square; off is a 12 by 12 frame of four strips 2 thick, the right one from d + 4
  // to d + 6.
  if (_toggle) {
    engine::Gui::DrawTexture(Rect(d - 6.0f, c - 6.0f, SIZE, SIZE), t);
  } else {
    engine::Gui::DrawTexture(Rect(d - 6.0f, c - 6.0f, SIZE, 2.0f), t);
    engine::Gui::DrawTexture(Rect(d + 4.0f, c - 6.0f, 2.0f, SIZE), t);
    engine::Gui::DrawTexture(Rect(d - 6.0f, c + 4.0f, SIZE, 2.0f), t);
    engine::Gui::DrawTexture(Rect(d - 6.0f, c - 6.0f, 2.0f, SIZE), t);
  }
  engine::Gui::SetColor(Color::White());
}

const std::string& MenuEntry::Describe() const {
  return _text;
}

}  // namespace game
