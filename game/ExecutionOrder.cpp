#include "game/ExecutionOrder.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

namespace {

// One line per type whose hooks must run before or after the others.
constexpr ExecutionOrderEntry ORDERS[] = {
    // The navigation manager must exist before any node registers with it.
    {"NavManager", -100},
    {"NavNode", -90},
    // The mother registers before any cub starts (cubs register with her in their start hooks).
    {"PlayerPhysics", -50},
    // The cubs start and step after her; a component that walks the finished roster in its
    // start hook (the save manager) takes an order above theirs.
    {"PlayerChild", -40},
    {"SaveManager", -30},
    // The cameras start after the mother (they take her and her heading in their start hooks)
    // and step after her.
    {"MouseCamera", 10},
    {"FollowCamera", 10},
};

}  // namespace

std::vector<std::string> ApplyExecutionOrder(engine::TypeRegistry& registry) {
  return ApplyExecutionOrder(registry, ORDERS);
}

std::vector<std::string> ApplyExecutionOrder(engine::TypeRegistry& registry,
                                             std::span<const ExecutionOrderEntry> table) {
  std::vector<std::string> unknown;
  for (const ExecutionOrderEntry& e : table) {
    if (registry.SetExecutionOrder(e.type, e.order)) continue;
    engine::Log::Error("Execution order: no component type \"", e.type,
                       "\" is registered; the table names a type that does not exist");
    unknown.emplace_back(e.type);
  }
  return unknown;
}

}  // namespace game
