#pragma once
// Registers the stand-alone tool components: the teaser capture and the keyboard test rig.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterDebugToolTypes(engine::TypeRegistry& r);

}  // namespace game
