#pragma once
// PlayerPhysics: the mother badger, the player's creature; one per level, reached through Get().
// She is steered by one finger on the left half of the screen relative to the main camera's
// axes (a short drag sneaks, a medium one walks, a long one sprints), commanded by taps (leap at
// prey, bite food, or bark to call the cubs), and reacts to river waves, the bird of prey, fire
// and push zones through her public operations. Her player state decides what she does; her
// animation follows her actual speed and turning, and her voice is a set of typed containers.
//
// Touch processing runs in the physics step. The engine input delivers each finger's phase
// changes to one physics step each, so frames without a step lose none; in addition a steering
// finger that no longer appears in the touch list counts as lifted.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/camera/CameraSubject.h"
#include "game/gameplay/AnimationGroup.h"
#include "game/gameplay/PlayerPhysicsStandIns.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/gameplay/sounds/PlayerSoundContainer.h"

namespace engine {
class Animation;
class Collider;
class Material;
class TypeRegistry;
}  // namespace engine

namespace game {

class Food;
class MouseCamera;
class NavNode;
class PlayerChild;
class TreeHangingFruit;

class PlayerPhysics : public ZiraMovement, public CameraSubject {
 public:
  enum class PlayerState : int32_t {
    NORMAL = 0,
    ATTACKING = 1,
    BITING = 2,
    BASHING = 3,
    HIT = 4,
    KNOCKED = 5,
    FREEZE = 6,
    PINNED = 7,
  };
  // What the steering finger asked for in one physics step.
  enum class Gesture { NONE, SNEAK, SPRINT };
  using SoundType = PlayerSoundContainer::PlayerSoundType;

  static constexpr float RUN_LIMIT = 3.0f;
  static constexpr float SNEAK_LIMIT = 1.25f;
  static constexpr float IDLE_LIMIT = 0.25f;
  static constexpr int IDLE_NUMBER = 8;
  // Gesture thresholds in screen heights, and the longest touch that counts as a tap.
  static constexpr float SNEAK_DRAG = 0.05f;
  static constexpr float SPRINT_DRAG = 0.1f;
  static constexpr double TAP_TIME = 0.25;
  static constexpr float CROSS_FADE_GAIT = 0.25f;
  static constexpr float CROSS_FADE_STATE = 0.15f;

  static const char* const HEAD_PATH;
  static const char* const MOUTH_PATH;
  static const char* const RENDERER_PATH;

  static void Register(engine::TypeRegistry& r);

  // The live instance (none once she is gone).
  static engine::Ref<PlayerPhysics> Get() { return engine::SceneSingleton<PlayerPhysics>::Get(); }

  void SetState(PlayerState ps);
  PlayerState State() const { return _playerState; }
  bool IsPinned() const { return _playerState == PlayerState::PINNED; }
  bool Hiding() const { return _hiding; }
  void SetHiding(bool h) { _hiding = h; }
  bool Safe() const { return _safe; }
  void SetSafe(bool s) { _safe = s; }
  bool InTallGrass() const { return _tallGrass; }
  void SetCanSprint(bool r) { _canSprint = r; }
  bool CanSprint() const { return _canSprint; }
  bool Limping() const { return _limping; }
  int LevelDeaths() const { return _levelDeaths; }
  NavNode* CurrentNode() const { return _currentNode.Get(); }
  MouseCamera* Cam() const { return _camera.Get(); }
  engine::Animation* GetAnimation() const { return _animation.Get(); }
  engine::Node* Mouth() const { return _mouth.Get(); }
  float CurrentMagnitude() const { return _currentMagnitude; }
  const std::string& CurrentIdle() const { return _currentIdle; }
  bool Tapped() const { return _bTapped; }
  int FingerId() const { return _fingerId; }
  std::shared_ptr<engine::Material> FurMaterial() const { return _material; }

  void HitByWave(engine::Vector3 v);
  void HitByBird(engine::Vector3 v);
  void SetBurning(engine::Vector3 dir, bool burn) override;

  // Voice (every container of the type).
  void PlayPlayerSound(SoundType type);
  void StopPlayerSound(SoundType type);
  void FadeOutPlayerSound(SoundType type);
  void StopFadeOutPlayerSound(SoundType type);
  PlayerSoundContainer* GetPlayerSound(SoundType type);
  void PlayRandomLook() override;

  // The cub roster (placeholders until the cubs exist: see PlayerPhysicsStandIns.cpp).
  const std::vector<engine::Ref<PlayerChild>>& Children() const { return _children; }
  void RecalculatePaths();
  bool NightRun() const;
  bool NightRunAllowed() const;
  bool ChildFar() const;
  bool AllChildrenInLight() const;

  // Rules of the controller, as pure functions (the steps below use them).
  // Reads one physics step's touches: taps, the steering finger and the gesture it records.
  Gesture ProcessTouches(const std::vector<engine::Touch>& touches, double now, float screenWidth,
                         float screenHeight);
  static MovementType ChooseMovementType(Gesture g, bool canSprint, bool limping, bool nightLevel,
                                         bool nightRunAllowed, bool nightRun);
  static float ChooseTurnSpeed(float magnitude, bool limping);
  static std::string ChooseGaitClip(float s, bool sneaking, bool limping, const std::string& idle);
  static float TurnWeight(float localX);
  static engine::Color WetFurColor(bool playing, float t, const engine::Color& wet);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

  // What the cameras read of her (CameraSubject).
  engine::Node& SubjectNode() override { return GetNode(); }
  engine::Vector3 SubjectHeading() const override { return _direction; }
  engine::Node* SubjectHead() const override { return _headTransform.Get(); }

  // Content fields.
  engine::TemplateRef _waveEffect;
  engine::TemplateRef _fireEffect;
  engine::TemplateRef _bashEffect;
  engine::Color _wetColor{0.5f, 0.5f, 0.5f, 1.0f};
  bool _nightLevel = false;
  engine::AnimationCurve _limpCurve;
  std::vector<PlayerSoundContainer> _playerSounds;
  std::vector<std::shared_ptr<engine::Material>> _childMaterials;
  std::vector<engine::Ref<engine::Node>> _deactivateOnDeaths;

 private:
  void ChangeMovement(MovementType mt);
  void SetupAnimation();
  void UpdateLocomotionAnimation();
  void ComeToRest();
  void UpdateSounds(float dt);
  void UpdateWetFur();
  void HandleTap();
  void ProbeCover();
  engine::Vector3 CameraAxis(engine::Vector3 axis) const;
  float GetLimpMod() const;
  // Placeholders until prey, food and fruit trees exist (PlayerPhysicsStandIns.cpp).
  void CheckForAnimal();
  void CheckForFood();
  void DropFood();
  void CheckForTree();
  void CarryStep();
  void LeapStep();

  int _fingerId = -1;
  std::map<int, double> _fingerTapTimes;
  bool _bTapped = false;
  engine::Vector2 _fingerStartPosition;
  engine::Vector2 _fingerCurrentPosition;
  PlayerState _playerState = PlayerState::NORMAL;
  engine::Ref<engine::Node> _mouth;
  engine::Ref<engine::Node> _headTransform;
  engine::Ref<engine::Animation> _animation;
  float _currentMagnitude = 0;
  bool _canSprint = true;
  bool _hiding = false;
  bool _safe = false;
  bool _tallGrass = false;
  bool _limping = false;
  engine::Ref<NavNode> _currentNode;
  int _levelDeaths = 0;
  std::shared_ptr<engine::Material> _material;
  engine::Ref<MouseCamera> _camera;
  engine::Ref<engine::Collider> _kinematicCollider;

  std::unique_ptr<AnimationGroup> _walkGroup;
  std::unique_ptr<AnimationGroup> _runGroup;
  std::unique_ptr<AnimationGroup> _sneakGroup;
  std::string _currentIdle = "idle_01";

  // The cub roster (empty until the cubs exist).
  std::vector<engine::Ref<PlayerChild>> _children;
  // What her placeholder operations keep (PlayerPhysicsStandIns.h).
  PlayerStandInState _standIns;
};

}  // namespace game
