/*
 * Hands the caller's registry in turn to the Register functions of the three ambient emitter
 * components.
 */
#include "game/audio/RegisterAudioEmitters.h"

#include "game/audio/AudioAdditive.h"
#include "game/audio/PlayLoopingSound.h"
#include "game/audio/SceneAudio.h"

namespace game {

void RegisterAudioEmitterTypes(engine::TypeRegistry& r) {
  AudioAdditive::Register(r);
  SceneAudio::Register(r);
  PlayLoopingSound::Register(r);
}

}  // namespace game
