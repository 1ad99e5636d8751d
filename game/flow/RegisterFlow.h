#pragma once
// Registry entries of the level-flow room: the level loader and progress, the boot scene, level
// ends, tutorials and screen fades.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterFlowTypes(engine::TypeRegistry& r);

}  // namespace game
