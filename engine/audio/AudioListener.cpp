/*
 * Joins a listener to its world's AudioSystem while enabled, and holds the process-wide volume,
 * which the system reads whenever it updates the listener.
 */
#include "engine/audio/AudioListener.h"

#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Atomic, because the volume is read and set without the audio lock.
std::atomic<float>& VolumeRef() {
  static std::atomic<float> volume{1.0f};
  return volume;
}
}  // namespace

void AudioListener::Register(TypeRegistry& r) {
  r.AddComponent<AudioListener, Component>("AudioListener");
}

void AudioListener::SetVolume(float v) {
  if (std::isfinite(v)) VolumeRef() = Mathf::Clamp01(v);
}

float AudioListener::Volume() {
  return VolumeRef();
}

void AudioListener::OnEnable() {
  _system = GetWorld().GetSystem<AudioSystem>();
  if (_system) _system->AddListener(this);
}

void AudioListener::OnDisable() {
  // The system's destructor also clears `_system`, so disabling a listener afterwards skips this
  // call.
  if (_system) _system->RemoveListener(this);
  _system = nullptr;
}

}  // namespace engine
