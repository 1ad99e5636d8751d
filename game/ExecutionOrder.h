#pragma once
// The game's execution orders: which component types run their hooks first. Lower orders run
// earlier (creation, start, physics-step, frame and late-frame hooks alike); types not listed
// keep order 0. The whole table lives in ExecutionOrder.cpp.

namespace engine {
class TypeRegistry;
}

namespace game {

// Sets the order of every listed type that is registered (call after the Register*Types
// functions); a listed type that is not registered is skipped.
void ApplyExecutionOrder(engine::TypeRegistry& registry);

}  // namespace game
