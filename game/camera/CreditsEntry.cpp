#include "game/camera/CreditsEntry.h"

#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"

namespace game {

float CreditsEntry::PanelWidth(const engine::Texture* bg, float w, float h) {
  if (!bg || bg->Height() <= 0 || bg->Width() <= 0) return w;
  // Rounded to the nearest integer, halves to the even neighbour (the default rounding mode).
  return std::nearbyint(h / static_cast<float>(bg->Height()) * static_cast<float>(bg->Width()));
}

CreditsEntry::CreditsEntry(const std::string& text, int number,
                           const std::vector<engine::Color>& colors, const engine::GuiStyle& style,
                           const engine::Texture* bg, bool list, float screenW, float screenH)
    : _style(style), _bg(bg), _number(number), _list(list), _screenW(screenW) {
  _width = PanelWidth(bg, screenW, screenH);
  _bgRect = engine::Rect(screenW + static_cast<float>(number) * _width, 0, _width, screenH);
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    _words.push_back(
        text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  _colors.resize(_words.size(), engine::Color::White());
  for (size_t i = 0; i < _words.size() && i < colors.size(); ++i) _colors[i] = colors[i];
  _positions.resize(_words.size());
  const float middle = screenH * 0.5f;
  const size_t n = _words.size();
  if (list) {
    LayLine(0, n, middle + Y_OFFSET_LIST, X_OFFSET, true);
  } else if (n == 3) {
    LayLine(0, 1, middle - Y_OFFSET, 2 * X_OFFSET, false);
    LayLine(1, 2, middle + Y_OFFSET, 2 * X_OFFSET, false);
  } else if (n == 4) {
    LayLine(0, 2, middle - Y_OFFSET, 2 * X_OFFSET, false);
    LayLine(2, 2, middle + Y_OFFSET, 2 * X_OFFSET, false);
  } else {
    // Panels are written for three or four words; any other count gets one centred line.
    LayLine(0, n, middle, 2 * X_OFFSET, false);
  }
}

void CreditsEntry::LayLine(size_t first, size_t count, float y, float gap, bool top) {
  float total = gap * static_cast<float>(count > 0 ? count - 1 : 0);
  for (size_t i = first; i < first + count; ++i) {
    const engine::Vector2 size = _style.CalcSize(_words[i]);
    _positions[i].width = size.x;
    _positions[i].height = size.y;
    total += size.x;
  }
  const float middle = _width * 0.5f;
  float x = middle - total * 0.5f;
  for (size_t i = first; i < first + count; ++i) {
    engine::Rect& r = _positions[i];
    r.x = x;
    r.y = top ? y : y - r.height * 0.5f;
    x += r.width + gap;
  }
  // A pair on a panel stands either side of the middle, each word half the gap off it.
  if (count == 2 && !_list) {
    _positions[first].x = middle - gap * 0.5f - _positions[first].width;
    _positions[first + 1].x = middle + gap * 0.5f;
  }
}

void CreditsEntry::UpdateListPosition(int n, float extra) {
  const float dy = static_cast<float>(n) * Y_OFFSET_LIST - extra * Y_OFFSET_LIST * 0.5f;
  for (engine::Rect& r : _positions) r.y += dy;
}

float CreditsEntry::X(float pos) const {
  return _xOffset + _width * static_cast<float>(_number) - (_width + _screenW) * pos + _screenW;
}

float CreditsEntry::GetXOffset(float pos) const {
  return X(pos) + _width - _screenW;
}

bool CreditsEntry::Finished(float pos) const {
  return X(pos) + _width <= _screenW;
}

void CreditsEntry::Render(float pos) {
  _bgRect.x = X(pos);
  const auto trunc = [](float v) { return static_cast<float>(static_cast<int>(v)); };
  if (_renderBackground && _bg)
    engine::Gui::DrawTexture(engine::Rect(trunc(_bgRect.x), trunc(_bgRect.y), trunc(_bgRect.width),
                                          trunc(_bgRect.height)),
                             _bg);
  // A word whose box lies beyond either side of the screen, by more than its own size (which
  // bounds how far its letters may overflow the box), shows nothing and is not laid out.
  const float screen = static_cast<float>(engine::Gui::ScreenWidth());
  for (size_t i = 0; i < _words.size(); ++i) {
    _style.textColor = _colors[i];
    const engine::Rect& r = _positions[i];
    const engine::Rect at(trunc(r.x + _bgRect.x), trunc(r.y), trunc(r.width), trunc(r.height));
    const float margin = std::fabs(at.width) + std::fabs(at.height);
    if (screen > 0 && (at.x >= screen + margin || at.x + at.width + margin <= 0)) continue;
    engine::Gui::Label(at, _words[i], _style);
  }
}

}  // namespace game
