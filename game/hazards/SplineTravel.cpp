/*
 * Turns a holder node's living children into the open spline a traveller follows, and tells the
 * caller whether that spline can be used.
 */
#include "game/hazards/SplineTravel.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Node.h"

namespace game {

bool BuildTravelSpline(CatmullRomSpline& spline, const engine::Node* holder, bool sortByName) {
  spline = CatmullRomSpline();
  if (!holder) return false;
  std::vector<const engine::Node*> points;
  for (size_t i = 0; i < holder->ChildCount(); ++i)
    if (const engine::Node* c = holder->Child(i); c && c->IsAlive()) points.push_back(c);
  if (points.size() < 2) return false;
  // Stable, so children with equal names keep their child order.
  if (sortByName)
    std::stable_sort(
        points.begin(), points.end(),
        [](const engine::Node* a, const engine::Node* b) { return a->Name() < b->Name(); });
  for (const engine::Node* p : points) spline.Add(p->Position());
  spline.Build(false);
  // Points that all coincide give no length, which also counts as failure.
  return spline.IsBuilt() && spline.GetLength() > 0.0f;
}

}  // namespace game
