#include "game/ui/SettingsMenu.h"

#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/ui/LanguageMenu.h"
#include "game/ui/Languages.h"
#include "game/ui/MenuHooks.h"

namespace game {

namespace {

engine::SettingsStore& Store() {
  return engine::SettingsStore::Get();
}

// A stored resolution side, or `current` when it is not positive or beyond the sanity bound.
int CheckedSide(const char* key, int current) {
  const int v = Store().GetInt(key, current);
  return v > 0 && v <= SettingsMenu::MAX_RESOLUTION ? v : current;
}

}  // namespace

void SettingsMenu::Register(engine::TypeRegistry& r) {
  r.AddComponent<SettingsMenu, MenuBase>("SettingsMenu").Field("_ingame", &SettingsMenu::_ingame);
}

// "Width", "Height", "Language": a scene reload is due; "Fullscreen": the full-screen flag;
// "KovexGraphicsQuality": the quality level; "MouseInvert": the camera's axis at once.
void SettingsMenu::SetIntPref(std::string_view s, int i) {
  Store().SetInt(s, i);
  if (s == WIDTH_PREF || s == HEIGHT_PREF || s == LANGUAGE_PREF) {
    CHANGED = true;
  } else if (s == FULL_PREF) {
    FS_CHANGED = true;
    FULLSCREEN = Store().GetInt(FULL_PREF, 0) == 1;
  } else if (s == QUALITY_PREF) {
    Q_CHANGED = true;
  } else if (s == INVERT_PREF) {
    MenuHooks::MouseInverted(Store().GetInt(INVERT_PREF, 0) == 1);
  }
}

void SettingsMenu::SetPref(std::string_view s, float f) {
  Store().SetFloat(s, f);
  if (s == MUSIC_PREF || s == SOUND_PREF) AudioManager::UpdateVolumes();
}

bool SettingsMenu::ApplyChanges() {
  if (Q_CHANGED) {
    Q_CHANGED = false;
    const int levels = engine::QualitySettings::LevelCount();
    const int q = Store().GetInt(QUALITY_PREF, engine::QualitySettings::GetQualityLevel());
    if (levels > 0)
      engine::QualitySettings::SetQualityLevel(engine::Mathf::Clamp(q, 0, levels - 1));
  }
  if (!((CHANGED && !_ingame) || FS_CHANGED)) return false;
  CHANGED = false;
  FS_CHANGED = false;
  const engine::Screen::Resolution current = engine::Screen::CurrentResolution();
  engine::Screen::SetResolution(CheckedSide(WIDTH_PREF, current.width),
                                CheckedSide(HEIGHT_PREF, current.height), FULLSCREEN);
  engine::Scene* active = GetWorld().ActiveScene();
  if (!active) return false;
  GetWorld().LoadScene(active->Name());
  return true;
}

void SettingsMenu::UpdatePositions() {
  // The audio manager reads the volumes checked (clamped to 0..1, 1 when not a number); the
  // sliders show those and write them back.
  AudioManager::UpdateVolumes();
  const float music = AudioManager::MUSIC_VOLUME;
  const float sound = AudioManager::SOUND_VOLUME;
  if (_music) _music->SetSliderPos(music);
  if (_sound) _sound->SetSliderPos(sound);
  if (_invert) _invert->UpdateToggle(Store().GetInt(INVERT_PREF, 0) == 1);
}

void SettingsMenu::Language(MenuBase& mb, MenuEntry*) {
  mb.HandOver(mb.GetNode().GetComponent<LanguageMenu>());
}

void SettingsMenu::Return(MenuBase& mb, MenuEntry*) {
  auto* sm = dynamic_cast<SettingsMenu*>(&mb);
  if (!sm) return;
  if (sm->ApplyChanges()) return;
  // The menu returned to opens first, so that a pausing pair never lets the game run between.
  MenuBase* last = sm->_lastMenu.Get();
  if (last) last->Open();
  sm->Close();
  sm->_lastMenu = nullptr;
}

void SettingsMenu::OnStart() {
  StartSubMenu();
  const auto lines = Languages::GetSettingsMenu();
  const float h = ScreenH();
  const float w = ScreenW();
  const float top = BASE_OFFSET * h - 0.05f * static_cast<float>(lines.size()) * h;
  size_t row = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (_ingame && i == 2) continue;  // no language line in a level
    AddLine(lines[i], row, w * 0.5f, top + ENTRY_DISTANCE * h * static_cast<float>(row));
    ++row;
  }
  _music = Entry(1);
  _sound = Entry(2);
  _music->SetSlider(_texture, MUSIC_PREF);
  _sound->SetSlider(_texture, SOUND_PREF);
  if (_ingame) {
    _invert = Entry(3);
    Entry(4)->RegisterCallback(&SettingsMenu::Return);
  } else {
    Entry(3)->RegisterCallback(&SettingsMenu::Language);
    _invert = Entry(4);
    Entry(5)->RegisterCallback(&SettingsMenu::Return);
  }
  _invert->SetToggle(_texture, INVERT_PREF);
  StartHidden();
  CHANGED = false;
  FS_CHANGED = false;
  Q_CHANGED = false;
  UpdatePositions();
}

void SettingsMenu::OnFrame() {
  FrameWithEscape(&Return);
}

}  // namespace game
