#pragma once
// TutorialManager: draws the tutorial pictures and the screen fades; one per scene, reached
// through Get(). A placeholder until the tutorial pictures and fades exist: it takes the fade
// request the camera makes, and FadeToWhite records the duration asked for.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"

namespace game {

class TutorialManager : public engine::Component {
 public:
  // The live instance (none once it is gone); the latest one made wins.
  static engine::Ref<TutorialManager> Get() {
    return engine::SceneSingleton<TutorialManager>::Get();
  }

  // Starts (or keeps) a fade of the screen to white lasting `seconds`.
  void FadeToWhite(float seconds) {
    _whiteFadeSeconds = seconds;
    ++_whiteFadeRequests;
  }
  float WhiteFadeSeconds() const { return _whiteFadeSeconds; }
  int WhiteFadeRequests() const { return _whiteFadeRequests; }

  void OnCreate() override { engine::SceneSingleton<TutorialManager>::Replace(this); }

 private:
  float _whiteFadeSeconds = 0;
  int _whiteFadeRequests = 0;
};

}  // namespace game
