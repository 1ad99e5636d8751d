/*
 * Watches for a key and sets the scene up for capture in one pass. OnFrame calls Activate, which
 * sets the timing, disables the camera, plays the clip and hides the listed objects; _active then
 * blocks further presses, though not direct calls. Activate and ActivateObjects are also
 * registered by name.
 */
#include "game/debug/Teaser.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/camera/MouseCamera.h"

namespace game {

void Teaser::Register(engine::TypeRegistry& r) {
  r.AddComponent<Teaser, engine::Component>("Teaser")
      .Field("_teaserObjects", &Teaser::_teaserObjects)
      .Field("_animationSpeed", &Teaser::_animationSpeed)
      .Field("_captureFramerate", &Teaser::_captureFramerate)
      .Method("Activate", &Teaser::Activate)
      .Method("ActivateObjects", &Teaser::ActivateObjects);
}

void Teaser::OnFrame() {
  if (!_active && engine::Input::GetKeyDown(engine::KeyCode::P)) Activate();
}

void Teaser::Activate() {
  engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  // Zero or less leaves the capture rate as it is.
  if (_captureFramerate > 0) engine::Time::SetCaptureFrameRate(_captureFramerate);
  if (auto* cam = GetNode().GetComponentInChildren<MouseCamera>(true)) cam->SetEnabled(false);
  _active = true;
  if (auto* a = GetNode().GetComponent<engine::Animation>()) {
    if (engine::AnimationState* s = a->GetState(a->DefaultClip())) s->SetSpeed(_animationSpeed);
    a->Play();
  }
  SetObjectsActive(false);
}

void Teaser::SetObjectsActive(bool active) {
  for (const auto& n : _teaserObjects)
    if (n) n->SetActive(active);
}

}  // namespace game
