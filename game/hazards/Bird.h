#pragma once
// Bird: the one bird of prey of a level, reached through Get(). It circles along a closed spline
// with only its shadow (a projector pointing down) visible, stalks the smallest exposed cub,
// fades its shadow out once a cub is within reach, dives, closes its claws on the cub 2/21 of
// the way into "pick_up", lifts it away and kills it, then returns to hunting. A scripted first
// prey, where content names one, is taken before any cub. BirdTrigger volumes switch it on and
// off, change its spline and speed, and can force a missing dive.
//
// At the end of the game a HUNT_PLAYER trigger turns it on the mother (KillPlayer): five dives
// from the direction of `_endDiveTowards`, two misses, two hits that knock her down (after the
// second the cubs run to their places), and a last one that pins her in the claws and lifts her
// away while the screen turns white. It then queues the closing camera scenes with an extra
// credits page (WaitForCreditsScene), and the last of them sends it into ENDING, a flight along
// `_endingSpline` carrying her.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Task.h"
#include "game/camera/CameraScene.h"
#include "game/world/CatmullRomSpline.h"

namespace engine {
class Animation;
class AnimationState;
class AudioClip;
class AudioHighPassFilter;
class ParticleSystem;
class Projector;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;
class PlayerChild;
class PlayerPhysics;
class Animal;
class ZiraMovement;

class Bird : public engine::Component {
 public:
  enum class State : int32_t { HUNTING = 0, DIVING = 1, LIFTING = 2, RETURNING = 3, ENDING = 4 };
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr float TURN_SPEED = 2.0f;
  static constexpr float TURN_LIMIT = 0.06f;
  static constexpr float END_FADE_TIME = 0.5f;
  static constexpr float END_FADE_BACK_TIME = 7.5f;
  // The claws close this far into "pick_up" (frame 2 of 21).
  static constexpr float GRAB_TIME = 0.0952381f;
  // Cubs within this distance of the spline holder make the bird stalk.
  static constexpr float NEAR_DISTANCE = 75.0f;
  // The attack on the mother: dives in the series, the lift of the last one, the time between
  // the fourth and the fifth dive, how near a cub must be to run to its place, the white screen
  // held before the credits, and the speed of the ending flight.
  static constexpr int ATTACK_DIVES = 5;
  static constexpr float FINAL_LIFT_RATE = 0.8f;
  static constexpr float HUNT_RETURN_TIME = 10.0f;
  static constexpr float KID_RUN_DISTANCE = 100.0f;
  static constexpr float WHITE_HOLD = 4.0f;
  static constexpr float ENDING_SPEED = 37.5f;
  // The closing scenes hold this many of `_scenes` before the inserted credits page.
  static constexpr size_t SCENES_BEFORE_PAGE = 3;
  static constexpr size_t PAGE_CONTAINERS = 4;
  // The heading and the names of the inserted credits page.
  static const char* const PAGE_TEXTS[PAGE_CONTAINERS];

  static const char* const HIP_PATH;
  static const char* const CLAW_PATH;

  static void Register(engine::TypeRegistry& r);

  // The live instance, or null.
  static engine::Ref<Bird> Get() { return engine::SceneSingleton<Bird>::Get(); }

  // What one look over the litter sees (rules of the target and prey choices).
  struct CubView {
    float size = 0;
    bool hiding = false;
    bool starving = false;
    float distance = 0;  // from the point the rule measures against
  };
  // The index of the smallest cub that neither hides nor starves (first on ties), provided
  // `someCubCounts` holds for one of them; -1 otherwise. The target choice counts any cub that
  // does not hide within `reach`; the prey choice only one that also does not starve.
  static int ChooseCub(const std::vector<CubView>& cubs, float reach, bool preyChoice);
  // The angle in degrees between two rotations (0 when nearly equal).
  static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b);

  float SpeedMod() const { return _speedMod; }
  void SetSpeedMod(float s) { _speedMod = s; }
  bool HuntingPlayer() const { return _huntingPlayer; }
  // The next dive at the mother will hit her.
  bool WillHitPlayer() const;
  int KillPlayerCount() const { return _killPlayer; }
  bool StartHunt() const { return _startHunt; }
  bool Waiting() const { return _waiting; }
  float ReturnTime() const { return _returnTime; }
  State CurrentState() const { return _currentState; }
  float ShadowAlpha() const { return _shadowAlpha; }
  float StateTimer() const { return _stateTimer; }
  bool FailedDive() const { return _failedDive; }
  bool PreyGrabbed() const { return _preyGrabbed; }
  bool HasLeft() const { return _hasLeft; }
  bool IsActive() const { return _active; }
  bool FirstPreyLocked() const { return _firstPreyLocked; }
  PlayerChild* CurrentTarget() const { return _currentTarget.Get(); }
  PlayerChild* CurrentPrey() const { return _currentPrey.Get(); }
  float SplinePosition() const { return _currentSplinePos; }
  const CatmullRomSpline* Spline() const { return _spline.get(); }
  float ShriekDelay() const { return _shriekDelay; }
  AudioObject* MusicLoop() const { return _musicLoop.Get(); }
  AudioObject* FilterLoop() const { return _filterLoop.Get(); }
  engine::Node* Hip() const { return _hipTransform.Get(); }
  engine::Node* Claw() const { return _clawTransform.Get(); }

  void SetActive(bool a) { SetActive(a, true, true); }
  void SetActive(bool a, bool state) { SetActive(a, state, true); }
  void SetActive(bool a, bool state, bool m);
  void SetState(State s);
  void SetSpline(engine::Node* t);
  void ResetPosition();
  // A forced dive that misses, with a shriek.
  void Dive();
  // The claws close; once per dive, never on a miss.
  void GrabPrey();
  // Begins the attack on the mother (a HUNT_PLAYER trigger); after a cub attack when busy.
  void KillPlayer();
  // The closing scene list: the first min(3, n) of `scenes`, then `page`, then the rest.
  static std::vector<CameraScene> ClosingScenes(const std::vector<CameraScene>& scenes,
                                                const CameraScene& page);
  // The inserted credits page: a list of four panels in the font of `scenes[2]`, each with the
  // background and word colours of the matching container there (when it has one).
  static CameraScene CreditsPage(const std::vector<CameraScene>& scenes);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Content fields.
  bool _doesReturn = true;
  bool _turnOffMusic = true;
  float _radius = 5.0f;
  float _moveSpeed = 10.0f;
  float _shadowFadeTime = 1.0f;
  float _returnTime = 2.0f;
  engine::TemplateRef _groundParticlePrefab;
  engine::Ref<engine::Node> _startSpline;
  engine::Ref<engine::Node> _endingSpline;
  engine::Ref<engine::Node> _endDiveTowards;
  engine::Ref<Animal> _firstPrey;
  Clip _flyingSound, _diveSound, _catchSound, _hitSound, _endingSound, _missSound,
      _deathAmbianceSound, _filterSound, _altMusic;
  std::vector<Clip> _shriekSounds;
  bool _active = true;
  std::vector<engine::Ref<engine::Node>> _kidPositions;
  std::vector<CameraScene> _scenes;

 private:
  engine::Vector3 GetPosition() const;
  bool HasSpline() const;
  void CirclingFlight(float dt);
  void SteerTowards(engine::Vector3 target, float dt, bool limited);
  // The mother's live cubs, and what the choice rules see of each from `from`.
  void LookAtLitter(engine::Vector3 from, std::vector<CubView>& views,
                    std::vector<PlayerChild*>& cubs) const;
  void CheckForPrey();
  bool CheckPrey();
  void CheckForClosestChild();
  void FollowPrey();
  void DivingStep(float dt);
  void LiftingStep(float dt);
  void ReturningStep(float dt);
  void RayForParticles();
  void Shriek();
  AudioObject* PlaySound(const Clip& clip);
  AudioObject* Play2DSound(const Clip& clip);
  void SetGraphicsActive(bool a);
  void SetFeathers(bool on);
  void UpdateFilter();
  void UpdateMusic(float dt);
  void UpdateShadow();
  engine::AnimationState* ClipState(const char* name) const;
  // dt / the clip's length, or a whole clip when it is missing or empty.
  float ClipStep(const char* name, float dt) const;
  void Carry(engine::Node& node, engine::Vector3 localPos, engine::Vector3 localEuler);
  void GrabMother(PlayerPhysics& mother);
  void EnterEnding();
  void UpdateSplinePosition(float dt);
  void NextDiveAtMother();
  engine::Task WaitForCreditsScene();

  State _currentState = State::HUNTING;
  std::unique_ptr<CatmullRomSpline> _spline;
  engine::Ref<engine::Node> _currentSplineHolder;
  float _currentSplinePos = 0;
  float _stateTimer = 0;
  float _shadowAlpha = 1;
  float _maxShadowRange = 0;
  float _speedMod = 1;
  engine::Vector3 _birdScale{1, 1, 1};
  engine::Vector3 _currentScale;
  engine::Ref<engine::Node> _graphics;
  engine::Ref<engine::Animation> _animation;
  engine::Ref<engine::Projector> _shadow;
  engine::Ref<engine::Node> _clawTransform;
  engine::Ref<engine::Node> _hipTransform;
  engine::Ref<engine::ParticleSystem> _groundParticles;
  engine::Ref<engine::ParticleSystem> _featherParticles;
  bool _startHunt = false;
  bool _huntingPlayer = false;
  int _killPlayer = 5;
  bool _waiting = false;
  bool _failedDive = false;
  bool _hasLeft = false;
  engine::Ref<PlayerChild> _currentTarget;
  engine::Ref<PlayerChild> _currentPrey;
  bool _firstPreyLocked = false;
  bool _preyGrabbed = false;
  engine::Ref<AudioObject> _flyingLoop;
  engine::Ref<AudioObject> _filterLoop;
  engine::Ref<AudioObject> _musicLoop;
  engine::Ref<engine::AudioHighPassFilter> _highPassFilter;
  float _shriekDelay = 0;
  bool _endFadeStarted = false;
};

}  // namespace game
