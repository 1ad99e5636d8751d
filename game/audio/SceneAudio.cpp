/*
 * Wraps a source placed in the scene in an AudioObject at start, then compares the main camera's
 * distance with the source's range each late frame. Without a source on the node no AudioObject is
 * made and the late frame does nothing.
 */
#include "game/audio/SceneAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioObject.h"

namespace game {

namespace {

engine::Node* MainCameraNode() {
  engine::Camera* c = engine::Camera::Main();
  return c ? &c->GetNode() : nullptr;
}

}  // namespace

void SceneAudio::Register(engine::TypeRegistry& r) {
  r.AddComponent<SceneAudio, engine::Component>("SceneAudio");
}

void SceneAudio::OnStart() {
  _source = GetComponent<engine::AudioSource>();
  _camera = MainCameraNode();
  if (!_source) return;
  auto* ao = GetNode().AddComponent<AudioObject>();
  // An out-of-range source is not playing; with automatic destruction left on, the AudioObject
  // would take that for the end and destroy this whole node.
  ao->_destroyAutomatically = false;
  ao->SetSource(_source.Get());
  _aObject = ao;
}

void SceneAudio::OnLateFrame() {
  engine::AudioSource* source = _source.Get();
  if (!source) return;
  // A camera made after this start (or replaced) is picked up here.
  if (!_camera) _camera = MainCameraNode();
  const engine::Node* camera = _camera.Get();
  if (!camera) return;
  const bool on = InRange(engine::Vector3::Distance(camera->Position(), GetNode().Position()),
                          source->MaxDistance());
  // Acting only on a change keeps Play from being called again on every frame in range.
  if (on == source->Enabled()) return;
  source->SetEnabled(on);
  if (on) source->Play();
}

}  // namespace game
