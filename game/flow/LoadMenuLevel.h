#pragma once
// LoadMenuLevel: the boot scene's component. Its start hook applies the stored settings and
// loads, added to the boot scene in the background, the menu scene that matches the saved level;
// meanwhile it shows the logos and the rating screen (only on the first visit in a run), holds
// the menu scene's menus off, and when the pictures are over shows the main menu with a fade from
// white. Its node survives the load and removes itself once it holds nothing back. A saved level
// whose menu scene is missing from the content falls back to the first menu scene.
//
// Each picture shows LOGO_SHOW seconds (the last, the rating screen, ESRB_SHOW) and fades in from
// white and out to white over FADE seconds at its ends. A picture without a texture is skipped
// (its time still passes); a picture without a background colour has a white one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Component.h"
#include "game/flow/LoadingScreen.h"

namespace engine {
class SceneLoad;
class Task;
class TypeRegistry;
}  // namespace engine

namespace game {

class LoadMenuLevel : public engine::Component {
 public:
  // The pictures have been shown once in this run.
  static inline bool PLAYED = false;
  static constexpr float LOGO_SHOW = 4.0f;
  static constexpr float ESRB_SHOW = 6.0f;
  static constexpr float FADE = 0.5f;

  static void Register(engine::TypeRegistry& r);

  // The menu scene of a saved level ("Menu_01" for anything unknown).
  static std::string MenuSceneFor(std::string_view level);
  // Opacity of the white cover over a picture shown `t` of `duration` seconds (0 when none).
  static float CoverAlpha(float t, float duration);

  int CurrentLogo() const { return _currentLogo; }
  float LogoTimer() const { return _logoTimer; }
  bool HoldingMenus() const { return _isLoading; }
  const std::string& NextLevel() const { return _nextLevel; }
  bool PicturesShowing() const { return _currentLogo < static_cast<int>(_logos.size()); }

  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;

  // Content fields.
  std::shared_ptr<engine::TextureAsset> _white;
  std::vector<std::shared_ptr<engine::TextureAsset>> _logos;
  std::vector<engine::Color> _colors;
  std::string _font;

 private:
  engine::Task PreloadLevel();
  float Duration(int logo) const;

  std::shared_ptr<engine::SceneLoad> _ao;
  std::string _nextLevel = "Menu_01";
  int _currentLogo = 0;
  float _logoTimer = 0;
  LoadingScreen _loadingScreen;
  bool _isLoading = false;
  float _startedLoading = 0;
};

}  // namespace game
