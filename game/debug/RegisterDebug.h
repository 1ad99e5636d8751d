#pragma once
// Registers the development aids' component types.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterDebugTypes(engine::TypeRegistry& r);

}  // namespace game
