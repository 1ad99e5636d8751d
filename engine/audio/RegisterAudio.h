#pragma once
// The audio room's registry entries and its system.

#include "engine/audio/AudioSystem.h"

namespace engine {

class TypeRegistry;
class World;

// AudioSource, AudioListener, AudioHighPassFilter, and the "sound" asset loader.
void RegisterAudioTypes(TypeRegistry& r);
// Adds the AudioSystem to the world (once); returns it.
AudioSystem* InstallAudio(World& world, AudioSettings settings = {});

}  // namespace engine
