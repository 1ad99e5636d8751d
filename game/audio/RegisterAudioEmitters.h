#pragma once
// Registers the ambient sound emitters (AudioAdditive, SceneAudio, PlayLoopingSound).

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterAudioEmitterTypes(engine::TypeRegistry& r);

}  // namespace game
