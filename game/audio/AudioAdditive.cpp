/*
 * Drives one looping sound from how deep the mother stands in an area. OnStart creates the sound
 * through the audio manager, then holds it paused and silent. OnFrame turns her depth into a
 * volume and wakes the source when that rises above zero.
 */
#include "game/audio/AudioAdditive.h"

#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/debug/BrannokGizmos.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/world/Area.h"

namespace game {

void AudioAdditive::Register(engine::TypeRegistry& r) {
  r.AddComponent<AudioAdditive, engine::Component>("AudioAdditive")
      .Field("_clip", &AudioAdditive::_clip)
      .Field("_fadeDistance", &AudioAdditive::_fadeDistance)
      .Field("_volumeModifier", &AudioAdditive::_volumeModifier)
      .Field("_pitchModifer", &AudioAdditive::_pitchModifer)
      .Field("_restartOnEnter", &AudioAdditive::_restartOnEnter);
}

float AudioAdditive::Fade(float depth, float fadeDistance) {
  // Depth 2 with fade distance 5 gives 0.4. The tiny lower bound prevents division by zero, so a
  // fade distance of 0 acts as a switch: 0 at the outline, 1 just inside.
  return engine::Mathf::Clamp01(depth / std::max(fadeDistance, std::numeric_limits<float>::min()));
}

void AudioAdditive::OnStart() {
  _player = PlayerPhysics::Get();
  _area = GetComponent<Area>();
  AudioManager* audio = AudioManager::Get().Get();
  if (!_clip || !audio) {
    engine::Log::Error("AudioAdditive on ", GetNode().Path(),
                       !_clip ? ": no clip to play" : ": no audio manager in the scene",
                       "; the sound stays silent");
    return;
  }
  _audioObject = audio->PlaySound(_clip, GetNode().Position(), AudioManager::STANDARD_MIN_RANGE,
                                  AudioManager::STANDARD_MAX_RANGE, false, true);
  AudioObject* ao = _audioObject.Get();
  if (!ao) return;
  // PlaySound was asked to list the sound for the pause gate; taking it off keeps SetAllPlay from
  // pausing or resuming it.
  audio->RemoveSound(ao);
  ao->_destroyAutomatically = false;
  if (engine::AudioSource* s = ao->Source()) {
    // PlaySound has already started the source, so it is paused here until she enters.
    s->Pause();
    s->SetPitch(_pitchModifer);
    s->SetLoop(true);
  }
  ao->SetVolume(0.0f);
}

void AudioAdditive::OnFrame() {
  PlayerPhysics* player = _player.Get();
  Area* area = _area.Get();
  AudioObject* ao = _audioObject.Get();
  engine::AudioSource* source = ao ? ao->Source() : nullptr;
  // The references are checked each frame because their objects can be destroyed. A failed OnStart
  // leaves no sound object, so it ends here as well.
  if (!player || !_clip || !area || !source) return;

  const float a = Fade(area->GetDepth(player->GetNode().Position()), _fadeDistance);
  if (a > 0.0f) {
    BrannokGizmos::DisplayGizmos();
    if (!source->IsPlaying()) {
      // A paused source continues where it was held; a stopped one starts from the beginning.
      if (source->IsPaused())
        source->UnPause();
      else
        source->Play();
    }
    ao->SetVolume(a * _volumeModifier);
  } else {
    ao->SetVolume(0.0f);
    // Without the restart flag the loop runs on at volume 0, so coming back joins it partway
    // through.
    if (_restartOnEnter) source->Stop();
  }
}

}  // namespace game
