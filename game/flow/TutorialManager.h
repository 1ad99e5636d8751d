#pragma once
// TutorialManager: one per scene, reached through Get(). In the GUI pass it draws a full-screen
// cover in the fade colour (level changes, the opening, camera scenes, the ending) and the first
// picture of the tutorial queue. The cover and the queue run on real time and stop while the
// pause gate is closed, unless PAUSE_ECXEPTION is set.
//
// The cover moves toward its target by dt / fade time each frame; a fade time of 0 or less jumps
// straight to the target. A fade toward the colour holds the full cover 0.5 s and then fades
// back out, unless something else (a scene change, KillFade, FadeFromWhite) intervenes.

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/flow/Tutorial.h"
#include "game/ui/PauseGate.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TutorialManager : public engine::Component {
 public:
  // Keeps the manager running while the pause gate is closed (the gate's own flag).
  static inline bool& PAUSE_ECXEPTION = PauseGate::PAUSE_ECXEPTION;
  // Seconds of fade-in and fade-out of a tutorial picture.
  static constexpr float FADE = 1.0f;
  // Seconds the full cover is held before a fade toward the colour turns back.
  static constexpr float HOLD = 0.5f;

  static void Register(engine::TypeRegistry& r);

  // The live instance, or null.
  static engine::Ref<TutorialManager> Get() {
    return engine::SceneSingleton<TutorialManager>::Get();
  }

  void AddTutorial(Tutorial t);
  void FadeToWhite(float time);
  // Only a delay of 0 turns the direction toward the colour at once; otherwise it flips when the
  // delay runs out.
  void FadeToWhite(float time, float delay);
  // Covers the screen at once and uncovers it over `time`.
  void FadeFromWhite(float time);
  // Removes the cover at once.
  void KillFade();
  void SetFadeColor(const engine::Color& c) { _fadeColor = c; }

  // The cover's opacity (0..1), direction and fade time; the queue.
  float WhiteFade() const { return _whiteFade; }
  bool FadingToColor() const { return _fadeToWhite; }
  float FadeTime() const { return _fadeTime; }
  float FadeDelay() const { return _fadeDelay; }
  const engine::Color& FadeColor() const { return _fadeColor; }
  const std::vector<Tutorial>& Queue() const { return _tutorialQueue; }

  // `current` moved toward `target` by at most dt / fadeTime without overshoot; a fade time of 0
  // or less (or a non-finite step) reaches the target at once.
  static float MoveCover(float current, float target, float dt, float fadeTime);
  // Opacity of a tutorial picture with `time` left of `startTime`.
  static float TutorialAlpha(float time, float startTime);

  void OnCreate() override;
  void OnFrame() override;
  void OnGui() override;

  // Content: the texture drawn as the cover.
  std::shared_ptr<engine::TextureAsset> _fadeTexture;

 private:
  bool _fadeToWhite = false;
  float _whiteFade = 0;
  float _fadeTime = 0;
  float _fadeDelay = 0;
  engine::Color _fadeColor = engine::Color::White();
  std::vector<Tutorial> _tutorialQueue;
  float _lastTime = 0;
  bool _ignoreFrame = true;
};

}  // namespace game
