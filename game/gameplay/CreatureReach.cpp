#include "game/gameplay/CreatureReach.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/ZiraMovement.h"

namespace game {

using engine::Vector3;

namespace {

// Metres added around the sweep's box: the sweep reports contacts within far less than this.
constexpr float REACH_SLACK = 0.1f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool CreatureColliderInReach(const engine::Node& self, Vector3 from, Vector3 to, float radius,
                             uint32_t mask) {
  const float grow = std::max(radius, 0.0f) + REACH_SLACK;
  const Vector3 lo(std::min(from.x, to.x) - grow, std::min(from.y, to.y) - grow,
                   std::min(from.z, to.z) - grow);
  const Vector3 hi(std::max(from.x, to.x) + grow, std::max(from.y, to.y) + grow,
                   std::max(from.z, to.z) + grow);
  // A sweep that is not finite anywhere is left to the query itself.
  const engine::World* world = self.GetWorld();
  if (!world || !Finite(lo) || !Finite(hi) || !std::isfinite(radius)) return true;
  for (const ZiraMovement* creature : world->FindAll<ZiraMovement>()) {
    const engine::Node& node = creature->GetNode();
    const int layer = node.Layer();
    if (&node == &self || layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
    for (const engine::Ref<engine::Collider>& ref : creature->NodeColliders()) {
      const engine::Collider* c = ref.Get();
      if (!c) continue;  // destroyed: no query finds it
      const engine::Bounds b = c->GetBounds();
      // A box that is not finite could be anywhere.
      if (!Finite(b.min) || !Finite(b.max)) return true;
      if (b.min.x <= hi.x && b.max.x >= lo.x && b.min.y <= hi.y && b.max.y >= lo.y &&
          b.min.z <= hi.z && b.max.z >= lo.z)
        return true;
    }
  }
  return false;
}

}  // namespace game
