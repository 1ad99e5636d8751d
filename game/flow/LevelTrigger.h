#pragma once
// LevelTrigger: the end of a level. NORMAL: once the mother stands inside and every cub that is
// not starving is inside too, the level loader fades to _loadLevel (saving progress) and the
// trigger removes its node. LOG_CRASH: the mother's touch starts a scripted ending instead (the
// cubs are placed, the camera is set, a log falls), and the level changes 6.5 s later.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animation;
class AudioClip;
class Node;
class ParticleSystem;
class Task;
class TypeRegistry;
}  // namespace engine

namespace game {

class PlayerChild;

class LevelTrigger : public engine::Component {
 public:
  enum class Type : int32_t { NORMAL = 0, LOG_CRASH = 1 };
  // Game seconds from the mother's touch to the log's fall, and from the fall to the change.
  static constexpr float LOG_FALL_DELAY = 3.5f;
  static constexpr float LOG_LOAD_DELAY = 3.0f;

  static void Register(engine::TypeRegistry& r);

  // Fades to _loadLevel with saving, then removes the trigger's node.
  void TriggerLoad();
  bool Triggered() const { return _triggered; }
  const std::vector<engine::Ref<PlayerChild>>& ChildrenInside() const { return _children; }

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Content fields.
  std::string _loadLevel;
  Type _type = Type::NORMAL;
  engine::Ref<engine::Node> _logCamPos;
  std::vector<engine::Ref<engine::Node>> _logKidsPos;
  engine::Ref<engine::Animation> _animation;
  std::shared_ptr<engine::AudioClip> _animationSound;
  std::vector<engine::Ref<engine::ParticleSystem>> _particles;

 private:
  engine::Task LogCrash();
  bool EveryHealthyCubInside() const;

  bool _triggered = false;
  std::vector<engine::Ref<PlayerChild>> _children;
};

}  // namespace game
