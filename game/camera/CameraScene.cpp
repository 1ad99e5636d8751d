/*
 * Plays one closing scene as a small state machine driven by a single timer. StartScene must run
 * first: it starts the audio, builds the credits, sets the first pose and decides which parts the
 * scene has. Update then advances either the credits or the camera move, never both in one call,
 * and Render draws the panels at the timer's progress. When credits are followed by a move, the
 * timer is reset and the panels are dropped between the two.
 */
#include "game/camera/CameraScene.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/audio/Track.h"
#include "game/camera/CameraHooks.h"

namespace game {

void CameraScene::Register(engine::TypeRegistry& r) {
  r.AddRecord<CreditsContainer>("CreditsContainer")
      .Field("_bg", &CreditsContainer::_bg)
      .Field("_words", &CreditsContainer::_words)
      .Field("_wordColors", &CreditsContainer::_wordColors);
  r.AddRecord<CameraScene>("CameraScene")
      .Field("_point1", &CameraScene::_point1)
      .Field("_point2", &CameraScene::_point2)
      .Field("_cubStarts", &CameraScene::_cubStarts)
      .Field("_cubEnds", &CameraScene::_cubEnds)
      .Field("_font", &CameraScene::_font)
      .Field("_containers", &CameraScene::_containers)
      .Field("_time", &CameraScene::_time)
      .Field("_endGame", &CameraScene::_endGame)
      .Field("_listCredits", &CameraScene::_listCredits)
      .Field("_musicClip", &CameraScene::_musicClip)
      .Field("_soundClip", &CameraScene::_soundClip);
}

void CameraScene::StartScene(engine::Node& camera) {
  _started = true;
  _timer = 0;
  if (AudioManager* am = AudioManager::Get().Get()) {
    if (_musicClip) {
      Track track;
      track._clip = _musicClip;
      track._fadeIn = 0.5f;
      track._fadeOut = 0.5f;
      am->PlayMusic({track});
      // Played once, not looped.
      if (!am->CurrentTracks().empty())
        if (AudioObject* ao = am->CurrentTracks().front()._ao.Get())
          if (engine::AudioSource* src = ao->Source()) src->SetLoop(false);
    }
    if (_soundClip) am->PlaySound(_soundClip, camera.Position());
  }
  // The credits must exist before _isCredits is read from them below, and the camera must be
  // stored before SetCameraPose, which does nothing without it.
  BuildCredits();
  _camera = &camera;
  SetCameraPose();
  _isCutscene = _point1 && _point2;
  _isCredits = !_credits.empty();
  // A part the scene lacks counts as finished from the start, so Finished() waits only for the
  // parts it has. A still shot without credits is therefore finished at once.
  _creditsFinished = !_isCredits;
  _sceneFinished = !_isCutscene;
  PlaceCubs();
  // With credits before the move, the cubs wait here and Update sends them off once the credits
  // are done.
  if (!_isCredits && _isCutscene) StartPlaying();
}

void CameraScene::BuildCredits() {
  _credits.clear();
  engine::GuiStyle style;
  style.font = _font.empty() ? nullptr : engine::FontLibrary::Find(_font);
  style.fontSize = _listCredits ? TEXT_SIZE_SMALL : TEXT_SIZE;
  style.clipping = engine::GuiStyle::Clipping::OVERFLOW;
  const float w = static_cast<float>(engine::Gui::ScreenWidth());
  const float h = static_cast<float>(engine::Gui::ScreenHeight());
  const size_t n = _containers.size();
  // Separate panels: each container gets its own place in the strip, given by its index.
  if (!_listCredits) {
    for (size_t i = 0; i < n; ++i) {
      const CreditsContainer& c = _containers[i];
      _credits.emplace_back(c._words, static_cast<int>(i), c._wordColors, style, c.Background(),
                            false, w, h);
    }
    return;
  }
  // One stacked list on one panel (drawn with the first text's background), with an optional
  // background-only panel before it (empty first text) and after it (empty last text).
  const bool firstEmpty = n > 0 && _containers[0]._words.empty();
  // Counts the rows of text but leaves out the last container, whether it has words or not.
  // Writing the bound as i + 1 < n also keeps it from wrapping round when there are no containers.
  int s = 0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (!_containers[i]._words.empty()) ++s;
  // The extra rows added to the count depend on the number of containers. Texts "", A, B, "" give
  // s = 2 and e = 3, so both rows are laid out with a total of 5.
  const float e = n == 1 ? 4.0f : (n % 2 == 0 ? 3.0f : 2.0f);
  // k is the row among the non-empty texts and m the panel index. For "", A, B, "" the panels are
  // 0, 1, 1, 2 and the rows of A and B are 0 and 1.
  int k = 0, m = 0;
  for (size_t i = 0; i < n; ++i) {
    const CreditsContainer& c = _containers[i];
    CreditsEntry& entry =
        _credits.emplace_back(c._words, m, c._wordColors, style, c.Background(), true, w, h);
    const bool empty = c._words.empty();
    // Only the first text of the list keeps its background; the later ones share its panel and
    // would paint over the rows already drawn.
    if (i >= (firstEmpty ? 2u : 1u) && !empty) entry.SetRenderBackground(false);
    // The index moves on after an empty first panel and before an empty last one, so all the texts
    // between them stay on one panel.
    if ((i == 0 && firstEmpty) || (i + 2 == n && _containers[i + 1]._words.empty())) ++m;
    if (!empty) {
      entry.UpdateListPosition(k, static_cast<float>(s) + e);
      ++k;
    }
  }
}

void CameraScene::PlaceCubs() {
  if (!CameraHooks::cubCount || !CameraHooks::placeCub) return;
  const int cubs = CameraHooks::cubCount();
  // It is all or nothing: three cubs with only two start places are left where they are. A null
  // entry in a long enough list skips just that cub.
  if (cubs <= 0 || static_cast<int>(_cubStarts.size()) < cubs) return;
  for (int i = 0; i < cubs; ++i)
    if (engine::Node* at = _cubStarts[static_cast<size_t>(i)].Get()) CameraHooks::placeCub(i, *at);
}

void CameraScene::StartPlaying() {
  if (_endGame) {
    if (CameraHooks::endGame) CameraHooks::endGame();
    // The last scene hands over to its hook and sends no cubs to their ends.
    return;
  }
  if (!CameraHooks::cubCount || !CameraHooks::sendCub) return;
  const int cubs = CameraHooks::cubCount();
  if (cubs <= 0 || static_cast<int>(_cubEnds.size()) < cubs) return;
  for (int i = 0; i < cubs; ++i) {
    const size_t u = static_cast<size_t>(i);
    engine::Node* to = _cubEnds[u].Get();
    if (!to) continue;
    // A cub without a start faces from where it stands.
    const engine::Node* from = u < _cubStarts.size() ? _cubStarts[u].Get() : nullptr;
    // Each cub gets its own factor between 0.4 and 0.6, so they do not all walk at the same pace.
    CameraHooks::sendCub(i, from, *to, 0.5f + engine::Random::Range(-0.1f, 0.1f));
  }
}

void CameraScene::SetCameraPose() {
  engine::Node* cam = _camera.Get();
  engine::Node* p1 = _point1.Get();
  if (!cam || !p1) return;
  engine::Node* p2 = _point2.Get();
  if (!p2) {
    cam->SetPositionAndRotation(p1->Position(), p1->Rotation());
    return;
  }
  // A move of no length is at its end at once.
  const float t = _time > 0 ? engine::Mathf::Clamp01(_timer / _time) : 1.0f;
  cam->SetPositionAndRotation(p1->Position() + (p2->Position() - p1->Position()) * t,
                              engine::Quaternion::Slerp(p1->Rotation(), p2->Rotation(), t));
}

void CameraScene::Update(float dt) {
  if (!_credits.empty()) {
    // The timer is not clamped here, so the panels of a scene without a move keep scrolling after
    // it has finished.
    _timer += dt;
    if (_credits.back().Finished(_timer / CREDITS_TIME)) {
      _creditsFinished = true;
      if (_isCutscene) {
        // The move needs the timer back at zero to begin at its first pose, and the emptied list
        // sends the next Update to the move branch below.
        _timer = 0;
        _credits.clear();
        StartPlaying();
      }
    }
    return;
  }
  const float before = _timer;
  _timer = engine::Mathf::Clamp(_timer + dt, 0.0f, std::max(_time, 0.0f));
  SetCameraPose();
  if (_endGame) {
    const float fadeAt = _time - END_FADE_LEAD;
    // Comparing the timer before and after the step makes the fade start once, in the step that
    // crosses fadeAt. With _time 10 that is at 6 s, and the scene finishes at 9 s.
    if (before < fadeAt && _timer >= fadeAt && CameraHooks::fadeToWhite)
      CameraHooks::fadeToWhite(FADE_TIME);
    if (_timer >= _time - FADE_OFFSET) _sceneFinished = true;
  } else if (_timer >= 0.85f * _time) {
    _sceneFinished = true;
  }
}

float CameraScene::GetExtraPos() const {
  if (_isCutscene || _credits.empty()) return 0;
  return _credits.back().GetXOffset(_timer / CREDITS_TIME);
}

void CameraScene::SetExtraPos(float x) {
  for (CreditsEntry& e : _credits) e.SetXOffset(x);
}

void CameraScene::Render() {
  for (CreditsEntry& e : _credits) e.Render(_timer / CREDITS_TIME);
}

}  // namespace game
