/*
 * Creates the nodes that play sounds and moves the music and the global volume a step each frame.
 * Music lives in two lists, the layers now in use and those on their way out. PlayMusic and
 * StopMusic move layers between the lists, while OnFrame does the fading and destroys old nodes
 * when they fall silent. Sounds are held by reference and may vanish at any time, so each use
 * checks for or first removes empty references.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"

namespace game {

namespace {

// A stored volume outside 0..1 is clamped; one that is not a number falls back to 1.
float ReadVolume(const char* key) {
  const float v = engine::SettingsStore::Get().GetFloat(key, 1.0f);
  // Tested before clamping, since NaN fails every comparison a clamp makes. Infinity also becomes
  // 1 here. A volume stored as an int reads as 1 too, because GetFloat does not convert.
  if (!std::isfinite(v)) {
    engine::Log::Warning("Setting ", key, " is not a number; using 1");
    return 1.0f;
  }
  return engine::Mathf::Clamp01(v);
}

}  // namespace

void AudioManager::Register(engine::TypeRegistry& r) {
  r.AddComponent<AudioManager, engine::Component>("AudioManager")
      .Field("_playSound", &AudioManager::_playSound);
}

float AudioManager::GlobalVolume() {
  const AudioManager* m = Get().Get();
  return m ? m->_globalVolume : 1.0f;
}

void AudioManager::UpdateVolumes() {
  MUSIC_VOLUME = ReadVolume("MusicVolume");
  SOUND_VOLUME = ReadVolume("SoundVolume");
}

void AudioManager::OnCreate() {
  if (!_playSound) engine::AudioListener::SetVolume(0.0f);
  // A manager whose claim fails removes its whole node and returns before the un-mute below, so it
  // cannot switch sound back on in a silent scene.
  if (!engine::SceneSingleton<AudioManager>::Claim(this)) {
    GetWorld().Destroy(&GetNode());
    return;
  }
  // The listener volume is process-wide: a scene that plays sound un-mutes what an earlier
  // silent scene muted.
  if (_playSound) engine::AudioListener::SetVolume(1.0f);
}

engine::Ref<AudioObject> AudioManager::PlaySound(const Clip& clip, engine::Vector3 pos) {
  return PlaySound(clip, pos, STANDARD_MIN_RANGE, STANDARD_MAX_RANGE, true, true);
}

engine::Ref<AudioObject> AudioManager::PlaySound(const Clip& clip, engine::Vector3 pos,
                                                 bool destroy) {
  return PlaySound(clip, pos, STANDARD_MIN_RANGE, STANDARD_MAX_RANGE, destroy, true);
}

engine::Ref<AudioObject> AudioManager::PlaySound(const Clip& clip, engine::Vector3 pos, float min,
                                                 float max) {
  return PlaySound(clip, pos, min, max, true, true);
}

engine::Ref<AudioObject> AudioManager::PlaySound(const Clip& clip, engine::Vector3 pos, float min,
                                                 float max, bool destroy) {
  return PlaySound(clip, pos, min, max, destroy, true);
}

// The shorter overloads all end here. The clip is checked before anything is created, so a call
// without one leaves no empty node behind.
engine::Ref<AudioObject> AudioManager::PlaySound(const Clip& clip, engine::Vector3 pos, float min,
                                                 float max, bool destroy, bool sound) {
  if (!clip) return nullptr;
  engine::Node* node = GetWorld().CreateNode("Audio " + clip->Name());
  auto* ao = node->AddComponent<AudioObject>();
  auto* source = node->AddComponent<engine::AudioSource>();
  ao->SetSource(source);
  // Only listed sounds are reached by SetAllPlay; one started with `sound` false plays on through
  // a pause.
  if (sound) _sounds.emplace_back(ao);
  ao->_destroyAutomatically = destroy;
  node->SetPosition(pos);
  source->SetClip(clip);
  source->SetSpatial(true);
  source->SetMinDistance(min);
  source->SetMaxDistance(max);
  source->Play();
  ao->SetVolume(1.0f);
  return ao;
}

void AudioManager::SetAllPlay(bool play) {
  // Removing empty references first is what allows the loop to use r-> without a check.
  std::erase_if(_sounds, [](const engine::Ref<AudioObject>& r) { return !r; });
  for (const auto& r : _sounds) {
    engine::AudioSource* s = r->Source();
    if (!s) continue;
    if (play) {
      // Resuming only paused sources keeps sounds that have already ended from starting again.
      if (s->IsPaused()) s->UnPause();
    } else if (s->IsPlaying()) {
      s->Pause();
    }
  }
}

void AudioManager::RemoveSound(AudioObject* ao) {
  // Sounds destroyed by their owners leave the list here too.
  std::erase_if(_sounds, [ao](const engine::Ref<AudioObject>& r) { return !r || r == ao; });
}

void AudioManager::PlayMusic(std::vector<Track> tracks) {
  if (NO_MUSIC) return;
  if (tracks.empty()) {
    StopMusic();
    return;
  }
  // These layers are about to lose their place in _oldTracks, and OnFrame could no longer fade
  // them. They are stopped and left to remove themselves, which must happen before the list is
  // overwritten below.
  for (Track& t : _oldTracks) {
    if (AudioObject* ao = t._ao.Get()) {
      if (engine::AudioSource* s = ao->Source()) s->Stop();
      ao->_destroyAutomatically = true;
    }
  }
  _oldTracks = std::move(_currentTracks);
  _currentTracks = std::move(tracks);
  _currentTracks[0]._playing = true;

  // Each layer with a clip starts looping now, active or not. Switching one on later only raises
  // its volume, at whatever point its loop has reached.
  for (Track& t : _currentTracks) {
    // A track handed in may still refer to an earlier sound object; clearing it stops a layer
    // without a clip from driving that object's volume.
    t._ao = nullptr;
    if (!t._clip) continue;  // a layer without a clip stays silent
    engine::Node* node = GetWorld().CreateNode("Music");
    auto* ao = node->AddComponent<AudioObject>();
    ao->_destroyAutomatically = false;
    ao->_music = true;
    t._ao = ao;
    auto* source = node->AddComponent<engine::AudioSource>();
    ao->SetSource(source);
    source->SetClip(t._clip);
    source->SetLoop(true);
    source->Play();
    ao->SetVolume(t._fadeIn != 0.0f ? 0.0f : 1.0f);
  }
}

void AudioManager::StopMusic() {
  // Layers still fading from an earlier change keep fading (they are not stopped) and are
  // removed when silent, instead of being forgotten while they loop on.
  std::erase_if(_oldTracks, [](const Track& t) { return !t._ao; });
  for (Track& t : _currentTracks) _oldTracks.push_back(std::move(t));
  _currentTracks.clear();
}

void AudioManager::SetMusicLayerActive(int i, bool a) {
  if (i < 0 || i >= static_cast<int>(_currentTracks.size())) return;
  // Sets only the flag; OnFrame moves the volume towards it.
  _currentTracks[i]._playing = a;
}

void AudioManager::OnFrame() {
  const float dt = engine::Time::DeltaTime();

  // The fade-out rate is fixed: with 2 seconds and frames of 0.5, the factor drops 0.25 a frame
  // and goes from 1 to 0 in four. The starting value of -1 takes the last branch, so a new manager
  // climbs from 0 to 1 in one second.
  if (_fadeOutGlobal > 0.0f) {
    _globalVolume = std::max(_globalVolume - dt / _fadeOutGlobal, 0.0f);
  } else if (_fadeOutGlobal == 0.0f) {
    _globalVolume = 0.0f;
  } else {
    _globalVolume = engine::Mathf::MoveTowards(_globalVolume, 1.0f, dt);
  }

  for (Track& t : _oldTracks) {
    AudioObject* ao = t._ao.Get();
    // An entry whose node was destroyed stays in the list and is skipped here until StopMusic or
    // PlayMusic clears it.
    if (!ao || !ao->Source()) continue;
    if (t._fadeOut > 0.0f) {
      ao->SetVolume(engine::Mathf::MoveTowards(ao->Volume(), 0.0f, dt / t._fadeOut));
      // MoveTowards stops exactly on its target, so comparing with 0 is reliable.
      if (ao->Volume() == 0.0f) GetWorld().Destroy(&ao->GetNode());
    } else {
      GetWorld().Destroy(&ao->GetNode());
    }
  }

  for (Track& t : _currentTracks) {
    AudioObject* ao = t._ao.Get();
    if (!ao || !ao->Source()) continue;
    const float target = t._playing ? 1.0f : 0.0f;
    // `_fadeIn` sets the speed both ways, so switching a layer off takes as long as switching it
    // on. At 0 the volume jumps to the target, which also avoids dividing by zero.
    ao->SetVolume(t._fadeIn > 0.0f
                      ? engine::Mathf::MoveTowards(ao->Volume(), target, dt / t._fadeIn)
                      : target);
  }
}

}  // namespace game
