/*
 * Builds one level in a private world with physics and gathers a message for each rule it breaks.
 * CheckLevelRules sets up the world and hands the live scene to LevelCheck, which tests set-up
 * nodes, route, camera layers and closed ground in turn, all appending to one message list. The
 * navigation bake then runs over the same scene and its text is compared with the file's. The
 * graph nodes collected by LevelCheck's constructor serve both the route search and the ground
 * flood.
 */
#include "app/runner/LevelRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <set>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/LayerMasks.h"
#include "game/flow/LevelSetupNodes.h"
#include "game/flow/LevelTrigger.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/BirdTrigger.h"
#include "game/world/NavBake.h"
#include "game/world/NavNode.h"

namespace app {

namespace {

using engine::Vector3;
using L = LevelRuleLimits;

// Nodes neither register with the graph nor log while the level is checked.
struct AuthoringScope {
  // Tied to a scope so that early returns switch authoring off too. The destructor sets it to
  // false rather than to its earlier value, so these scopes must not be nested.
  AuthoringScope() { game::NavNode::SetAuthoring(true); }
  ~AuthoringScope() { game::NavNode::SetAuthoring(false); }
};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "(x, z)" to a tenth of a metre.
std::string Point(Vector3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.z);
  return text;
}

// Gathers the components of type T below every root, in root order. The pointers are borrowed from
// the scene and must not outlive it.
template <class T>
std::vector<T*> All(const engine::Scene& scene) {
  std::vector<T*> out;
  for (engine::Node* root : scene.Roots())
    for (T* c : root->GetComponentsInChildren<T>(false)) out.push_back(c);
  return out;
}

// Keeps references to the name, scene and message list, so all three must outlive it. The checks
// are independent: one that gives up early does not stop the next.
class LevelCheck {
 public:
  LevelCheck(const std::string& name, engine::Scene& scene, std::vector<std::string>& messages)
      : _name(name), _scene(scene), _messages(messages) {
    for (game::NavNode* n : All<game::NavNode>(scene))
      if (n->GetNode().CompareTag("Node")) _graph.push_back(n);
  }

  void Run(engine::World& world) {
    CheckSetupNodes(world);
    CheckRoute();
    CheckCameraLayers();
    CheckClosedGround();
  }

 private:
  void Say(const std::string& what) { _messages.push_back(_name + ": " + what); }

  // Paths are looked up through the world, so the scene must already have been added to it.
  void CheckSetupNodes(engine::World& world) {
    for (const std::string& path : game::LevelSetupNodes(_name))
      if (!world.FindByPath(path))
        Say("the level set-up looks up node \"" + path + "\", not there");
  }

  // The graph node nearest `p`, or null when the graph is empty.
  game::NavNode* Nearest(Vector3 p) const {
    game::NavNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (game::NavNode* n : _graph) {
      const float d = Vector3::Distance(n->GetNode().Position(), p);
      // The strict comparison keeps the first of equally near nodes.
      if (d < bestDistance) bestDistance = d, best = n;
    }
    return best;
  }

  // The graph node nearest `p`, said to be missing when farther than a link's reach.
  game::NavNode* Entry(Vector3 p, const std::string& what) {
    game::NavNode* n = Nearest(p);
    if (n && Vector3::Distance(n->GetNode().Position(), p) > game::NavNode::BASE_DISTANCE) {
      Say(engine::Log::Join("the navigation graph does not come within ",
                            game::NavNode::BASE_DISTANCE, " m of ", what, " at ", Point(p)));
      return nullptr;
    }
    return n;
  }

  // A breadth-first search along the links as each node lists them, from the graph node nearest
  // the mother to the one nearest the level end. Missing pieces are each reported before the
  // search is given up, so a level without a mother and without an end gets both messages.
  void CheckRoute() {
    const std::vector<game::PlayerPhysics*> mothers = All<game::PlayerPhysics>(_scene);
    if (mothers.empty()) Say("no mother (a PlayerPhysics) in the level");
    const engine::Node* end = nullptr;
    // The first LevelTrigger wins. A BirdTrigger is considered only when there is none.
    for (game::LevelTrigger* t : All<game::LevelTrigger>(_scene))
      if (!end) end = &t->GetNode();
    for (game::BirdTrigger* t : All<game::BirdTrigger>(_scene))
      if (!end && t->_type == game::BirdTrigger::TriggerType::HUNT_PLAYER) end = &t->GetNode();
    if (!end) Say("no level end (a LevelTrigger, or a BirdTrigger that hunts the mother)");
    if (_graph.empty()) {
      Say("no navigation graph (NavNodes on nodes tagged \"Node\")");
      return;
    }
    if (mothers.empty() || !end) return;
    game::NavNode* from = Entry(mothers[0]->GetNode().Position(), "the mother's start");
    game::NavNode* to = Entry(end->Position(), "the level end \"" + end->Path() + "\"");
    if (!from || !to) return;
    // The start counts as seen, so a start and an end that share a graph node pass at once. The
    // insert result lets each node into the queue only once, which ends the search on graphs with
    // cycles.
    std::set<const game::NavNode*> seen{from};
    std::deque<const game::NavNode*> open{from};
    while (!open.empty()) {
      const game::NavNode* n = open.front();
      open.pop_front();
      for (const engine::Ref<game::NavNode>& next : n->ConnectedNodes())
        if (const game::NavNode* m = next.Get(); m && seen.insert(m).second) open.push_back(m);
    }
    if (!seen.count(to))
      Say("the level end \"" + end->Path() +
          "\" cannot be reached over the navigation graph from the mother's start (" +
          from->GetNode().Path() + " does not lead to " + to->GetNode().Path() + ")");
  }

  void CheckCameraLayers() {
    const uint32_t cameraMask = game::LayerMasks::CAMERA_TERRAIN_MASKS;
    for (engine::Collider* c : All<engine::Collider>(_scene)) {
      if (c->IsTrigger()) continue;
      const engine::Node& node = c->GetNode();
      const engine::Node* parent = node.Parent();
      // The parent's name counts as well, so a collider on "Mesh" under "RockFace" is treated as
      // rock. The slash keeps a word from matching across the two names.
      const std::string names = Lower(node.Name() + "/" + (parent ? parent->Name() : ""));
      const bool wall = names.find("wall") != std::string::npos ||
                        names.find("cliff") != std::string::npos ||
                        names.find("rock") != std::string::npos;
      const int layer = node.Layer();
      // The range test must come before the shift, since shifting a 32-bit value by a negative
      // amount or by 32 or more is undefined. A wall on a layer outside 0 to 31 is therefore
      // reported.
      if (!wall || (layer >= 0 && layer < 32 && (cameraMask & (1u << layer)))) continue;
      Say("\"" + node.Path() + "\" (a wall, cliff or rock) is on layer \"" +
          engine::Layers::LayerToName(layer) + "\", which the cameras do not collide with");
    }
  }

  // A flood over a grid of probes from the mother's start and every graph node: a step to the
  // next probe is taken when the line between them at WALK_HEIGHT above the ground is free. A
  // probe the flood reaches that has nothing below it is ground open to the void.
  void CheckClosedGround() {
    constexpr float BIG = std::numeric_limits<float>::max();
    Vector3 lo(BIG, BIG, BIG), hi(-BIG, -BIG, -BIG);
    for (engine::Collider* c : All<engine::Collider>(_scene)) {
      const engine::Bounds b = c->GetBounds();
      // One infinite or NaN coordinate makes the whole sum non-finite, so a single test covers all
      // six. Such a collider would otherwise leave the grid without a usable size.
      if (!std::isfinite(b.min.x + b.min.y + b.min.z + b.max.x + b.max.y + b.max.z)) continue;
      lo = Vector3::Min(lo, b.min);
      hi = Vector3::Max(hi, b.max);
    }
    std::vector<Vector3> starts;
    for (game::PlayerPhysics* m : All<game::PlayerPhysics>(_scene))
      starts.push_back(m->GetNode().Position());
    for (game::NavNode* n : _graph) starts.push_back(n->GetNode().Position());
    // `lo` still above `hi` means that no collider with finite bounds was found.
    if (lo.x > hi.x || starts.empty()) return;
    // The extra metre in height makes the downward casts start above the highest collider and end
    // below the lowest.
    lo = lo - Vector3(L::PROBE_MARGIN, 1, L::PROBE_MARGIN);
    hi = hi + Vector3(L::PROBE_MARGIN, 1, L::PROBE_MARGIN);
    // A side of 10.5 m gives 11 cells of about 0.95 m. A side of 2000 m is capped at 1001 cells,
    // so the step grows to about 2 m. The cap is applied while the value is still a float, before
    // the conversion to int could overflow.
    const int nx = static_cast<int>(std::min((hi.x - lo.x) / L::PROBE_STEP, L::MAX_PROBES)) + 1;
    const int nz = static_cast<int>(std::min((hi.z - lo.z) / L::PROBE_STEP, L::MAX_PROBES)) + 1;
    // The larger of the two steps serves both axes, so the cells are square and the grid covers
    // both sides.
    const float step = std::max((hi.x - lo.x) / nx, (hi.z - lo.z) / nz);
    // What stops a creature and what it stands on: the layers of its own ground and sight casts.
    const uint32_t mask = game::LayerMasks::RAY_MASKS;
    // Per probe: not yet looked at, seen (in the flood), with its ground height or NaN for none.
    std::vector<char> seen(static_cast<size_t>(nx) * nz, 0);
    std::vector<float> ground(seen.size(), 0);
    // The centre of a cell, with y left at 0 for the caller to fill in.
    auto at = [&](int i, int k) {
      return Vector3(lo.x + (i + 0.5f) * step, 0, lo.z + (k + 0.5f) * step);
    };
    auto groundAt = [&](int i, int k) {
      engine::RaycastHit hit;
      const Vector3 p = at(i, k);
      if (engine::Physics::LineCast(Vector3(p.x, hi.y, p.z), Vector3(p.x, lo.y, p.z), hit, mask))
        return hit.point.y;
      return std::numeric_limits<float>::quiet_NaN();
    };
    std::deque<std::pair<int, int>> open;
    for (Vector3 s : starts) {
      // A start outside the grid is moved to the nearest edge cell.
      const int i = std::clamp(static_cast<int>((s.x - lo.x) / step), 0, nx - 1);
      const int k = std::clamp(static_cast<int>((s.z - lo.z) / step), 0, nz - 1);
      const size_t c = static_cast<size_t>(k) * nx + i;
      if (seen[c]) continue;
      seen[c] = 1;
      ground[c] = groundAt(i, k);
      // A start with nothing below it is marked seen but is neither walked from nor reported.
      if (!std::isnan(ground[c])) open.emplace_back(i, k);
    }
    int leaks = 0;
    const int di[] = {1, -1, 0, 0}, dk[] = {0, 0, 1, -1};
    while (!open.empty()) {
      const auto [i, k] = open.front();
      open.pop_front();
      // From ground at 2.0 the line runs at 3.0: a neighbour at 2.8 is walked onto, one at 3.5 is
      // not. Drops have no limit.
      const float walk = ground[static_cast<size_t>(k) * nx + i] + L::WALK_HEIGHT;
      for (int d = 0; d < 4; ++d) {
        const int j = i + di[d], m = k + dk[d];
        if (j < 0 || m < 0 || j >= nx || m >= nz) continue;
        const size_t c = static_cast<size_t>(m) * nx + j;
        if (seen[c]) continue;
        Vector3 a = at(i, k), b = at(j, m);
        a.y = b.y = walk;
        // A blocked neighbour stays unseen, because the flood may still reach it from another
        // side. The same holds for one that is too high.
        if (engine::Physics::LineCast(a, b, mask)) continue;
        // NaN compares false with everything, so a probe without ground passes the height test and
        // reaches the leak branch below.
        const float next = groundAt(j, m);
        // Ground more than a step higher is a cliff face or a wall's top, not walked onto.
        if (next > walk) continue;
        seen[c] = 1;
        ground[c] = next;
        // Open probes are counted but not queued, so the flood stops at the rim of the void. With
        // 10 leaks, three points are named and the closing message speaks of 7 more.
        if (!std::isnan(next)) {
          open.emplace_back(j, m);
        } else if (++leaks <= L::PROBE_REPORTS) {
          Say("the ground is open to the void at " + Point(b) +
              ": nothing stops a walk there from the start");
        }
      }
    }
    if (leaks > L::PROBE_REPORTS)
      Say(engine::Log::Join(leaks - L::PROBE_REPORTS, " more points open to the void"));
  }

  const std::string& _name;
  engine::Scene& _scene;
  std::vector<std::string>& _messages;
  // Borrowed from the scene; empty when no NavNode sits on a node tagged "Node".
  std::vector<game::NavNode*> _graph;
};

}  // namespace

// At least one character must follow the underscore: "01_A" is a level, "01_" is not. The size
// test also guards the three index reads.
bool IsLevelName(std::string_view scene) {
  return scene.size() > 3 && std::isdigit(static_cast<unsigned char>(scene[0])) &&
         std::isdigit(static_cast<unsigned char>(scene[1])) && scene[2] == '_';
}

// A level that fails to build returns that single message, as no other rule can be tested without
// it.
std::vector<std::string> CheckLevelRules(engine::ContentLibrary& content, const std::string& scene,
                                         std::string_view text) {
  std::vector<std::string> messages;
  // The masks are computed before the camera and ground checks read them.
  game::LayerMasks::Compute();
  // Declared before the world, so it is destroyed after it: authoring stays on while the nodes are
  // built and while they are torn down.
  AuthoringScope authoring;
  auto world = std::make_unique<engine::World>();
  world->MakeCurrent();
  engine::InstallPhysics(*world);
  std::string error;
  std::unique_ptr<engine::Scene> built = content.Build(scene, error);
  if (!built) return {scene + ": " + error};
  // The world owns the scene from here on; `live` is valid only as long as `world`.
  engine::Scene* live = world->AddScene(std::move(built), true);
  // Run before the bake, so the route is judged on the links the level was loaded with.
  LevelCheck(scene, *live, messages).Run(*world);

  // Up to date: the bake run over the level as it stands writes back the same text.
  const game::navbake::BakeResult baked = game::navbake::Bake(*world);
  for (const std::string& path : baked.unlinked)
    messages.push_back(scene + ": navigation node \"" + path + "\" has no links");
  // The comparison is exact, down to white space, so `text` has to be the unaltered content of the
  // scene's file.
  std::string rebaked;
  if (!game::navbake::WriteBack(text, *live, rebaked, error))
    messages.push_back(scene + ": " + error);
  else if (rebaked != text)
    messages.push_back(scene +
                       ": the navigation graph is not baked or out of date (run \"brannok "
                       "nav bake scenes/" +
                       scene + ".scene\")");
  return messages;
}

}  // namespace app
