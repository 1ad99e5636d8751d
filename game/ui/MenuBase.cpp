#include "game/ui/MenuBase.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {

void MenuBase::Register(engine::TypeRegistry& r) {
  r.AddComponent<MenuBase, engine::Component>("MenuBase")
      .Field("_enabled", &MenuBase::_enabled)
      .Field("_pauseGame", &MenuBase::_pauseGame);
}

void MenuBase::ClearPause() {
  PAUSE_MENUS = 0;
  FORCE_PAUSE = true;
}

void MenuBase::AddPause() {
  const bool wasZero = PAUSE_MENUS == 0;
  ++PAUSE_MENUS;
  if (!wasZero) return;
  if (engine::Ref<AudioManager> m = AudioManager::Get()) m->SetAllPlay(false);
  engine::Time::SetTimeScale(0.0f);
}

void MenuBase::RemovePause() {
  --PAUSE_MENUS;
  if (PAUSE_MENUS > 0) return;
  if (engine::Ref<AudioManager> m = AudioManager::Get()) m->SetAllPlay(true);
  engine::Time::SetTimeScale(1.0f);
  DELAY_UNPAUSE = true;
  DELAY_FRAME = engine::Time::FrameCount();
}

void MenuBase::SetEnabled(bool a) {
  _enabled = a;
  if (a) _firstFrame = true;
  if (_pauseGame) {
    if (a) {
      AddPause();
    } else {
      RemovePause();
    }
  }
}

void MenuBase::OnFrame() {
  if (engine::Time::FrameCount() != DELAY_FRAME) DELAY_UNPAUSE = false;
  const float now = engine::Time::RealtimeSinceStartup();
  if (_firstFrame) {
    _firstFrame = false;
    _lastTime = now;
    return;
  }
  const float dt = now - _lastTime;
  _lastTime = now;
  _alpha = engine::Mathf::MoveTowards(_alpha, _visible ? 1.0f : 0.0f, dt);
}

}  // namespace game
