/*
 * Keeps a menu as an ordered list of entries, fades it by real time, passes the pointer to the
 * entries and drives the pause gate. Start hooks fill the list; MenuFrame then moves the opacity
 * and, once the menu takes input, lets HandlePointer select or act on an entry, while OnGui draws
 * with the opacity reached. Input and pausing hang on _enabled, fading on _visible, so Open and
 * Close switch both together.
 */
#include "game/ui/MenuBase.h"

#include "engine/gui/GuiStyle.h"
#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/ui/Languages.h"

namespace game {

MenuBase::MenuBase() = default;
MenuBase::~MenuBase() = default;

void MenuBase::Register(engine::TypeRegistry& r) {
  r.AddComponent<MenuBase, engine::Component>("MenuBase")
      .Field("_enabled", &MenuBase::_enabled)
      .Field("_pauseGame", &MenuBase::_pauseGame)
      .Field("_font", &MenuBase::_font)
      .Field("_titleColors", &MenuBase::_titleColors)
      .Field("_entryColors", &MenuBase::_entryColors);
}

std::shared_ptr<engine::Texture> MenuBase::WhiteTexture() {
  static std::shared_ptr<engine::Texture> white = [] {
    auto t = std::make_shared<engine::Texture>(4, 4, "MenuWhite");
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) t->SetPixel(x, y, engine::Color::White());
    t->Apply();
    return t;
  }();
  return white;
}

float MenuBase::ScreenW() {
  return static_cast<float>(engine::Input::ScreenWidth());
}

float MenuBase::ScreenH() {
  return static_cast<float>(engine::Input::ScreenHeight());
}

void MenuBase::SetEnabled(bool a) {
  _enabled = a;
  if (a) {
    _firstFrame = true;
  } else {
    // HandlePointer does not run for a disabled menu, so an entry left selected would stay white
    // through the fade-out.
    for (auto& e : _entries) e->_selected = false;
  }
  if (!_pauseGame) return;
  if (a) {
    if (!PauseGate::Add()) return;
    if (engine::Ref<AudioManager> m = AudioManager::Get()) m->SetAllPlay(false);
    engine::Time::SetTimeScale(0.0f);
  } else {
    if (!PauseGate::Remove()) return;
    if (engine::Ref<AudioManager> m = AudioManager::Get()) m->SetAllPlay(true);
    engine::Time::SetTimeScale(1.0f);
  }
}

void MenuBase::Open() {
  SetEnabled(true);
  SetVisible(true);
}

void MenuBase::Close() {
  SetEnabled(false);
  SetVisible(false);
}

// Closing first means that between two pausing menus the count goes 1, 0, 1: sounds and time
// restart and stop again inside this call.
void MenuBase::HandOver(MenuBase* next) {
  Close();
  if (next) next->Open();
}

void MenuBase::StartSubMenu() {
  // The qualified call skips virtual dispatch, so a derived OnStart can use this helper without
  // being entered again.
  MenuBase::OnStart();
  _fadeTitle = false;
  _entries.clear();
  AddTitle();
}

void MenuBase::ClearAllHighlights() {
  for (auto& e : _entries) e->_highLighted = false;
}

void MenuBase::OnStart() {
  _texture = WhiteTexture();
}

engine::GuiStyle MenuBase::Style(int size) const {
  engine::GuiStyle s;
  s.font = _font.empty() ? nullptr : engine::FontLibrary::Find(_font);
  s.fontSize = size;
  s.alignment = engine::GuiStyle::Alignment::UPPER_LEFT;
  s.clipping = engine::GuiStyle::Clipping::OVERFLOW;
  s.wordWrap = false;
  return s;
}

MenuEntry& MenuBase::Add(std::unique_ptr<MenuEntry> e) {
  _entries.push_back(std::move(e));
  // Entries are held by pointer, so this reference survives growth of the list, though not a
  // clear().
  return *_entries.back();
}

void MenuBase::AddTitle() {
  Add(std::make_unique<MenuEntry>(Languages::TITLE, _titleColors,
                                  engine::Vector2(ScreenW() * 0.5f, TITLE_OFFSET * ScreenH()),
                                  Style(TITLE_SIZE), true, false));
}

MenuEntry& MenuBase::AddLine(std::string_view text, size_t i, float x, float y) {
  return Add(std::make_unique<MenuEntry>(text, std::vector<engine::Color>{ColorOf(_entryColors, i)},
                                         engine::Vector2(x, y), Style(MENUENTRY_SIZE), false,
                                         true));
}

void MenuBase::AddLines(std::span<const std::string_view> lines, float baseOffset,
                        std::span<const MenuEntryActivate> callbacks) {
  const float h = ScreenH();
  const float n = static_cast<float>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // With a screen 1000 high, baseOffset 0.6 and three lines, the line centres fall at 450, 550
    // and 650.
    MenuEntry& e = AddLine(lines[i], i, ScreenW() * 0.5f,
                           baseOffset * h - 0.05f * n * h + 0.1f * h * static_cast<float>(i));
    if (i < callbacks.size()) e.RegisterCallback(callbacks[i]);
  }
}

void MenuBase::StartHidden() {
  _visible = false;
  _alpha = 0.0f;
}

void MenuBase::FrameWithEscape(MenuEntryActivate onEscape) {
  if (!MenuFrame()) return;
  // _enabled is read after MenuFrame because an entry's callback may have closed the menu in this
  // very frame; Escape is then ignored.
  if (_enabled && engine::Input::GetKeyDown(engine::KeyCode::ESCAPE)) onEscape(*this, nullptr);
}

bool MenuBase::MenuFrame() {
  // Runs before the early return, so a menu in its first frame also releases a pause left from an
  // earlier frame.
  PauseGate::ClearDelayedUnpause();
  const float now = engine::Time::RealtimeSinceStartup();
  if (_firstFrame) {
    _firstFrame = false;
    _lastTime = now;
    return false;
  }
  // A clock that went back (a new run of the world) counts as no time passed.
  const float dt = std::max(now - _lastTime, 0.0f);
  _lastTime = now;
  // From 0.45, a frame of 0.1 seconds gives 0.55, which passes ALPHA_LIMIT, so input starts in
  // this same frame.
  _alpha = engine::Mathf::MoveTowards(_alpha, _visible ? 1.0f : 0.0f, dt);
  if (_alpha > ALPHA_LIMIT && _visible && _enabled) HandlePointer();
  return true;
}

void MenuBase::HandlePointer() {
  const engine::Vector2 mouse = engine::Input::MousePosition();
  // Mouse y counts from the bottom and GUI y from the top: on a screen 1080 high, 1000 becomes 80.
  const engine::Vector2 pointer(mouse.x, ScreenH() - mouse.y);
  const bool held = engine::Input::GetMouseButton(0);
  const bool clicked = engine::Input::GetMouseButtonDown(0);
  // An entry's callback may rebuild or hand over the menu: walk by index and stop after acting.
  for (size_t i = 0; i < _entries.size(); ++i) {
    MenuEntry& e = *_entries[i];
    if (!e._selectable || e._highLighted) continue;
    const bool over =
        e.HitRect().Contains(pointer) || (e.UseSlider() && e.GetSliderRect().Contains(pointer));
    e._selected = over;
    if (!over) continue;
    // Sliders follow the held button, so dragging works and Activate is not reached. For a bar
    // from 1070 to 1270, a pointer at 1120 gives 0.25; left of the bar the fraction is negative
    // and SetSliderPos clamps it to 0.
    if (e.UseSlider()) {
      if (!held) continue;
      const engine::Rect r = e.GetSliderRect();
      e.SetSliderPos((pointer.x - r.x) / r.width);
      return;
    }
    if (!clicked) continue;
    engine::Log::Info("Activate menu entry ", e.Describe());
    e.Activate(*this);
    if (e._lightable) {
      // Marked grey from now on: the pointer no longer selects it, so it is not drawn white.
      ClearAllHighlights();
      e._highLighted = true;
      e._selected = false;
    }
    return;
  }
}

void MenuBase::OnGui() {
  // Even a title that does not fade is drawn only until the opacity reaches 0; it then vanishes at
  // once.
  if (_alpha <= 0.0f) return;
  for (size_t i = 0; i < _entries.size(); ++i)
    _entries[i]->Render(i == 0 && !_fadeTitle ? 1.0f : _alpha);
}

}  // namespace game
