#pragma once
// PlayerChild: a cub. It walks with the shared ground locomotion: every physics step it takes its
// slot in the mother's formation, chooses a goal (a forced run-to target, a flight node, food, or
// its slot), steers towards it along a navigation path where it cannot see it, turns aside from
// other creatures in its way, picks a gait from the distance and the mother's gait, and hands the
// force to Movement(). A cub left far behind (a path of more than MAX_NODE_COUNT nodes, or ten
// seconds without path and without sight of its goal) is put back into its slot and fades in.
//
// It registers with the mother in its start hook (she must exist by then) and leaves her roster
// when it dies (Kill) or is removed (DeregisterChild). Its state machine holds NORMAL following,
// the food states, PINNED by the bird, HIT by a wave, STARVING asleep and FREEZE for cut-scenes.
//
// Its needs (PlayerChildNeeds.cpp): hunger that grows until the cub falls asleep starving, growth
// by eating, darkness that fades it out and kills it after ten seconds without cover, fear of
// scare points and of the dark, idling, grazing and turning on the spot, bark replies, its voice
// sets and its fur colour. Its feeding (PlayerChildFeeding.cpp): spotting food near it, claiming
// it when it is the nearest free cub, walking to it, biting and eating it, sharing a carcass, and
// taking food the mother drops at its mouth.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/AnimationStateRef.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/gameplay/sounds/ChildSoundContainer.h"

namespace engine {
class Animation;
class Material;
class TypeRegistry;
}  // namespace engine

namespace game {

class AnimationGroup;
class Food;
class NavNode;
class PlayerPhysics;

using NavPath = std::vector<engine::Ref<NavNode>>;

class PlayerChild : public ZiraMovement {
 public:
  enum class ChildState : int32_t {
    NORMAL = 0,
    FOOD = 1,
    BITING = 2,
    EATING = 3,
    PINNED = 4,
    HIT = 5,
    STARVING = 6,
    FREEZE = 7,
  };
  enum class IdleState : int32_t { GRAZING = 0, STANDING_STILL = 1, TURNING = 2 };
  using SoundType = ChildSoundContainer::ChildSoundType;

  static constexpr float MAX_SIZE = 40.0f;
  static constexpr float END_SIZE = 1.0f;
  static constexpr float HUNGER_TIME_MIN = 900.0f;
  static constexpr float HUNGER_TIME_MAX = 1800.0f;
  static constexpr float MIN_SCARE_TIME = 7.0f;
  static constexpr float MAX_SCARE_TIME = 11.0f;
  static constexpr float DARKNESS_DEATH = 10.0f;
  static constexpr int DARKNESS_IMMUNITY = 2;
  static constexpr float ACCELERATION_GRAZING_MOD = 0.3f;
  static constexpr int IDLE_NUMBER = 8;
  static constexpr float BARK_DELAY = 1.0f;
  static constexpr float RANDOM_BARK_OFFSET = 0.25f;
  static constexpr int MAX_NODE_COUNT = 8;
  static constexpr float MIN_GRAZE_TIME = 10.0f;
  static constexpr float MAX_GRAZE_TIME = 25.0f;
  static constexpr float MIN_TURN_DELAY = 5.0f;
  static constexpr float MAX_TURN_DELAY = 25.0f;
  static constexpr float FADE_TELEPORT = 2.0f;
  static constexpr float FADE_IN_TIME = 0.3f;
  static constexpr float FADE_OUT_TIME = 1.5f;
  static constexpr float TELEPORT_TIME = 10.0f;
  static constexpr float GRAZING_DELAY = 1.0f;
  static constexpr float DISTANCE_MOD = 0.5f;
  static constexpr float MIN_DIST = 0.75f;
  static constexpr float MIN_ROT = 1.0f;
  static constexpr float MAX_ROT = 0.8f;
  static constexpr float RUN_LIMIT = 3.0f;
  static constexpr float SNEAK_LIMIT = 1.25f;
  static constexpr float IDLE_LIMIT = 0.25f;
  // Distances from the mother: the far flag turns on above FAR_ON and off below FAR_OFF; beyond
  // RUN_TO_MOTHER a cub runs to her instead of to its slot.
  static constexpr float FAR_ON = 40.0f;
  static constexpr float FAR_OFF = 25.0f;
  static constexpr float RUN_TO_MOTHER = 10.0f;

  static void Register(engine::TypeRegistry& r);

  PlayerChild();
  ~PlayerChild() override;

  // Read-only state.
  bool FarFromMother() const { return _farFromMother; }
  float Size() const { return _size; }
  float GetSizeMod() const { return _size / MAX_SIZE; }
  float TimeSinceFed() const { return _timeSinceFed; }
  ChildState CurrentState() const { return _currentState; }
  bool Hiding() const { return _hiding; }
  bool Safe() const { return _safe; }
  bool InLight() const { return _inLight; }
  bool InTallGrass() const { return _tallGrass; }
  Food* CurrentFood() const;
  bool CanIdle() const { return _canIdle; }
  void SetCanIdle(bool c) { _canIdle = c; }
  bool CanBoost() const { return _canBoost; }
  void SetCanBoost(bool c) { _canBoost = c; }
  // The slot as an offset from the mother's gathering point; grazing cubs spread further out.
  engine::Vector3 AnchorPosition() const;
  void SetAnchorPosition(engine::Vector3 a) { _anchorPosition = a; }
  int GetChildNumber() const { return _childNumber; }
  bool IsGrazing() const;
  bool IsIdling() const;
  bool IsScared() const;
  bool ImmuneDarkness() const;
  bool IsStarving() const;
  bool Killed() const { return _killed; }
  float ScaredTimer() const { return _scaredTimer; }
  float DarknessTimer() const { return _darknessTimer; }
  float LightnessTimer() const { return _lightnessTimer; }
  float Desaturation() const { return _currentDesaturation; }
  float HungerMod() const { return _hungerMod; }
  IdleState CurrentIdleState() const { return _idleState; }
  const std::string& CurrentIdle() const { return _currentIdle; }
  float IdleTimer() const { return _idleTimer; }
  float BarkDelay() const { return _barkDelay; }
  // The food spotted near the cub by the last goal choice (none when nothing was spotted).
  Food* SpottedFood() const;
  bool IsTurning() const;
  bool CanTurn() const;
  const NavPath& CurrentPath() const { return _currentPath; }
  float TeleportTimer() const { return _teleportTimer; }
  float TeleportFade() const { return _teleportFade; }
  float CurrentMagnitude() const { return _currentMagnitude; }
  float MovementMod() const { return _movementMod; }
  PlayerPhysics* Mother() const;
  engine::Animation* GetAnimation() const { return _animation.Get(); }
  engine::Node* Mouth() const { return _mouth.Get(); }

  // Operations of the state machine, the roster and the hazards.
  void SetState(ChildState state);
  void RecalculatePath();
  void SetRunTo(engine::Node* node);
  void ClearRunTo() { _runTo = nullptr; }
  void SetCanRun(bool r) { _canRun = r; }
  void HitByWave(engine::Vector3 v);
  void SetBurning(engine::Vector3 dir, bool burn) override;
  // Counts a loss with the mother and destroys the cub's node; a second call does nothing.
  void Kill();
  // Leaves the mother's roster without counting a loss and destroys the cub's node.
  void DeregisterChild();
  void SetChildNumber(int n);
  void SetChildValues(float size, float hunger);

  // Needs: hunger, darkness, fear, idling and voice.
  void Bark();
  void Scare(NavNode* node);
  void Calm();
  void ResetScared();
  void SetSoundsActive(SoundType type, bool active);
  void PlayChildSound(SoundType type);
  void SetInLight(bool l);
  void SetInvincible(bool i) { _hiding = i; }
  void SetDesaturate(bool d) { _doesDesaturate = d; }
  void SetHungerMod(float m) { _hungerMod = m; }
  void PlayRandomLook() override;
  void StartIdling();

  // Feeding.
  void SearhForFood(bool a) { _searchesForFood = a; }
  void FoodReset();
  void Feed(float a);
  bool CheckDroppedFood(Food* f);
  void BeginPickup();
  void DropFood();
  void PickUpCurrentFood() override;

  // Following.
  engine::Vector3 GetGoal();
  engine::Vector3 GetRegularPosition(bool ignoreSearch = false);
  void Teleport();
  engine::Vector3 GetAdjustedDir(engine::Vector3 dir);

  // Rules of the cub, as pure functions (the steps use them).
  static bool FarFromMotherRule(bool wasFar, float distance);
  // `dir` turned away from a creature in the direction `toOther` (both horizontal).
  static engine::Vector3 AvoidanceTurn(engine::Vector3 dir, engine::Vector3 toOther);
  static float TurnRate(float previousMagnitude);
  // The force gain strength for distance `dist` with gain l and offset h, clamped to [0, 1].
  static float ForceStrength(float dist, float l, float h);
  // The hunger time (seconds from fed to starving) and the fear duration of a cub of this size.
  static float HungerTime(float size);
  static float FearDuration(float size);

  float GetRadius() const override;
  float RayMod() const override;
  float RadiusAmount() const override { return 0.5f; }
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  // Size, hunger, state, fear, darkness and idle values, for debug dumps.
  engine::Data DebugState() const override;

  // Content fields.
  std::vector<ChildSoundContainer> _childSounds;
  engine::Ref<PlayerPhysics> _player;
  engine::TemplateRef _waveEffect;
  engine::TemplateRef _fireEffect;
  engine::Color _wetColor{0.5f, 0.5f, 0.5f, 1.0f};
  float _sizeMod = 0;
  float _startHunger = 0;
  bool _limitFoodHack = false;
  bool _doesDesaturate = true;
  bool _searchesForFood = true;
  // Written by cut-scenes as well.
  bool _canRun = true;
  engine::Ref<engine::Node> _runTo;
  // The food item the cub has claimed or is eating (the mother and food items read it too).
  engine::Ref<Food> _currentFood;

 private:
  void SetupAnimation();
  void ProbeCover();
  void UpdateMovementMod();
  void UpdateGaitAnimation();
  void UpdateScale();
  engine::Vector3 GetGroundPos(engine::Vector3 target) const;
  engine::Vector3 MotherPosition() const;
  bool MotherHasFood() const;
  // Needs and feeding steps of the frame and physics hooks.
  void UpdateNeedsBeforeMove(float dt);
  void UpdateVoices(float dt);
  void CheckGrazing(float dt);
  void CheckDarkness(float dt);
  void UpdateFear(float dt);
  void IdleFrame(float dt);
  void StartTurn();
  void UpdateHunger(float dt);
  void UpdateColour();
  void CheckForFood();
  Food* CloseFood(engine::Vector3& point);
  bool CurrentFoodIsLarge() const;
  engine::Vector3 CarcassPlace() const;
  void StateFrame(float dt);
  void FoodFrame();
  void BitingFrame(float dt);
  void EatingFrame(float dt);
  void Claim(Food* food);
  // Gives up the claimed food: a held item is dropped, any other claim released.
  void ReleaseClaim();
  bool FoodInMouth() const;

  ChildState _currentState = ChildState::NORMAL;
  engine::Vector3 _anchorPosition;
  engine::Vector3 _startScale{1, 1, 1};
  int _childNumber = 0;
  float _size = 0;
  float _grazeDirection = 1;
  std::string _currentIdle = "idle_01";
  float _idleTimer = 0;
  IdleState _idleState = IdleState::GRAZING;
  bool _canIdle = true;
  bool _canBoost = true;
  bool _hiding = false;
  bool _safe = false;
  bool _tallGrass = false;
  bool _inLight = true;
  float _scaredTimer = 0;
  float _darknessTimer = 0;
  float _teleportTimer = 0;
  float _teleportFade = 0;
  float _lightnessTimer = 1;
  engine::Ref<NavNode> _scaredNode;
  engine::Ref<Food> _closeFood;
  engine::Ref<engine::Node> _mouth;
  engine::Ref<engine::Animation> _animation;
  // The clips the frame hooks ask about every frame, remembered where they were found.
  mutable AnimationStateRef _turnLeft{"turn180_left"};
  mutable AnimationStateRef _turnRight{"turn180_right"};
  AnimationStateRef _shake{"water_shake"};
  AnimationStateRef _shakeHead{"water_shake_head"};
  std::unique_ptr<AnimationGroup> _walkGroup;
  std::unique_ptr<AnimationGroup> _runGroup;
  std::unique_ptr<AnimationGroup> _sneakGroup;
  std::shared_ptr<engine::Material> _childMaterial;
  float _currentMagnitude = 0;
  float _timeSinceFed = 0;
  float _currentDesaturation = 0;
  float _hungerMod = 1;
  float _barkDelay = 0;
  NavPath _currentPath;
  bool _farFromMother = false;
  float _grazingTimer = 0;
  // Set while Teleport() recomputes the path, so that a long path does not teleport again.
  bool _teleporting = false;
  bool _killed = false;
};

}  // namespace game
