/*
 * Shows the boot pictures while the menu scene loads, then reveals the menu. OnStart applies the
 * settings, chooses the scene and starts both the load and PreloadLevel, which waits for the load
 * and hides the menu until the pictures end. OnFrame advances the pictures; OnGui draws them, or
 * the loading screen once they are over. _isLoading keeps the node alive during the hand-over, and
 * PLAYED makes later visits skip the pictures.
 */
#include "game/flow/LoadMenuLevel.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Node.h"
#include "engine/scene/Task.h"
#include "engine/scene/World.h"
#include "game/flow/BootSettings.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuBase.h"

namespace game {

namespace {
constexpr float MENU_FADE = 1.5f;
constexpr const char* DEFAULT_MENU = "Menu_01";
constexpr int MENU_FADE_DEPTH = -150;

constexpr std::pair<const char*, const char*> MENU_SCENES[] = {
    {"01_Forest", "Menu_01"}, {"02_Fire_01", "Menu_02"}, {"03_Water", "Menu_03"},
    {"04_Night", "Menu_04"},  {"05_Forest", "Menu_05"},
};
}  // namespace

std::string LoadMenuLevel::MenuSceneFor(std::string_view level) {
  for (const auto& [saved, menu] : MENU_SCENES)
    if (level == saved) return menu;
  // An empty or unlisted level name gets the default menu.
  return DEFAULT_MENU;
}

// Opacity of the white cover: it falls from 1 to 0 over the first FADE seconds and climbs back to
// 1 over the last. At FADE / 2 it is 0.5; in the middle the formula goes negative and the clamp
// makes it 0. A duration under 2 × FADE would make it jump just after t = FADE.
float LoadMenuLevel::CoverAlpha(float t, float duration) {
  const float a = t <= FADE ? 1.0f - t / FADE : (t - duration) / FADE + 1.0f;
  return std::clamp(a, 0.0f, 1.0f);
}

float LoadMenuLevel::Duration(int logo) const {
  // The signed cast makes an empty list give -1 instead of wrapping round to a huge index.
  return logo == static_cast<int>(_logos.size()) - 1 ? ESRB_SHOW : LOGO_SHOW;
}

void LoadMenuLevel::OnStart() {
  MenuBase::FORCE_PAUSE = false;
  TutorialManager::PAUSE_ECXEPTION = false;
  BootSettings::Apply();
  if (PLAYED) _currentLogo = static_cast<int>(_logos.size());
  _loadingScreen.Layout(_font);
  const std::string level = SaveManager::CurrentLevel();
  engine::Log::Info("Load Level ", level);
  _nextLevel = MenuSceneFor(level);
  if (!GetWorld().SceneExists(_nextLevel) && _nextLevel != DEFAULT_MENU) {
    engine::Log::Warning("Menu scene ", _nextLevel, " is missing; loading ", DEFAULT_MENU, ".");
    _nextLevel = DEFAULT_MENU;
  }
  // The load must be stored before the task starts, since PreloadLevel copies _ao first.
  _ao = GetWorld().LoadSceneAsync(_nextLevel, true, this);
  StartTask(PreloadLevel());
  GetWorld().KeepAcrossLoads(&GetNode());
}

engine::Task LoadMenuLevel::PreloadLevel() {
  std::shared_ptr<engine::SceneLoad> ao = _ao;
  // Held until this task waits on it (or this component is gone, which lets it activate).
  ao->allowActivation = false;
  while (!ao->IsDone()) co_await engine::NextFrame();
  // Set before the wait that activates the scene; with the pictures over and this still false,
  // OnFrame would destroy the node.
  _isLoading = true;
  _startedLoading = engine::Time::RealtimeSinceStartup();
  co_await ao;
  MainMenu* menu = MainMenu::Get();
  if (menu) {
    for (MenuBase* m : menu->GetNode().GetComponents<MenuBase>()) m->SetEnabled(false);
    menu->SetVisible(false);
  }
  while (PicturesShowing()) co_await engine::NextFrame();
  // Looked up again because the menu may have gone while the pictures ran. Other menus on its node
  // are not enabled again here.
  menu = MainMenu::Get();
  if (menu) {
    menu->SetEnabled(true);
    menu->SetVisible(true);
  }
  if (TutorialManager* tm = TutorialManager::Get()) tm->FadeFromWhite(MENU_FADE);
  _isLoading = false;
  PLAYED = true;
}

void LoadMenuLevel::OnFrame() {
  if (PicturesShowing()) {
    const float d = Duration(_currentLogo);
    // The clamp ends each picture exactly on a full cover; extra time from a long frame is
    // dropped, not carried into the next picture.
    _logoTimer = std::min(_logoTimer + engine::Time::DeltaTime(), d);
    if (_logoTimer >= d) {
      ++_currentLogo;
      _logoTimer = 0;
    }
  } else if (!_isLoading) {
    GetWorld().Destroy(&GetNode());
  }
}

void LoadMenuLevel::OnGui() {
  engine::Gui::SetDepth(MENU_FADE_DEPTH);
  const float sw = static_cast<float>(engine::Gui::ScreenWidth());
  const float sh = static_cast<float>(engine::Gui::ScreenHeight());
  const engine::Texture* white = PlainWhite(_white);
  if (PicturesShowing()) {
    const size_t i = static_cast<size_t>(_currentLogo);
    engine::Gui::SetColor(i < _colors.size() ? _colors[i] : engine::Color::White());
    engine::Gui::DrawTexture(engine::Rect(0, 0, sw, sh), white);
    engine::Gui::SetColor(engine::Color::White());
    if (const engine::Texture* logo = _logos[i] ? _logos[i]->Get() : nullptr) {
      const float w = static_cast<float>(logo->Width()), h = static_cast<float>(logo->Height());
      // Centred at its own pixel size: a logo 800 wide on a screen 1920 wide starts at x = 560.
      engine::Gui::DrawTexture(engine::Rect((sw - w) / 2, (sh - h) / 2, w, h), logo);
    }
    const float a = CoverAlpha(_logoTimer, Duration(_currentLogo));
    if (a > 0) {
      engine::Gui::SetColor(engine::Color(1, 1, 1, a));
      engine::Gui::DrawTexture(engine::Rect(0, 0, sw, sh), white);
      engine::Gui::SetColor(engine::Color::White());
    }
  } else if (_isLoading) {
    _loadingScreen.Draw(white, engine::Color::White(), _startedLoading);
  }
}

}  // namespace game
