#pragma once
// Registry entries for the world room's components (navigation graph).

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterWorldTypes(engine::TypeRegistry& r);

}  // namespace game
