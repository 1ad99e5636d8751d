#pragma once
// RunCheck: the watch of a checked run (`--check`). After every frame it looks for a creature
// whose position or velocity is not finite, an active creature below the lowest ground of the
// level (the bottom of its "Terrain" colliders, less FALL_MARGIN), a staged task that has waited
// longer than TASK_WAIT_LIMIT seconds of frames, and an error-level log line. The first fault
// ends the run; Failure() names the frame and the node.

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/World.h"

namespace engine {
class LogCapture;
class Scene;
}  // namespace engine

namespace app {

class RunCheck : public engine::WorldSystem {
 public:
  static constexpr float FALL_MARGIN = 1.0f;
  static constexpr double TASK_WAIT_LIMIT = 120.0;

  // `frameSeconds`: the length of one frame, to turn a wait's frames into seconds.
  RunCheck(engine::World& world, double frameSeconds);
  ~RunCheck() override;
  std::string_view ProfileName() const override { return "runner"; }

  void AfterLateFrame(float unscaledDt) override;
  // Checks the world as it is now (also called once at the end of the run).
  void Check();

  bool Failed() const { return _failure.has_value(); }
  // "check failed at frame N: node PATH: what", or empty.
  std::string Failure() const { return _failure.value_or(std::string()); }

 private:
  void Fail(const std::string& node, const std::string& what);
  void CheckCreatures();
  void CheckTasks();
  void CheckLog();
  // The lowest ground of the active scene, recomputed when the active scene changes.
  std::optional<float> LowestGround();

  engine::World& _world;
  double _frameSeconds;
  std::unique_ptr<engine::LogCapture> _log;
  std::optional<std::string> _failure;
  const engine::Scene* _groundScene = nullptr;
  std::string _groundSceneName;
  std::optional<float> _lowestGround;
};

}  // namespace app
