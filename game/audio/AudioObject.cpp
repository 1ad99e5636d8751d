/*
 * Combines a sound's own volume with the music or sound level and the global level, and writes the
 * product to its audio source. The own volume is kept apart from that product, so OnFrame can
 * reapply the model each frame and pick up changed levels. OnFrame steps the fade first and then
 * looks for the end of playback, while OnLateFrame moves the node.
 */
#include "game/audio/AudioObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/ui/PauseGate.h"

namespace game {

void AudioObject::Register(engine::TypeRegistry& r) {
  r.AddComponent<AudioObject, engine::Component>("AudioObject")
      .Field("_source", &AudioObject::_source)
      .Field("_destroyAutomatically", &AudioObject::_destroyAutomatically)
      .Field("_parent", &AudioObject::_parent)
      .Field("_music", &AudioObject::_music)
      .Field("_volume", &AudioObject::_volume)
      .Field("_fadeOutTime", &AudioObject::_fadeOutTime);
}

void AudioObject::SetSource(engine::AudioSource* source) {
  _source = source;
  if (source) _volume = source->Volume();
}

float AudioObject::ModelVolume(float ownVolume) const {
  const float player = _music ? AudioManager::MUSIC_VOLUME : AudioManager::SOUND_VOLUME;
  return player * ownVolume * AudioManager::GlobalVolume();
}

void AudioObject::SetVolume(float v) {
  _volume = v;
  if (engine::AudioSource* s = _source.Get()) s->SetVolume(ModelVolume(_volume));
}

void AudioObject::SetParent(engine::Node* t) {
  _parent = t;
}

void AudioObject::OnStart() {
  // A source already given through SetSource is kept; one found here leaves _volume as it was.
  if (!_source) _source = GetComponent<engine::AudioSource>();
}

void AudioObject::OnFrame() {
  const bool open = !PauseGate::Paused();
  engine::AudioSource* source = _source.Get();

  if (_fadeOutTime >= 0.0f && open) {
    // The step is a share of full volume: a 2 s fade at 0.1 s per frame takes off 0.05, so a start
    // at 1 needs about 20 frames. Zero is handled apart because it would be a divisor.
    const float v =
        _fadeOutTime == 0.0f
            ? 0.0f
            : engine::Mathf::MoveTowards(_volume, 0.0f, engine::Time::DeltaTime() / _fadeOutTime);
    SetVolume(v);
    if (_volume == 0.0f && source) source->Stop();
  }

  // A missing source counts as ended, so its node is destroyed too.
  if (_destroyAutomatically && !(source && source->IsPlaying()) && open) {
    if (!_music)
      if (engine::Ref<AudioManager> m = AudioManager::Get()) m->RemoveSound(this);
    GetWorld().Destroy(&GetNode());
    return;
  }

  SetVolume(_volume);
}

void AudioObject::OnLateFrame() {
  if (engine::Node* p = _parent.Get()) GetNode().SetPosition(p->Position());
}

}  // namespace game
