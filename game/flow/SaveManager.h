#pragma once
// SaveManager: one per scene, reached through Get(). It records the player's progress (the level
// to resume and each cub's life, size and hunger, in the file-backed store) and loads levels:
// FadeToLevel fades picture and sound out over FADE_TIME seconds of real time (also while the
// game is paused), saves progress for the level being entered unless told not to, and loads the
// scene in the background behind a loading screen. The next scene's SaveManager sees that a load
// through the loader happened, fades the picture in and restores the cubs (Load), then runs the
// level's own set-up. It starts after the mother and the cubs, so their roster is complete.
//
// Saved values are outside input: a non-finite size or hunger keeps the cub's scene value, and
// the cub clamps the rest to its valid ranges; child numbers outside 0..4 are skipped and logged.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/flow/LoadingScreen.h"

namespace engine {
class AudioClip;
class Node;
class Task;
class TypeRegistry;
}  // namespace engine

namespace game {

class SaveManager : public engine::Component {
 public:
  static constexpr float VERSION = 1.0f;
  static constexpr const char* BUTTON_PREF = "_Button";
  // Seconds of fade-out before a scene change.
  static constexpr float FADE_TIME = 1.5f;
  // Number of cub places in the progress.
  static constexpr int CHILD_COUNT = 5;
  static constexpr const char* DEFAULT_LEVEL = "01_Forest";

  static void Register(engine::TypeRegistry& r);

  // The live instance, or null.
  static engine::Ref<SaveManager> Get() { return engine::SceneSingleton<SaveManager>::Get(); }
  // A scene change through the loader is under way (read and cleared by the next scene's
  // SaveManager in its start hook).
  static bool LoadingLevel() { return _loadingLevel; }
  static void SetLoadingLevel(bool l) { _loadingLevel = l; }
  // The saved level to resume ("currentlevel"), DEFAULT_LEVEL when none is saved.
  static std::string CurrentLevel();

  // Progress: records the mother's cubs and `level` and writes the file; without a mother only
  // the level and the version are written.
  void Save(const std::string& level);
  // Restores the cubs into the running level, then runs the level's own set-up.
  void Load();
  // Forgets all progress and writes the file.
  static void ResetSave();

  // Level loader.
  void FadeToLevel(const std::string& s) { FadeToLevel(s, false); }
  void FadeToLevel(const std::string& s, bool noSave);
  // Loads at once: no fade, no save, the time scale untouched.
  void LoadImmediate(std::string_view s);
  void SetLoadingColor(const engine::Color& c) { _loadingColor = c; }

  bool IsLoading() const { return _isLoading; }
  float Delay() const { return _delay; }
  const std::string& LevelToLoad() const { return _levelToLoad; }
  const engine::Color& LoadingColor() const { return _loadingColor; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;

  // Content fields.
  std::shared_ptr<engine::TextureAsset> _white;
  std::string _font;
  std::shared_ptr<engine::AudioClip> _openingSound;
  // The mother's start point and heading, and the cubs' start points by child number.
  engine::Ref<engine::Node> _playerPosition;
  std::vector<engine::Ref<engine::Node>> _childPositions;

 private:
  static inline bool _loadingLevel = false;

  void LoadLevel(const std::string& s);
  engine::Task LoadLevelProcess(std::string s);
  // The set-up of the named levels (the first forest's opening and credits, the cameras).
  void LevelSetup();
  engine::Task StartSound();

  // The loading text's style and place.
  LoadingScreen _loadingScreen;
  bool _isLoading = false;
  std::string _levelToLoad;
  float _delay = 0;
  bool _noSave = false;
  float _lastTime = 0;
  engine::Color _loadingColor = engine::Color::White();
  float _startedLoading = 0;
};

}  // namespace game
