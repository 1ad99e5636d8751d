/*
 * Makes the audio components and the sound loader known to the engine and gives a world its mixer.
 */
#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioHighPassFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundFiles.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& r) {
  AudioSource::Register(r);
  AudioListener::Register(r);
  AudioHighPassFilter::Register(r);
  SoundFiles::RegisterLoader();
}

AudioSystem* InstallAudio(World& world, AudioSettings settings) {
  // A second call returns the system already there; its `settings` are then ignored.
  if (AudioSystem* s = world.GetSystem<AudioSystem>()) return s;
  return world.AddSystem(std::make_unique<AudioSystem>(settings));
}

}  // namespace engine
