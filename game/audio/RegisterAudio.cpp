/*
 * Describes the Track record to the type registry and then lets the two audio components add
 * themselves. Track's _ao gets no entry, as PlayMusic sets it while the game runs.
 */
#include "game/audio/RegisterAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/audio/Track.h"

namespace game {

void RegisterAudioTypes(engine::TypeRegistry& r) {
  r.AddRecord<Track>("Track")
      .Field("_clip", &Track::_clip)
      .Field("_fadeIn", &Track::_fadeIn)
      .Field("_fadeOut", &Track::_fadeOut)
      .Field("_playing", &Track::_playing);
  AudioObject::Register(r);
  AudioManager::Register(r);
}

}  // namespace game
