/*
 * Turns touches into the mother's movement and runs her states. The physics step probes cover,
 * tracks her nearest navigation node, builds a force relative to the camera, hands it to
 * Movement() and ends the states that last as long as a clip. The frame step handles sounds, taps,
 * carrying, leaping and the fur colour. Both branch on _playerState, which SetState() changes
 * together with the effects of entering a state, and _currentMagnitude carries the speed from one
 * physics step to the next.
 */
#include "game/gameplay/PlayerPhysics.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/CoverLine.h"
#include "game/gameplay/CreatureEffects.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/MainCamera.h"
#include "game/gameplay/PlayerChild.h"
#include "game/ui/MenuBase.h"
#include "game/world/NavManager.h"

namespace game {

using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

const char* const PlayerPhysics::HEAD_PATH =
    "_graphics/_animation/badger_Root/badger_Hips/badger_Spine/badger_Spine1/badger_Spine2/"
    "badger_Neck/badger_Head";
const char* const PlayerPhysics::MOUTH_PATH =
    "_graphics/_animation/badger_Root/badger_Hips/badger_Spine/badger_Spine1/badger_Spine2/"
    "badger_Neck/badger_Head/badger_Jaw/_mouth";
// Looked up from _graphics, whereas the two paths above start at the mother's own node.
const char* const PlayerPhysics::RENDERER_PATH = "_animation/badger_Root/badger";

namespace {

void LogMissing(const engine::Node& node, const char* what) {
  engine::Log::Error("Mother \"", node.Name(), "\" has no ", what, "; that part of her is off.");
}

}  // namespace

// Without an animation the clip counts as finished, so the states that wait for 0.99 end at once
// instead of holding her for good.
float PlayerPhysics::ClipTime(const engine::Animation* anim, const char* clip) {
  return anim ? anim->NormalizedTime(clip) : 1.0f;
}

void PlayerPhysics::OnCreate() {
  ZiraMovement::OnCreate();
  // When the claim is refused, this node is destroyed and the method returns before it can become
  // the camera's subject.
  if (!engine::SceneSingleton<PlayerPhysics>::Claim(this)) {
    GetWorld().Destroy(&GetNode());
    return;
  }
  CameraSubject::MakeCurrent(this);
  _headTransform = GetNode().Find(HEAD_PATH);
}

void PlayerPhysics::OnStart() {
  ZiraMovement::OnStart();
  engine::Node& node = GetNode();
  _mouth = node.Find(MOUTH_PATH);
  if (!_mouth) LogMissing(node, "mouth bone");

  _material = RendererMaterial(_graphics ? _graphics->Find(RENDERER_PATH) : nullptr);
  // A missing part is only logged and the start goes on, so later uses of _material and _camera
  // test for null.
  if (!_material) LogMissing(node, "fur renderer");

  if (engine::Node* main = MainCameraNode()) _camera = main->GetComponent<MouseCamera>();
  if (!_camera) LogMissing(node, "MouseCamera on the main camera");

  _lastVelocity = _direction;
  SetupAnimation();
  RandomizeLookDelay(0);
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetMass(2);

  engine::Node* collision = node.Find("_collision");
  _kinematicCollider = collision ? collision->GetComponent<engine::Collider>() : nullptr;
  // Her main collider must not push against her own kinematic one or against the cubs crowding
  // round her. The loop covers the cubs that are in _children at this moment.
  if (engine::Collider* own = _collider.Get()) {
    if (engine::Collider* k = _kinematicCollider.Get()) engine::Physics::IgnoreCollision(own, k);
    for (const auto& child : _children)
      if (child)
        if (auto* c = child->GetNode().GetComponent<engine::Collider>())
          engine::Physics::IgnoreCollision(own, c);
  }

  for (PlayerSoundContainer& s : _playerSounds) {
    s.Setup();
    // The grass sound has no end of its own; ProbeCover() stops it when she leaves cover or comes
    // to rest.
    if (s._type == SoundType::TALL_GRASS) s.SetLooping(true);
  }
  _fingerId = -1;
}

// Drops the height so that the camera's tilt does not weaken the push, then on the ground removes
// the part along the normal so that the axis follows the slope.
Vector3 PlayerPhysics::CameraAxis(Vector3 axis) const {
  Vector3 a = Vector3(axis.x, 0, axis.z).Normalized();
  if (OnGround()) a = (a - Vector3::Project(a, _groundNormal)).Normalized();
  return a;
}

void PlayerPhysics::ProbeCover() {
  const Vector3 p = GetNode().Position();
  engine::RaycastHit hit;
  _hiding = CoverLine::Cast(p, hit, RAY_FOR_HIDING);
  if (_hiding) {
    _tallGrass = hit.collider && hit.collider->GetNode().Layer() == SLOW_MASK;
    // This is the speed after the previous physics step, as Movement() has not run yet.
    if (_currentMagnitude > IDLE_LIMIT)
      PlayPlayerSound(SoundType::TALL_GRASS);
    else
      StopPlayerSound(SoundType::TALL_GRASS);
  } else {
    _tallGrass = false;
    StopPlayerSound(SoundType::TALL_GRASS);
  }
  _safe = CoverLine::Blocked(p, RAY_FOR_SAFETY);
  // Limping comes before grass and the two do not multiply: a limping mother gets 0.3 in tall
  // grass as well.
  _movementMod = _limping ? 0.3f : (_tallGrass ? TALL_GRASS_MOD : 1.0f);
}

void PlayerPhysics::OnPhysicsStep() {
  if (MenuBase::Paused()) return;
  const float dt = Time::DeltaTime();
  engine::Animation* anim = _animation.Get();

  if (_playerState == PlayerState::PINNED && anim) anim->CrossFade("birdy_nam_nam");

  ProbeCover();

  if (NavManager* nav = NavManager::Get().Get()) {
    NavNode* n = nav->GetClosestNode(GetNode().Position(), true);
    if (n != _currentNode.Get()) {
      // Stored before the paths are renewed, because a cub's RecalculatePath() may take
      // CurrentNode() as its goal. Comparing first limits the path search to steps on which the
      // nearest node changes.
      _currentNode = n;
      RecalculatePaths();
    }
  }

  // During a leap neither touches nor Movement() are processed here; LeapStep() runs from
  // OnFrame() instead.
  if (_playerState == PlayerState::ATTACKING) return;

  if (_playerState != PlayerState::BASHING && IsSprinting()) CheckForTree();

  // World axes stand in when there is no main camera, so steering still works.
  Vector3 forward = Vector3::Forward();
  Vector3 right = Vector3::Right();
  if (engine::Node* main = MainCameraNode()) {
    forward = main->Forward();
    right = main->Right();
  }
  forward = CameraAxis(forward);
  right = CameraAxis(right);

  const float width = static_cast<float>(MainCameraPixelWidth());
  // Touches are processed in each state that gets this far, though only NORMAL turns them into
  // input below. In the other states the force is zero and Movement() still runs.
  const Gesture gesture = ProcessTouches(engine::Input::Touches(), Time::FixedTimeDouble(), width,
                                         static_cast<float>(engine::Input::ScreenHeight()));

  Vector2 input;
  if (_playerState == PlayerState::NORMAL) {
    // Only the direction of the drag counts, not its length: an offset of (30, 40) gives (0.6,
    // 0.8), which is 0.8 forward and 0.6 to the right.
    input = (_fingerCurrentPosition - _fingerStartPosition).Normalized();
    if (input.Magnitude() > 1.0f) input = input.Normalized();
  }
  const Vector3 force = forward * input.y + right * input.x;

  ChangeMovement(ChooseMovementType(gesture, _canSprint, _limping, _nightLevel, NightRunAllowed(),
                                    NightRun()));
  _turnSpeed = ChooseTurnSpeed(_currentMagnitude, _limping);

  Movement(force, dt);

  // Compares the old speed with the new one, so ComeToRest() runs once, on the step where she
  // drops below IDLE_LIMIT. Updating _currentMagnitude first would make the test fail every time.
  if (_currentMagnitude >= IDLE_LIMIT && _velocity.Magnitude() < IDLE_LIMIT) ComeToRest();
  _currentMagnitude = _velocity.Magnitude();

  if ((_playerState == PlayerState::BASHING && ClipTime(anim, "bash") >= 0.99f) ||
      (_playerState == PlayerState::HIT && ClipTime(anim, "water_shake") >= 0.99f) ||
      (_playerState == PlayerState::KNOCKED && ClipTime(anim, "knocked_down") >= 0.99f))
    SetState(PlayerState::NORMAL);

  // Checked after the clips, so a state that has just ended goes on to the locomotion animation in
  // the same step.
  if (_playerState == PlayerState::HIT || _playerState == PlayerState::KNOCKED) {
    if (engine::Rigidbody* body = _rigidbody.Get())
      body->SetConstraints(engine::Rigidbody::FREEZE_ROTATION);
    return;
  }
  if (_playerState != PlayerState::NORMAL) return;
  UpdateLocomotionAnimation();
}

// Sounds play only on a change, and one change can play two: going from sprinting to sneaking
// gives both SNEAK_START and SPRINT_END.
void PlayerPhysics::ChangeMovement(MovementType mt) {
  if (mt != _moveType) {
    if (mt == MovementType::SNEAKING) PlayPlayerSound(SoundType::SNEAK_START);
    if (_moveType == MovementType::SPRINTING)
      PlayPlayerSound(SoundType::SPRINT_END);
    else if (_moveType == MovementType::SNEAKING)
      PlayPlayerSound(SoundType::SNEAK_END);
  }
  _moveType = mt;
}

void PlayerPhysics::OnFrame() {
  if (MenuBase::Paused()) return;
  ZiraMovement::OnFrame();
  const float dt = Time::DeltaTime();
  UpdateSounds(dt);
  _fedSoundTimer = std::max(_fedSoundTimer - dt, 0.0f);

  const Vector3 p = GetNode().Position();
  // The fourth component is the inverse of three radii: a radius of 0.5 gives about 0.67. EPSILON
  // keeps a radius of 0 from dividing by zero.
  SetGlobalShaderVector("_PlayerPosition",
                        engine::Vector4(p, 1.0f / (3.0f * GetRadius() + engine::Mathf::EPSILON)));

  switch (_playerState) {
    case PlayerState::NORMAL:
      if (!IsSprinting()) _randomLookTimer -= dt;
      if (_randomLookTimer <= 0) PlayRandomLook();
      if (_bTapped) HandleTap();
      break;
    case PlayerState::BITING:
      // When CarryStep() returns false the frame ends here, so the tap flag and the fur colour are
      // left as they are.
      if (!CarryStep()) return;
      break;
    case PlayerState::ATTACKING:
      LeapStep();
      break;
    default:
      break;
  }
  // Cleared in the other states too, so a tap made during a bash, for example, does not take
  // effect once she is back to NORMAL.
  _bTapped = false;
  UpdateWetFur();
}

// One tap does one thing: it drops held food, or else tries an animal, then food, then a bark.
// Each later try requires that the state is still NORMAL, since an earlier one may have changed
// it.
void PlayerPhysics::HandleTap() {
  if (_currentFood) {
    DropFood();
    return;
  }
  CheckForAnimal();
  if (_playerState == PlayerState::NORMAL) CheckForFood();
  engine::Animation* anim = _animation.Get();
  if (_playerState == PlayerState::NORMAL && !(anim && anim->IsPlaying("bark"))) {
    PlayPlayerSound(ChildFar() ? SoundType::MOUSE_CALL : SoundType::MOUSE_PRESS);
    if (anim) anim->CrossFade("bark");
    for (const auto& child : _children)
      if (child) child->Bark();
  }
}

// Wets quickly and dries slowly: at t = 0.025 the colour is halfway to wet, at 0.05 fully wet, and
// at 0.5 halfway back to white.
engine::Color PlayerPhysics::WetFurColor(bool playing, float t, const engine::Color& wet) {
  const engine::Color white = engine::Color::White();
  if (!playing) return white;
  if (t <= 0.05f) return engine::Color::Lerp(white, wet, engine::Mathf::Clamp01(t / 0.05f));
  return engine::Color::Lerp(wet, white, engine::Mathf::Clamp01(t));
}

void PlayerPhysics::UpdateWetFur() {
  engine::Animation* anim = _animation.Get();
  bool playing = false;
  float t = 0;
  if (anim && anim->IsPlaying("water_shake")) {
    playing = true;
    t = anim->NormalizedTime("water_shake");
  } else if (anim && anim->IsPlaying("water_shake_head")) {
    playing = true;
    t = anim->NormalizedTime("water_shake_head");
  }
  if (_material) _material->SetMainColor(WetFurColor(playing, t, _wetColor));
}

void PlayerPhysics::SetState(PlayerState ps) {
  _playerState = ps;
  engine::Animation* anim = _animation.Get();
  switch (ps) {
    case PlayerState::BASHING:
      if (anim) anim->CrossFade("bash", CROSS_FADE_STATE);
      // The lunge follows her current motion, so the velocity has to be read when the state is
      // entered.
      Push(_velocity.Normalized() * 2.0f);
      break;
    case PlayerState::HIT:
      if (anim) anim->CrossFade("water_shake", CROSS_FADE_STATE);
      break;
    case PlayerState::FREEZE:
      if (anim) anim->Play(_currentIdle);
      break;
    case PlayerState::PINNED:
      if (MouseCamera* cam = _camera.Get()) cam->SetFollowOverride(&GetNode());
      BecomeCarried(anim);
      break;
    default:
      break;
  }
}

// The camera shakes in either case. If TakeWave() returns true she keeps her state and only the
// sound plays; otherwise she enters HIT until the water_shake clip is nearly over.
void PlayerPhysics::HitByWave(Vector3 v) {
  if (MouseCamera* cam = _camera.Get()) cam->AddShake(Shake::ShakeType::WAVE);
  if (TakeWave(*this, _waveEffect, v, _safe, _animation.Get()))
    PlayPlayerSound(SoundType::SHAKE);
  else
    SetState(PlayerState::HIT);
}

// The first hit takes away sprinting; a hit while she cannot sprint makes her limp, which
// ProbeCover() turns into a modifier of 0.3.
void PlayerPhysics::HitByBird(Vector3 v) {
  if (_canSprint)
    _canSprint = false;
  else
    _limping = true;
  if (engine::Animation* anim = _animation.Get()) anim->CrossFade("knocked_down", CROSS_FADE_STATE);
  SetState(PlayerState::KNOCKED);
  Push(v * 15.0f);
}

void PlayerPhysics::SetBurning(Vector3 dir, bool burn) {
  if (_playerState == PlayerState::PINNED) return;
  // The base class is told about the end of burning as well; the sound and the flames belong only
  // to its start.
  ZiraMovement::SetBurning(dir, burn);
  if (!burn) return;
  PlayPlayerSound(SoundType::BURN);
  AttachFlames(_fireEffect, GetNode());
}

}  // namespace game
