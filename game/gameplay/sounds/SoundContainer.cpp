/*
 * Plays one clip at a time from a set and keeps hold of the resulting sound so that later calls
 * can fade, stop or replace it. Setup has to run first, since PlaySound draws from the bag it
 * fills. PlaySound starts the sound and resets the fade flags, FadeOut and StopFadeOut only set
 * flags and timers, and Update does the actual volume changes frame by frame. Update also counts
 * down the pause between automatic repeats and then calls PlaySound itself.
 */
#include "game/gameplay/sounds/SoundContainer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/sounds/ShuffleBag.h"

namespace game {

void SoundContainer::Setup() {
  _timer = engine::Random::Range(_minRepeat, _maxRepeat);
  FillShuffleBag(_random, static_cast<int>(_clips.size()));
}

bool SoundContainer::IsPlaying() const {
  const AudioObject* ao = _lastAudio.Get();
  const engine::AudioSource* s = ao ? ao->Source() : nullptr;
  return s && s->IsPlaying() && !_fadeOut;
}

void SoundContainer::PlaySound(engine::Node& node) {
  const float now = engine::Time::GameTime();
  if (now == _lastTime || IsPlaying() || (_isLooping && _lastAudio)) return;
  if (_clips.empty()) return;

  _fadeOut = false;
  _fadeIn = false;
  // A sound that is fading out counts as not playing, so it can get this far and has to be cut
  // before the new one starts.
  StopSound();
  // Stored before the clip and manager checks, so a failed attempt is not repeated within the same
  // game time.
  _lastTime = now;

  int32_t index = 0;
  if (_clips.size() > 1) {
    index = PickFromShuffleBag(_random, _lastPlayed, static_cast<int>(_clips.size()));
    if (index < 0) return;
  } else {
    _lastPlayed = 0;
  }
  const auto& clip = _clips[index];
  if (!clip) {
    engine::Log::Error("SoundContainer: clip ", index,
                       " of the container is missing; nothing plays");
    return;
  }
  engine::Ref<AudioManager> manager = AudioManager::Get();
  if (!manager) {
    engine::Log::Error("SoundContainer: no AudioManager in the scene; voice not played");
    return;
  }
  _lastAudio = manager->PlaySound(clip, node.Position(), _minDistance, _maxDistance);
  if (AudioObject* ao = _lastAudio.Get()) {
    ao->SetParent(&node);
    if (engine::AudioSource* s = ao->Source()) s->SetLoop(_isLooping);
  }
}

void SoundContainer::StopSound() {
  _fadeOut = false;
  if (AudioObject* ao = _lastAudio.Get())
    if (engine::AudioSource* s = ao->Source()) s->Stop();
}

void SoundContainer::FadeOut(float fadeTime) {
  if (_fadeOut || !_lastAudio) return;
  // Holds seconds, not a rate: with 2 here, a dt of 0.5 takes 0.25 off the volume.
  _fadeSpeed = fadeTime;
  _fadeOut = true;
  _fadeIn = false;
  _fadeTimer = 1.0f;
}

void SoundContainer::StopFadeOut() {
  if (!_lastAudio) return;
  _fadeOut = false;
  _fadeIn = true;
}

void SoundContainer::Update(float dt, engine::Node& node) {
  AudioObject* ao = _lastAudio.Get();
  if (!_isPlaying && _fadeOut && ao) {
    // A fade time of zero or less ends the sound at once (no division by it).
    _fadeTimer = _fadeSpeed > 0.0f ? _fadeTimer - dt / _fadeSpeed : 0.0f;
    ao->SetVolume(std::max(_fadeTimer, 0.0f));
    if (_fadeTimer <= 0.0f) {
      _fadeOut = false;
      StopSound();
    }
  } else if (ao && _fadeIn) {
    const float volume = _fadeSpeed > 0.0f ? std::min(ao->Volume() + dt / _fadeSpeed, 1.0f) : 1.0f;
    ao->SetVolume(volume);
    if (volume >= 1.0f) _fadeIn = false;
  }

  if (_playAutomatically && _isPlaying && !_isLooping && !_lastAudio) {
    _timer -= dt;
    if (_timer <= 0.0f) {
      _timer = engine::Random::Range(_minRepeat, _maxRepeat);
      PlaySound(node);
    }
  }
}

}  // namespace game
