#pragma once
// The game's execution orders: which component types run their hooks first. Lower orders run
// earlier (creation, start, physics-step, frame and late-frame hooks alike); types not listed
// keep order 0. The whole table lives in ExecutionOrder.cpp.

#include <span>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

struct ExecutionOrderEntry {
  const char* type;
  int order;
};

// Sets the order of every type of the game's table (call after the Register*Types functions).
// Returns the names in the table that match no registered type, each also logged as an error:
// such a name is a mistake in the table, and that type's hooks would run in the wrong order.
std::vector<std::string> ApplyExecutionOrder(engine::TypeRegistry& registry);
// The same for a given table.
std::vector<std::string> ApplyExecutionOrder(engine::TypeRegistry& registry,
                                             std::span<const ExecutionOrderEntry> table);

}  // namespace game
