/*
 * Runs the screen cover as a small state machine and shows queued tutorial pictures one at a time.
 * The fade calls only set direction, duration and delay; OnFrame then moves the cover's opacity or
 * counts the delay down, and OnGui draws the result. The delay serves both a postponed fade and
 * the hold at full cover, and its end flips the direction, so a call that must not be reversed has
 * to clear it.
 */
#include "game/flow/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/scene/World.h"
#include "game/flow/LoadingScreen.h"
#include "game/ui/MenuBase.h"

namespace game {

namespace {
// The cover and the tutorial pictures draw over every menu and over the game.
constexpr int TUTORIAL_DEPTH = -100;
}  // namespace

void TutorialManager::OnCreate() {
  if (!engine::SceneSingleton<TutorialManager>::Claim(this)) {
    GetWorld().Destroy(this);
    return;
  }
  _lastTime = engine::Time::RealtimeSinceStartup();
}

void TutorialManager::AddTutorial(Tutorial t) {
  t._startTime = t._time;
  _tutorialQueue.push_back(std::move(t));
}

void TutorialManager::FadeToWhite(float time) {
  _fadeTime = time;
  _fadeDelay = 0;
  _fadeToWhite = true;
}

void TutorialManager::FadeToWhite(float time, float delay) {
  _fadeTime = time;
  _fadeDelay = delay;
  if (delay == 0) _fadeToWhite = true;
}

void TutorialManager::FadeFromWhite(float time) {
  // A pending hold would turn the cover back toward the colour when it ran out.
  _fadeDelay = 0;
  _fadeToWhite = false;
  _whiteFade = 1;
  _fadeTime = time;
}

void TutorialManager::KillFade() {
  _fadeDelay = 0;
  _fadeToWhite = false;
  _whiteFade = 0;
}

// With a fade time of 1.5, a frame of 0.03 s moves the cover by 0.02. The negated comparison also
// sends a NaN fade time straight to the target.
float TutorialManager::MoveCover(float current, float target, float dt, float fadeTime) {
  if (!(fadeTime > 0)) return target;
  const float step = dt / fadeTime;
  if (!std::isfinite(step)) return target;
  return engine::Mathf::MoveTowards(current, target, step);
}

// With a start time of 5, a picture with 4.6 s left has opacity 0.4, with 3 s left 1, and with
// 0.25 s left 0.25.
float TutorialManager::TutorialAlpha(float time, float startTime) {
  if (time > startTime - FADE) return engine::Mathf::Clamp01(startTime - time);
  if (time < FADE) return engine::Mathf::Clamp01(time);
  return 1.0f;
}

void TutorialManager::OnFrame() {
  const float now = engine::Time::RealtimeSinceStartup();
  // A clock that went back (a new run of the world) counts as no time passed.
  const float dt = std::max(now - _lastTime, 0.0f);
  // Updated before the pause check, so that time spent paused does not arrive as one large step on
  // resuming.
  _lastTime = now;
  if (MenuBase::Paused() && !PAUSE_ECXEPTION) return;

  if (_fadeDelay > 0) {
    _fadeDelay = std::max(_fadeDelay - dt, 0.0f);
    // The cover stands still while the delay runs and starts to move on the frame after the flip.
    if (_fadeDelay == 0) _fadeToWhite = !_fadeToWhite;
  } else if (!_ignoreFrame) {
    // The first frame that gets past the pause check is skipped, as its dt reaches back to
    // OnCreate and could use up much of a fade at once.
    _whiteFade = MoveCover(_whiteFade, _fadeToWhite ? 1.0f : 0.0f, dt, _fadeTime);
    // Undisturbed, FadeToWhite(1.5) takes about 3.5 s: 1.5 to cover, 0.5 held and 1.5 to clear.
    if (_whiteFade == 1.0f && _fadeToWhite) _fadeDelay = HOLD;
  }
  _ignoreFrame = false;

  if (!_tutorialQueue.empty()) {
    Tutorial& t = _tutorialQueue.front();
    t._time -= engine::Time::DeltaTime();
    // Erasing invalidates t, so nothing may use it after this line. The next picture starts
    // counting on the following frame.
    if (t._time <= 0) _tutorialQueue.erase(_tutorialQueue.begin());
  }
}

void TutorialManager::OnGui() {
  engine::Gui::SetDepth(TUTORIAL_DEPTH);
  const float sw = static_cast<float>(engine::Gui::ScreenWidth());
  const float sh = static_cast<float>(engine::Gui::ScreenHeight());
  if (_whiteFade > 0) {
    engine::Color c = _fadeColor;
    c.a = _whiteFade;
    engine::Gui::SetColor(c);
    engine::Gui::DrawTexture(engine::Rect(0, 0, sw, sh), PlainWhite(_fadeTexture));
    engine::Gui::SetColor(engine::Color::White());
  }
  if (_tutorialQueue.empty()) return;
  const Tutorial& t = _tutorialQueue.front();
  // A tutorial without a picture (or with an empty one) counts down and draws nothing.
  const engine::Texture* p = t.Picture();
  if (!p || p->Height() <= 0 || p->Width() <= 0) return;
  const float h = sh / 2.5f;
  const float w = h * (static_cast<float>(p->Width()) / static_cast<float>(p->Height()));
  const float a = std::floor(sw / 2.0f) - w / 2.0f;
  const float b = std::floor(sh / 2.0f) - h / 2.0f;
  // The factor runs from 0 to 2 and a is the centred position. On a 1920 x 1080 screen a square
  // picture is 432 wide and a is 744: offset -1 gives x = 0, and offset 1 gives 1488, where its
  // right edge meets 1920.
  const float x = a * (1 + engine::Mathf::Clamp(t._offset.x, -1.0f, 1.0f));
  const float y = b * (1 + engine::Mathf::Clamp(t._offset.y, -1.0f, 1.0f));
  engine::Gui::SetColor(engine::Color(1, 1, 1, TutorialAlpha(t._time, t._startTime)));
  engine::Gui::DrawTexture(engine::Rect(x, y, w, h), p);
  engine::Gui::SetColor(engine::Color::White());
}

}  // namespace game
