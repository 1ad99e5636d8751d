#pragma once
// Registry entries of the gameplay room: the locomotion, the mother, her triggers, relays and
// helpers, the placeholders of cubs, food and trees, and the creature sound sets. The camera room
// registers MouseCamera and the shake types (RegisterCameraTypes).

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGameplayTypes(engine::TypeRegistry& r);

}  // namespace game
