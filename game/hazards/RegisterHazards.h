#pragma once
// Registers the hazards' component types (bird of prey, its triggers and relay, fire) with the
// type registry.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterHazardTypes(engine::TypeRegistry& r);

}  // namespace game
