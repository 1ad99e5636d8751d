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
#include "game/gameplay/ZiraMovement.h"
#include "game/gameplay/sounds/PlayerSoundContainer.h"
#include "game/world/QuadraticBezierCurve.h"

namespace engine {
class Animation;
class Collider;
class Material;
class TypeRegistry;
}  // namespace engine

namespace game {

class Food;
class Fox;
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
  // The leap at prey: speed along the straight line to the landing point, and the fraction of
  // "kill_frog" and "kill_fox" that the leap itself covers.
  static constexpr float JUMP_SPEED = 8.5f;
  static constexpr float JUMP_TIME = 0.15833333f;
  static constexpr float JUMP_FOX_TIME = 0.2638889f;
  // Reach of the search for prey around her mouth, and the widest angle from her facing.
  static constexpr float PREY_REACH = 5.0f;
  static constexpr float PREY_ANGLE = 75.0f;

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
  // The prey of the leap under way (or of the last leap), or null.
  engine::Node* Prey() const { return _prey.Get(); }
  float AttackProgress() const { return _attack; }
  engine::Vector3 AttackStart() const { return _attackStart; }
  const QuadraticBezierCurve& AttackCurve() const { return _attackCurve; }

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

  // The cub roster and formation (PlayerPhysicsRoster.cpp). The lists may hold entries that
  // read as none (destroyed cubs); every walk over them skips those.
  static constexpr float SPEED_LIMIT = 0.5f;
  static constexpr float FOODPOINT_DISTANCE = 8.0f;
  const std::vector<engine::Ref<PlayerChild>>& Children() const { return _children; }
  const std::vector<engine::Ref<PlayerChild>>& StarvingChildren() const {
    return _starvingChildren;
  }
  void RegisterChild(PlayerChild* child);
  // Also takes the cub off the starving list.
  void DeregisterChild(PlayerChild* child);
  void KillChild(PlayerChild* child);
  void AddToStarving(PlayerChild* child);
  void RemoveFromStarving(PlayerChild* child);
  void RecalculatePaths();
  void CalmDown();
  bool NightRun() const;
  bool NightRunAllowed() const;
  bool ChildFar() const;
  bool IsScared() const;
  bool TurnOffFoodHack() const;
  // The cubs a carcass waits for: the live cubs of the roster that are not starving.
  int FeedingChildCount() const;
  // A cub has eaten: the fed sound plays, at most once per FED_SOUND_TIME for the whole litter.
  static constexpr float FED_SOUND_TIME = 5.0f;
  void PlayFedSound();
  float FedSoundTimer() const { return _fedSoundTimer; }
  bool AllChildrenInLight() const;
  // She carries food and neither sneaks nor sprints, on a level that is not a night level.
  bool HasFood() const;
  // Where the cubs gather: the pinned gathering point while she has food, else her position.
  engine::Vector3 GetPlayerPosition() const;
  engine::Vector3 GetPlayerPositionAbsolute() const;
  // Writes the cub's formation slot (its anchor, relative to GetPlayerPosition()).
  void GetChildPosition(PlayerChild* child, bool ignoreSpeed = false);
  // The slot offset of place `index` among `count` cubs in a fan around the reference
  // direction: behind her (or ahead, wider, with food), tightened by `k`.
  static engine::Vector3 FanOffset(engine::Vector3 reference, int index, int count, bool withFood,
                                   float k);

  // Food and trees. The food she is biting or carrying (none when her mouth is empty).
  Food* CurrentFood() const { return _currentFood.Get(); }
  TreeHangingFruit* CurrentTree() const { return _currentTree.Get(); }
  // May this cub go for this food? Only the cub nearest to it among those not eating may.
  bool AllowFood(const PlayerChild* child, const Food* food) const;
  // The bite lands (animation event of "pick_up_apple").
  void PickUpCurrentFood() override;
  // The blow on the tree lands (animation event of "bash").
  void BashTree() override;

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
  // The normalized time of a clip; a missing clip (or no animation at all) counts as finished.
  static float ClipTime(const engine::Animation* anim, const char* clip);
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
  // Food and trees (PlayerPhysicsFood.cpp).
  void CheckForFood();
  void BeginPickUp();
  // The biting step of the frame hook; false ends the frame hook for this frame.
  bool CarryStep();
  void DropFood();
  void ReleaseFood();
  void CheckForTree();
  // The leap at prey (PlayerPhysicsAttack.cpp).
  void CheckForAnimal();
  void BeginAttack();
  void CalculateJump();
  void EndAttack();
  void AbortAttack();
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

  // The roster and the formation reference.
  std::vector<engine::Ref<PlayerChild>> _children;
  std::vector<engine::Ref<PlayerChild>> _starvingChildren;
  engine::Vector3 _lastVelocity;
  engine::Vector3 _lastFoodPos;
  engine::Vector3 _foodPos;
  bool _setFood = true;
  // Seconds until the fed sound may play again.
  float _fedSoundTimer = 0;

  // Food, trees and the leap at prey.
  engine::Ref<Food> _currentFood;
  engine::Ref<TreeHangingFruit> _currentTree;
  bool _largeAnimal = false;
  float _attack = 0;
  QuadraticBezierCurve _attackCurve;
  engine::Ref<engine::Node> _prey;
  engine::Ref<Fox> _currentFox;
  engine::Vector3 _attackStart;
  float _attackLength = 0;
};

}  // namespace game
