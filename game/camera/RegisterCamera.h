#pragma once
// Registry entries of the camera room: the camera behaviours, the shake types and the shake
// trigger.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterCameraTypes(engine::TypeRegistry& r);

}  // namespace game
