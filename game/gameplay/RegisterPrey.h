#pragma once
// Registers the prey animals, their routes and wake-up triggers.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterPreyTypes(engine::TypeRegistry& r);

}  // namespace game
