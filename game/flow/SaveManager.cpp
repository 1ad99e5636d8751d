#include "game/flow/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Task.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/TutorialManager.h"

namespace game {

namespace {
// The loading screen draws over the fades.
constexpr int LOADING_SCREEN_DEPTH = -200;

}  // namespace

void SaveManager::OnCreate() {
  if (!engine::SceneSingleton<SaveManager>::Claim(this)) {
    GetWorld().Destroy(this);
    return;
  }
  // Measured from creation, so that a fade asked for before the first frame hook lasts its time.
  _lastTime = engine::Time::RealtimeSinceStartup();
}

void SaveManager::OnStart() {
  _loadingScreen.Layout(_font);
  if (_loadingLevel) {
    if (TutorialManager* tm = TutorialManager::Get()) tm->FadeFromWhite(FADE_TIME);
    Load();
  }
  _loadingLevel = false;
}

void SaveManager::FadeToLevel(const std::string& s, bool noSave) {
  _levelToLoad = s;
  _noSave = noSave;
  if (TutorialManager* tm = TutorialManager::Get()) tm->FadeToWhite(FADE_TIME);
  if (engine::Ref<AudioManager> am = AudioManager::Get()) am->FadeOut(FADE_TIME);
  _delay = FADE_TIME;
}

void SaveManager::LoadImmediate(std::string_view s) {
  _noSave = false;
  StartTask(LoadLevelProcess(std::string(s)));
  _loadingLevel = true;
}

void SaveManager::OnFrame() {
  const float now = engine::Time::RealtimeSinceStartup();
  // A clock that went back (a new run of the world) counts as no time passed.
  const float dt = std::max(now - _lastTime, 0.0f);
  _lastTime = now;
  if (_delay > 0) {
    _delay = std::max(_delay - dt, 0.0f);
    if (_delay == 0) LoadLevel(_levelToLoad);
  }
}

void SaveManager::LoadLevel(const std::string& s) {
  if (!_noSave) Save(s);
  _noSave = false;
  StartTask(LoadLevelProcess(s));
  _loadingLevel = true;
  engine::Time::SetTimeScale(1.0f);
}

engine::Task SaveManager::LoadLevelProcess(std::string s) {
  if (TutorialManager* tm = TutorialManager::Get()) tm->KillFade();
  std::shared_ptr<engine::SceneLoad> load = GetWorld().LoadSceneAsync(s, false, this);
  _isLoading = true;
  _startedLoading = engine::Time::RealtimeSinceStartup();
  co_await load;
  _isLoading = false;
  if (load->Failed()) {
    // The running scene stays; the next scene change starts from a clean state.
    engine::Log::Error("Level ", s, " could not be loaded; staying in the current scene.");
    _loadingLevel = false;
  }
}

void SaveManager::OnGui() {
  if (!_isLoading) return;
  engine::Gui::SetDepth(LOADING_SCREEN_DEPTH);
  _loadingScreen.Draw(PlainWhite(_white), _loadingColor, _startedLoading);
}

}  // namespace game
