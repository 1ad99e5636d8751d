/*
 * Runs the sources of a world through one mixer backend, or through the null backend when no mixer
 * opens. Sources join to get a voice and leave to release it; after each late frame their current
 * parameters and the listener are pushed to the backend, which then renders the elapsed time
 * unless a device pulls the samples through RenderSamples. Methods ending in Locked expect the
 * caller to hold Mutex().
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundFiles.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// One lock for every mixer of the process: OpenAL's current context is process-wide.
std::mutex& Mutex() {
  // Not recursive: code reached while it is held must not enter a public method of AudioSystem
  // that locks.
  static std::mutex m;
  return m;
}

constexpr int SCRATCH_FRAMES = 4096;

}  // namespace

AudioSystem::AudioSystem(AudioSettings settings) {
  _sampleRate = std::clamp(settings.sampleRate, 8000, 192000);
  std::lock_guard lock(Mutex());
  if (!settings.nullBackend) {
    std::string error;
    _backend = MakeOpenAlBackend(_sampleRate, error);
    if (!_backend)
      Log::Warning("Audio: no mixer (", error, "); sounds run silently and end on time");
  }
  // Recorded before the fallback fills `_backend`, which would hide the difference.
  _hasMixer = _backend != nullptr;
  if (!_backend) _backend = MakeNullBackend(_sampleRate);
  SoundFiles::SetDeferGenerated(!_hasMixer);
}

AudioSystem::~AudioSystem() {
  std::lock_guard lock(Mutex());
  // Sources and listeners may outlive the system. Clearing their pointers makes their later
  // OnDisable skip it, and a zero voice turns Pause, UnPause and Stop into no-ops on the mixer.
  for (AudioSource* s : _sources) {
    s->_system = nullptr;
    s->_voice = 0;
  }
  for (AudioListener* l : _listeners) l->_system = nullptr;
  _backend.reset();
}

void AudioSystem::SetDeviceDriven(bool on) {
  std::lock_guard lock(Mutex());
  _deviceDriven = on;
  _carry = 0;
}

bool AudioSystem::DeviceDriven() const {
  std::lock_guard lock(Mutex());
  return _deviceDriven;
}

void AudioSystem::RenderSamples(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard lock(Mutex());
  _backend->Render(out, frames);
}

void AudioSystem::AfterLateFrame(float unscaledDt) {
  std::lock_guard lock(Mutex());
  // Done even when device-driven, because RenderSamples mixes without syncing.
  SyncLocked();
  // The negated test rejects NaN as well as zero and negative steps.
  if (_deviceDriven || !(unscaledDt > 0) || !std::isfinite(unscaledDt)) return;
  // The fraction of a frame is carried over so that sound keeps pace with time: at 48000 Hz, steps
  // of 0.0167 s are 801.6 frames, so the first renders 801 and the second, with 0.6 carried, 802.
  _carry += static_cast<double>(unscaledDt) * _sampleRate;
  int64_t frames = static_cast<int64_t>(std::floor(_carry));
  _carry -= static_cast<double>(frames);
  // Without a mixer nothing is heard: the null backend only moves the voices on (by the same
  // steps as with a buffer).
  float* out = nullptr;
  if (_hasMixer) {
    // The size is constant, so only the first call allocates.
    _scratch.resize(static_cast<size_t>(SCRATCH_FRAMES) * CHANNELS);
    out = _scratch.data();
  }
  while (frames > 0) {
    // 10000 frames go out as 4096, 4096 and 1808.
    const int n = static_cast<int>(std::min<int64_t>(frames, SCRATCH_FRAMES));
    _backend->Render(out, n);
    frames -= n;
  }
}

void AudioSystem::SyncLocked() {
  SyncListenerLocked();
  for (AudioSource* s : _sources) _backend->SetParams(s->_voice, s->Params());
}

void AudioSystem::SyncListenerLocked() {
  if (!_hasMixer) return;  // the null backend has no use for the listener
  ListenerParams lp;
  for (AudioListener* l : _listeners) {
    if (!l->IsActiveAndEnabled()) continue;
    lp.position = l->GetNode().Position();
    lp.forward = l->GetNode().Forward();
    lp.up = l->GetNode().Up();
    // The first active listener in the order they were enabled wins.
    break;
  }
  // The volume applies even when no listener is active.
  lp.gain = AudioListener::Volume();
  _backend->SetListener(lp);
}

int AudioSystem::Join(AudioSource* s) {
  std::lock_guard lock(Mutex());
  const int voice = _backend->CreateVoice();
  // A source without a voice stays out of `_sources`, so syncs do not visit it.
  if (!voice) return 0;
  _sources.push_back(s);
  _backend->SetClip(voice, s->_clip);
  // The number is passed directly because EnsureVoice stores it in the source only after this
  // returns.
  _backend->SetParams(voice, s->Params());
  return voice;
}

void AudioSystem::Leave(AudioSource* s, int voice) {
  std::lock_guard lock(Mutex());
  // Taken off the list so that no later sync reaches a source that may be gone.
  _sources.erase(std::remove(_sources.begin(), _sources.end(), s), _sources.end());
  _backend->DestroyVoice(voice);
}

void AudioSystem::SetVoiceClip(int voice, std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(Mutex());
  _backend->SetClip(voice, std::move(clip));
}

void AudioSystem::PlayVoice(AudioSource* s, int voice, int64_t frame) {
  std::lock_guard lock(Mutex());
  SyncListenerLocked();  // the listener and this source's position as of now
  // Sent now, so the sound does not start with the settings of the last sync.
  _backend->SetParams(voice, s->Params());
  _backend->Play(voice, frame);
}

void AudioSystem::PauseVoice(int voice) {
  std::lock_guard lock(Mutex());
  _backend->Pause(voice);
}

void AudioSystem::ResumeVoice(int voice) {
  std::lock_guard lock(Mutex());
  _backend->Resume(voice);
}

void AudioSystem::StopVoice(int voice) {
  std::lock_guard lock(Mutex());
  _backend->Stop(voice);
}

int AudioSystem::VoiceStateCode(int voice) {
  std::lock_guard lock(Mutex());
  // Passed as an int that AudioSource compares with VoiceState values.
  return static_cast<int>(_backend->State(voice));
}

int64_t AudioSystem::VoiceOffset(int voice) {
  std::lock_guard lock(Mutex());
  return _backend->Offset(voice);
}

void AudioSystem::SeekVoice(int voice, int64_t frame) {
  std::lock_guard lock(Mutex());
  _backend->Seek(voice, frame);
}

void AudioSystem::AddListener(AudioListener* l) {
  std::lock_guard lock(Mutex());
  // Appending keeps the order SyncListenerLocked searches, so a listener that is disabled and
  // enabled again goes to the back.
  _listeners.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
  std::lock_guard lock(Mutex());
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), l), _listeners.end());
}

}  // namespace engine
