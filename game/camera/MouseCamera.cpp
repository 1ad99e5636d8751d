/*
 * Drives the play camera: a logic step plays queued scenes, turns towards an override node or
 * orbits the subject. The orbit builds its position in layers: input changes angle and distance,
 * then come smoothing, head bob, shakes and the terrain check, each working on the position the
 * one before it wrote. Only the smoothed position is carried to the next step, so bob and shake
 * offsets do not add up in it. The end scene and the escape key both lead through a timed fade to
 * the menu scene.
 */
#include "game/camera/MouseCamera.h"

#include <algorithm>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/gui/Cursor.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraLens.h"
#include "game/camera/CameraScene.h"
#include "game/camera/CameraSubject.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Input;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void MouseCamera::Register(engine::TypeRegistry& r) {
  BaseCamera::Register(r);
  r.AddComponent<MouseCamera, BaseCamera>("MouseCamera")
      .Field("_collideWithGround", &MouseCamera::_collideWithGround)
      .Field("_distance", &MouseCamera::_distance)
      .Field("_height", &MouseCamera::_height)
      .Field("_lookHeight", &MouseCamera::_lookHeight)
      .Field("_mouseSensitivity", &MouseCamera::_mouseSensitivity)
      .Field("_mouseMaxSpeed", &MouseCamera::_mouseMaxSpeed)
      .Field("_fullyLocked", &MouseCamera::_fullyLocked)
      .Field("_followOverride", &MouseCamera::_followOverride);
}

void MouseCamera::OnStart() {
  BaseCamera::OnStart();
  if (CameraSubject* mother = Subject()) {
    const Vector3 d = mother->SubjectHeading();
    // Adding PI turns the heading round: heading (0, 0, 1) gives PI/2 + PI, whose cosine 0 and
    // sine -1 place the camera on her negative z side.
    _angle.x = std::atan2(d.z, d.x) + Mathf::PI;  // behind her
  }
  _angle.y = 0;
  _fingerId = -1;
  _enabled = true;
  engine::Cursor::SetVisible(false);
}

void MouseCamera::LockCamera() {
  // Shakes still move a locked camera. Orbit returns the node to this stored pose at each step, so
  // they do not pile up.
  _locked = true;
  _lockedPosition = GetNode().Position();
  _lockedRotation = GetNode().EulerAngles();
}

void MouseCamera::SetEnabled(bool b) {
  _enabled = b;
  engine::Cursor::SetVisible(!b);
}

void MouseCamera::AddScene(std::shared_ptr<CameraScene> cs) {
  if (!cs) return;
  // Played scenes stay in the list, so index 0 occurs once, and _currentScene equal to the size
  // means that all have played.
  _currentScenes.push_back(std::move(cs));
  const int index = static_cast<int>(_currentScenes.size()) - 1;
  if (index == 0) {
    DisableMenus();
    _currentScene = 0;
  }
  // A scene that becomes current at once starts at once: the first one, or one queued after
  // the others have all played (it would otherwise be updated without ever being started).
  if (index == _currentScene) _currentScenes[index]->StartScene(GetNode());
}

// The menus stop at engine level (no more hooks): switching a closed pausing menu's input off
// would take a pause away that it never added.
void MouseCamera::DisableMenus() {
  for (MenuBase* m : GetNode().GetComponents<MenuBase>()) m->engine::Component::SetEnabled(false);
}

void MouseCamera::Logic(float dt) {
  if (_currentScene < static_cast<int>(_currentScenes.size())) {
    PlayScenes(dt);
    return;
  }
  // Without the mother there is nothing to look at or orbit.
  if (!Subject()) return;
  if (engine::Node* target = _followOverride.Get()) {
    LookAtOverride(*target, dt);
    return;
  }
  Orbit(dt);
}

void MouseCamera::PlayScenes(float dt) {
  // One exit at most, and none once the game is ending (the key reads as down in every physics
  // step of its frame).
  if (Input::GetKeyDown(engine::KeyCode::ESCAPE) && !_ending && !_exiting) {
    _exiting = true;
    StartTask(ExitDuringCredits());
  }
  // Earlier scenes are updated along with the current one because OnGui still draws them. Logic
  // has checked that _currentScene is in range.
  for (int i = 0; i <= _currentScene; ++i) _currentScenes[i]->Update(dt);
  CameraScene& current = *_currentScenes[_currentScene];
  if (!current.Finished()) return;
  if (current._endGame) {
    // The last scene stays current; the exit, if running, already leads to the menu.
    if (!_ending && !_exiting) StartTask(Ending());
    return;
  }
  if (_ending) return;
  ++_currentScene;
  if (_currentScene < static_cast<int>(_currentScenes.size())) {
    CameraScene& next = *_currentScenes[_currentScene];
    // The extra position is handed over only after the start. The old scene is still valid here,
    // as the list keeps holding it.
    next.StartScene(GetNode());
    next.SetExtraPos(current.GetExtraPos());
  }
}

void MouseCamera::LookAtOverride(engine::Node& target, float dt) {
  engine::Node& cam = GetNode();
  const Vector3 to = target.Position() - cam.Position();
  if (to.SqrMagnitude() < 1e-10f) return;
  const Quaternion look = Quaternion::LookRotation(to, Vector3::Up());
  // Turns by a share of the remaining angle, so it slows down near the target: a tenth per step at
  // dt 0.02.
  cam.SetRotation(Quaternion::Slerp(cam.Rotation(), look, dt * 5.0f));
}

void MouseCamera::Orbit(float dt) {
  engine::Node& cam = GetNode();
  if (Input::GetMouseButtonDown(0)) {
    _enabled = true;
    engine::Cursor::SetVisible(false);
  }
  if (_locked) {
    cam.SetPositionAndRotation(_lockedPosition, Quaternion::Euler(_lockedRotation));
  } else {
    TouchOrbit(dt);
    Zoom(dt);
    _angle.y = Mathf::Clamp(_angle.y, MIN_Y, MAX_Y);

    const Vector3 p = Subject()->SubjectNode().Position();
    // _angle.x is an angle in radians, but _angle.y is a height in world units: with _height 2 the
    // clamp keeps the target between 0.75 and 14 above her.
    const Vector3 target(p.x + std::cos(_angle.x) * _distance, p.y + _height + _angle.y,
                         p.z + std::sin(_angle.x) * _distance);
    // Covers dt / 0.04 of the remaining way: half of it at dt 0.02, all of it from 0.04 up, so a
    // long step cannot overshoot.
    const Vector3 pos = _lastPos + (target - _lastPos) * Mathf::Clamp(dt / 0.04f, 0.0f, 1.0f);
    _lastPos = pos;
    cam.SetPosition(pos);

    const Vector3 look = p + Vector3::Up() * _lookHeight - pos;
    if (look.SqrMagnitude() > 1e-10f) {
      const Quaternion aim = Quaternion::LookRotation(look, Vector3::Up());
      // From dt 0.02 up this is the full turn, which also removes the roll a shake left on the
      // node.
      cam.SetRotation(Quaternion::Slerp(cam.Rotation(), aim, Mathf::Clamp01(dt / 0.02f)));
    }
    // Comes after the aim is computed, so the bob lifts the camera without tilting the view.
    HeadBob();
  }
  ApplyShakes();
  if (_collideWithGround && !_locked) CollideWithGround();
}

void MouseCamera::TouchOrbit(float dt) {
  if (!_enabled || _fullyLocked) return;
  const std::vector<engine::Touch> touches = Input::Touches();
  if (touches.empty()) return;
  const float half = static_cast<float>(MainCameraPixelWidth()) * 0.5f;
  for (const engine::Touch& t : touches) {
    switch (t.phase) {
      case engine::TouchPhase::BEGAN:
        // A finger is taken only if none is held and it lands on the right half. It then steers
        // wherever it moves, until it ends or is cancelled.
        if (_fingerId == -1 && t.position.x > half) _fingerId = t.fingerId;
        break;
      case engine::TouchPhase::MOVED:
      case engine::TouchPhase::STATIONARY: {
        if (t.fingerId != _fingerId) break;
        const Vector2 d = t.deltaPosition;
        // The limit applies to the scaled value of one touch: sensitivity 1, a delta of 4 and dt
        // 0.02 give 4 * 0.02 * 75 * 0.1 = 0.6 radians.
        _angle.x -= Mathf::Clamp(_mouseSensitivity.x * d.x * dt * 75.0f * 0.1f, -_mouseMaxSpeed.x,
                                 _mouseMaxSpeed.x);
        const float e = Mathf::Clamp(_mouseSensitivity.y * d.y * dt * 75.0f * 0.1f,
                                     -_mouseMaxSpeed.y, _mouseMaxSpeed.y);
        _angle.y += INVERTED ? e : -e;
        break;
      }
      case engine::TouchPhase::ENDED:
      case engine::TouchPhase::CANCELED:
        if (t.fingerId == _fingerId) _fingerId = -1;
        break;
    }
  }
}

void MouseCamera::Zoom(float dt) {
  const int button0 = static_cast<int>(engine::KeyCode::JOYSTICK_BUTTON0);
  float a = 0;
  if (Input::GetKey(button0 + ZOOM_IN_BUTTON))
    a = -1;
  else if (Input::GetKey(button0 + ZOOM_OUT_BUTTON))
    a = 1;
  // A held button changes the distance by 10 units a second, 0.2 at dt 0.02. The scroll delta is
  // not scaled by dt and counts 5 units each.
  _distance = Mathf::Clamp(_distance - SCROLL_FORCE * (2.0f * a * dt + Input::ScrollDelta()),
                           MIN_DISTANCE, MAX_DISTANCE);
}

void MouseCamera::HeadBob() {
  CameraSubject* mother = Subject();
  if (!_followBone) _followBone = mother->SubjectHead();
  engine::Node* bone = _followBone.Get();
  if (!bone) return;
  const Vector3 body = mother->SubjectNode().Position();
  // Zero stands for not captured yet. The first step with a bone sets the heights that later steps
  // are measured against.
  if (_startBonePos == Vector3::Zero()) {
    _startBonePos = bone->Position();
    _startPlayerPos = body;
  }
  // The body's own rise is taken off, so walking uphill does not count: head up 0.5 and body up
  // 0.3 lift the camera by 0.3 * 0.2 = 0.06.
  const float lift = 0.3f * ((bone->Position().y - _startBonePos.y) - (body.y - _startPlayerPos.y));
  engine::Node& cam = GetNode();
  cam.SetPosition(cam.Position() + Vector3::Up() * lift);
}

void MouseCamera::ApplyShakes() {
  Vector3 offset;
  float roll = 0;
  for (size_t i = 0; i < _currentShakes.size();) {
    const Shake& s = _currentShakes[i];
    if (s.Finished()) {
      // The erase moves the next shake into slot i, so i must not advance, and s must not be used
      // after it.
      _currentShakes.erase(_currentShakes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    offset = offset + s.GetOffset();
    roll += s.GetRotation();
    ++i;
  }
  if (offset == Vector3::Zero() && roll == 0.0f) return;
  engine::Node& cam = GetNode();
  // Moved before the roll is applied, since Right and Up would turn with it.
  cam.SetPosition(cam.Position() + cam.Right() * offset.x + cam.Up() * offset.y);
  cam.Rotate(Vector3::Forward(), roll, false);
}

void MouseCamera::CollideWithGround() {
  engine::Node& cam = GetNode();
  const Vector3 mother = Subject()->SubjectNode().Position();
  const Vector3 camPos = cam.Position();
  const float reach = NearClip() * 10.0f;
  const Vector3 away = (camPos - mother).Normalized();
  engine::RaycastHit hit;
  // The line runs past the camera by ten near clip distances, so terrain just behind it already
  // pulls it in.
  if (!engine::Physics::LineCast(mother, camPos + away * reach, hit, TERRAIN_MASKS)) return;
  // Pulled in from the obstacle towards her, but never past her: an obstacle nearer than the
  // pull-in distance would otherwise put the camera on her far side, often inside the ground.
  const float pull = std::min(reach, std::max(hit.distance - MIN_WALL_GAP, 0.0f));
  // With reach 3, a hit 10 from her puts the camera at 7; a hit at 2 pulls back only 1.5 and
  // leaves 0.5. A hit nearer than 0.5 puts it on the hit point.
  cam.SetPosition(hit.point + (mother - camPos).Normalized() * pull);
}

engine::Task MouseCamera::Ending() {
  // This is a plain function, not a coroutine, so the flag is set during the call and the next
  // physics step cannot start a second ending.
  _ending = true;
  return FadeAndEnd(ENDING_FADE);
}

engine::Task MouseCamera::ExitDuringCredits() {
  return FadeAndEnd(EXIT_FADE);
}

engine::Task MouseCamera::FadeAndEnd(float seconds) {
  float timer = 0;
  for (;;) {
    timer += engine::Time::DeltaTime();
    if (CameraHooks::fadeToWhite) CameraHooks::fadeToWhite(seconds);
    // Tested after the hook call, so the fade is requested at least once, even for a duration of
    // 0.
    if (timer >= seconds) break;
    co_await engine::NextFrame();
  }
  EndGame();
}

void MouseCamera::EndGame() {
  _enabled = false;
  engine::Cursor::SetVisible(true);
  // The direct load serves both an unset hook and one that returns false.
  if (!CameraHooks::loadImmediate || !CameraHooks::loadImmediate(MENU_SCENE)) {
    engine::Log::Warning("No SaveManager in the scene; loading ", MENU_SCENE, " directly.");
    GetWorld().LoadScene(MENU_SCENE);
  }
}

void MouseCamera::OnGui() {
  const int n = static_cast<int>(_currentScenes.size());
  // The test against n covers an empty list and the state after all scenes have played, when
  // _currentScene equals n.
  for (int i = 0; i <= _currentScene && i < n; ++i) _currentScenes[i]->Render();
}

}  // namespace game
