/*
 * Plays one clip at a time at a fixed world position, with the pitch and volume given to Setup,
 * which also fills the bag PlaySound draws from. PlaySound blocks itself by storing a game time,
 * so no per-frame update is needed. StopSound reaches the sound through the reference PlaySound
 * kept.
 */
#include "game/gameplay/sounds/SoundFamily.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/sounds/ShuffleBag.h"

namespace game {

void SoundFamily::Setup(float p, float v) {
  _pitch = p;
  _volume = v;
  FillShuffleBag(_random, static_cast<int>(_clips.size()));
}

void SoundFamily::PlaySound(engine::Vector3 position) {
  const float now = engine::Time::GameTime();
  if (now < _lastTime) return;  // the last clip is still sounding
  if (_clips.empty()) return;

  const int32_t index = PickFromShuffleBag(_random, _lastPlayed, static_cast<int>(_clips.size()));
  if (index < 0) return;
  const auto& clip = _clips[index];
  if (!clip) {
    engine::Log::Error("SoundFamily: clip ", index, " of the family is missing; nothing plays");
    return;
  }
  engine::Ref<AudioManager> manager = AudioManager::Get();
  if (!manager) {
    engine::Log::Error("SoundFamily: no AudioManager in the scene; footstep not played");
    return;
  }
  // Set only after the checks above have passed, so a failed attempt blocks nothing. A 0.4 second
  // clip started at 10 drops calls until 10.4.
  _lastTime = now + clip->Length();
  _lastAudio = manager->PlaySound(clip, position, _volume * 5.0f, _volume * 30.0f, true);
  if (AudioObject* ao = _lastAudio.Get()) {
    if (engine::AudioSource* s = ao->Source()) s->SetPitch(_pitch);
    ao->SetVolume(_volume);
  }
}

void SoundFamily::StopSound() {
  if (AudioObject* ao = _lastAudio.Get())
    if (engine::AudioSource* s = ao->Source()) s->Stop();
}

}  // namespace game
