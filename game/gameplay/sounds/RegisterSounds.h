#pragma once
// Registry entries of the creature sound sets: the records SoundFamily, PlayerSoundContainer and
// ChildSoundContainer with their content fields, and their type enums.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterSoundTypes(engine::TypeRegistry& r);

}  // namespace game
