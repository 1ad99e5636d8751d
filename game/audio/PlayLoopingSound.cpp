/*
 * Asks the AudioManager for one sound at the node's position and ties the returned AudioObject to
 * the node, so that it copies the node's position each late frame. Without a clip or a manager, or
 * with the silenced clip, OnStart leaves early and Sound() stays null.
 */
#include "game/audio/PlayLoopingSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"

namespace game {

void PlayLoopingSound::Register(engine::TypeRegistry& r) {
  r.AddComponent<PlayLoopingSound, engine::Component>("PlayLoopingSound")
      .Field("_clip", &PlayLoopingSound::_clip)
      .Field("_minDistance", &PlayLoopingSound::_minDistance)
      .Field("_maxDistance", &PlayLoopingSound::_maxDistance);
}

void PlayLoopingSound::OnStart() {
  if (!_clip || _clip->Name() == SILENCED_CLIP) return;
  AudioManager* audio = AudioManager::Get().Get();
  if (!audio) return;
  _sound = audio->PlaySound(_clip, GetNode().Position(), _minDistance, _maxDistance, true);
  if (AudioObject* ao = _sound.Get()) {
    // A looping source does not run out, so the AudioObject's end-of-playback check leaves it
    // alone.
    if (engine::AudioSource* s = ao->Source()) s->SetLoop(true);
    ao->SetParent(&GetNode());
  }
}

}  // namespace game
