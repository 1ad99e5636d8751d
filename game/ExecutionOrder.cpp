#include "game/ExecutionOrder.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

namespace {

struct OrderEntry {
  const char* type;
  int order;
};

// One line per type whose hooks must run before or after the others.
constexpr OrderEntry ORDERS[] = {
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

void ApplyExecutionOrder(engine::TypeRegistry& registry) {
  for (const OrderEntry& e : ORDERS) registry.SetExecutionOrder(e.type, e.order);
}

}  // namespace game
