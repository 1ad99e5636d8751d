#pragma once
// Registers the environment and effect types: wind, water, blended terrain and the render and
// scene helpers that content attaches for polish.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterEnvironmentTypes(engine::TypeRegistry& r);

}  // namespace game
