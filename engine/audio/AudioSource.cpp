/*
 * Holds the play settings of a sound and drives one voice of the world's AudioSystem with them.
 * EnsureVoice obtains the voice and OnDisable gives it back; while `_voice` is not 0, `_system` is
 * set, since the system's destructor clears both. The setters for volume, pitch, loop and
 * distances change only fields, which the system collects through Params when it syncs or starts a
 * voice. `_startFrame` holds the position for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioHighPassFilter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void AudioSource::Register(TypeRegistry& r) {
  r.AddComponent<AudioSource, Component>("AudioSource")
      .Field("_clip", &AudioSource::_clip)
      .Field("_volume", &AudioSource::_volume)
      .Field("_pitch", &AudioSource::_pitch)
      .Field("_loop", &AudioSource::_loop)
      .Field("_spatial", &AudioSource::_spatial)
      .Field("_minDistance", &AudioSource::_minDistance)
      .Field("_maxDistance", &AudioSource::_maxDistance)
      .Field("_playOnStart", &AudioSource::_playOnStart)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop);
}

// Content writes the fields directly, so the getters read them through the same limits as the
// setters apply.
float AudioSource::Volume() const {
  return std::isfinite(_volume) ? Mathf::Clamp01(_volume) : 1.0f;
}
void AudioSource::SetVolume(float v) {
  if (std::isfinite(v)) _volume = Mathf::Clamp01(v);
}
float AudioSource::Pitch() const {
  return std::isfinite(_pitch) ? Mathf::Clamp(_pitch, 0.0f, MAX_PITCH) : 1.0f;
}
void AudioSource::SetPitch(float p) {
  if (std::isfinite(p)) _pitch = Mathf::Clamp(p, 0.0f, MAX_PITCH);
}
float AudioSource::MinDistance() const {
  // A negative value from content reads as the default 1, whereas the setter turns a negative into
  // 0.
  return std::isfinite(_minDistance) && _minDistance >= 0 ? _minDistance : 1.0f;
}
void AudioSource::SetMinDistance(float d) {
  if (std::isfinite(d)) _minDistance = d < 0 ? 0 : d;
}
float AudioSource::MaxDistance() const {
  return std::isfinite(_maxDistance) && _maxDistance >= 0 ? _maxDistance : 500.0f;
}
void AudioSource::SetMaxDistance(float d) {
  if (std::isfinite(d)) _maxDistance = d < 0 ? 0 : d;
}

// Called by AudioSystem with its lock held, so nothing here may call a locking method of the
// system.
VoiceParams AudioSource::Params() const {
  VoiceParams p;
  p.gain = Volume();
  p.pitch = Pitch();
  p.loop = _loop;
  p.spatial = _spatial;
  p.position = GetNode().Position();
  p.minDistance = MinDistance();
  // Keeps the range from inverting: a minimum of 10 with a maximum of 5 gives 10 for both.
  p.maxDistance = std::max(MaxDistance(), p.minDistance);
  // Looked up on each call, so enabling or disabling the filter takes effect at the next sync.
  if (auto* f = GetNode().GetComponent<AudioHighPassFilter>(); f && f->IsActiveAndEnabled()) {
    p.highPass = true;
    p.cutoff = f->CutoffFrequency();
  }
  return p;
}

// Returns false while the source is inactive, the world has no AudioSystem or the backend has no
// voice to give. `_voice` then stays 0 and the next Play tries again.
bool AudioSource::EnsureVoice() {
  if (_voice) return true;
  if (!IsActiveAndEnabled()) return false;
  if (!_system) _system = GetWorld().GetSystem<AudioSystem>();
  if (_system) _voice = _system->Join(this);
  return _voice != 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  _clip = std::move(clip);
  // The frame was chosen for the old clip.
  _startFrame = 0;
  if (_voice) _system->SetVoiceClip(_voice, _clip);
}

void AudioSource::Play() {
  if (!_clip || !EnsureVoice()) return;
  _system->PlayVoice(this, _voice, _startFrame);
  // A start position serves one Play; the next starts from the beginning.
  _startFrame = 0;
}

void AudioSource::Pause() {
  if (_voice) _system->PauseVoice(_voice);
}

void AudioSource::UnPause() {
  if (_voice) _system->ResumeVoice(_voice);
}

void AudioSource::Stop() {
  _startFrame = 0;
  if (_voice) _system->StopVoice(_voice);
}

int AudioSource::State() const {
  // Without a voice the source counts as not yet played, so it is neither playing nor paused.
  return _voice ? _system->VoiceStateCode(_voice) : static_cast<int>(VoiceState::INITIAL);
}

bool AudioSource::IsPlaying() const {
  return State() == static_cast<int>(VoiceState::PLAYING);
}
bool AudioSource::IsPaused() const {
  return State() == static_cast<int>(VoiceState::PAUSED);
}

float AudioSource::Time() const {
  if (!_clip) return 0;
  const int state = State();
  const bool sounding = state == static_cast<int>(VoiceState::PLAYING) ||
                        state == static_cast<int>(VoiceState::PAUSED);
  // A stopped or finished voice is not asked for its offset; the pending start position is
  // reported instead.
  const int64_t frame = sounding ? _system->VoiceOffset(_voice) : _startFrame;
  return static_cast<float>(static_cast<double>(frame) / _clip->SampleRate());
}

void AudioSource::SetTime(float seconds) {
  if (!_clip || !std::isfinite(seconds)) return;
  // Rounds to the nearest frame: 1.2346 s at 1000 Hz is 1234.6, so frame 1235. The clamp comes
  // before the cast because a double too large for int64_t has no defined conversion.
  double f = std::floor(static_cast<double>(seconds) * _clip->SampleRate() + 0.5);
  const int64_t frame =
      static_cast<int64_t>(std::clamp(f, 0.0, static_cast<double>(_clip->Frames() - 1)));
  if (IsPlaying() || IsPaused()) {
    _system->SeekVoice(_voice, frame);
  } else {
    _startFrame = frame;
  }
}

void AudioSource::OnEnable() {
  EnsureVoice();
  if (_playOnStart) Play();
}

void AudioSource::OnDisable() {
  // `_system` is null if the system was destroyed first.
  if (_voice && _system) _system->Leave(this, _voice);
  _voice = 0;
  _startFrame = 0;
}

}  // namespace engine
