#pragma once
// Registers the river waves, the wave triggers, the scare points and the flocks of small birds.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterWaveAndFrightTypes(engine::TypeRegistry& r);

}  // namespace game
