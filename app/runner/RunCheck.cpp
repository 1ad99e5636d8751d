/*
 * Watches a running world and keeps the first fault it finds as a text. After each late frame
 * Check scans the captured log, then the creatures, then the waiting tasks, and stops at the first
 * failure; once one is stored, later calls do nothing. The fall test uses a ground height cached
 * per active scene, so the terrain colliders are not searched every frame.
 */
#include "app/runner/RunCheck.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Task.h"
#include "game/gameplay/ZiraMovement.h"

namespace app {

namespace {
bool Finite(engine::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
std::string Text(engine::Vector3 v) {
  return engine::Log::Join("(", v.x, ", ", v.y, ", ", v.z, ")");
}
}  // namespace

RunCheck::RunCheck(engine::World& world, double frameSeconds)
    : _world(world),
      _frameSeconds(frameSeconds),
      _log(std::make_unique<engine::LogCapture>(true)) {}

// Defined here because the header only forward-declares LogCapture, and the unique_ptr needs the
// complete type to delete it.
RunCheck::~RunCheck() = default;

void RunCheck::AfterLateFrame(float) {
  Check();
}

void RunCheck::Check() {
  if (Failed()) return;
  CheckLog();
  if (!Failed()) CheckCreatures();
  if (!Failed()) CheckTasks();
}

// An empty node path is printed as "-".
void RunCheck::Fail(const std::string& node, const std::string& what) {
  if (Failed()) return;
  _failure = engine::Log::Join("check failed at frame ", _world.GetTime().frameCount, ": node ",
                               node.empty() ? std::string("-") : node, ": ", what);
}

void RunCheck::CheckLog() {
  for (const engine::LogEntry& e : _log->Entries())
    if (e.level == engine::LogLevel::ERROR) {
      Fail("-", "error logged: " + e.text);
      break;
    }
  // Emptied after each scan, so an entry is judged once and the capture does not grow over a long
  // run.
  _log->Clear();
}

// Empty when there is no "Terrain" layer or no such collider with a finite bottom, which switches
// the fall test off. That empty result is cached as well.
std::optional<float> RunCheck::LowestGround() {
  // A new scene may take the address of the one it replaced, so its name counts too (the same
  // scene loaded again has the same ground).
  const engine::Scene* active = _world.ActiveScene();
  const std::string name = active ? active->Name() : std::string();
  if (active == _groundScene && name == _groundSceneName) return _lowestGround;
  _groundScene = active;
  _groundSceneName = name;
  _lowestGround.reset();
  const int terrain = engine::Layers::NameToLayer("Terrain");
  if (terrain < 0) return _lowestGround;
  for (engine::Component* c : _world.Components()) {
    auto* collider = dynamic_cast<engine::Collider*>(c);
    if (!collider || collider->GetNode().Layer() != terrain) continue;
    const float bottom = collider->GetBounds().min.y;
    if (std::isfinite(bottom) && (!_lowestGround || bottom < *_lowestGround))
      _lowestGround = bottom;
  }
  return _lowestGround;
}

void RunCheck::CheckCreatures() {
  const std::optional<float> ground = LowestGround();
  for (engine::Component* c : _world.Components()) {
    auto* creature = dynamic_cast<game::ZiraMovement*>(c);
    if (!creature) continue;
    const engine::Node& node = creature->GetNode();
    const engine::Vector3 p = node.Position();
    const engine::Vector3 v = creature->Velocity();
    // Finiteness comes first: a NaN height compares false and would slip through the fall test.
    // That test also skips inactive creatures; with the ground's bottom at -2 it fails below -3.
    if (!Finite(p)) return Fail(node.Path(), "position is not finite " + Text(p));
    if (!Finite(v)) return Fail(node.Path(), "velocity is not finite " + Text(v));
    if (ground && node.ActiveInHierarchy() && p.y < *ground - FALL_MARGIN)
      return Fail(node.Path(), engine::Log::Join("fell below the lowest ground (y ", p.y,
                                                 ", the ground's bottom at ", *ground, ")"));
  }
}

void RunCheck::CheckTasks() {
  const long long frame = _world.GetTime().frameCount;
  for (size_t i = 0; i < _world.TaskCount(); ++i) {
    const engine::TaskWait* wait = _world.TaskAt(i).Wait();
    if (!wait || wait->kind == engine::TaskWait::Kind::NONE || _world.TaskAt(i).Done()) continue;
    const double waited = static_cast<double>(frame - wait->frame) * _frameSeconds;
    if (waited > TASK_WAIT_LIMIT) {
      engine::Component* owner = _world.TaskOwnerAt(i);
      return Fail(owner ? owner->GetNode().Path() : std::string(),
                  engine::Log::Join("a staged task has waited ", waited, " s (more than ",
                                    TASK_WAIT_LIMIT, " s)"));
    }
  }
}

}  // namespace app
