#pragma once
// Registry entries of the game's audio room: AudioManager, AudioObject and the Track record.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterAudioTypes(engine::TypeRegistry& r);

}  // namespace game
