#pragma once
// Registry entries of the game's menu room.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterUiTypes(engine::TypeRegistry& r);

}  // namespace game
