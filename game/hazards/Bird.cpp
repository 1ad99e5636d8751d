/*
 * Runs a bird of prey that circles as a shadow, picks a victim, dives, lifts it away and returns,
 * and that can later hunt the mother until the closing scenes start. OnFrame runs either
 * CirclingFlight, while the shadow shows and the mother is not hunted, or the step method of the
 * current state. SetState does the one-time work of entering a state and resets _stateTimer, which
 * the step methods then advance. _shadowAlpha links the two halves: a chosen victim fades it to 0,
 * which starts the dive, and entering HUNTING lifts it just above 0 so that circling resumes.
 */
#include "game/hazards/Bird.h"

#include "engine/scene/SceneSingleton.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioHighPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using WrapMode = engine::AnimationClip::WrapMode;

const char* const Bird::HIP_PATH = "root_Bird/Bird_Hips";
const char* const Bird::CLAW_PATH =
    "Bird_Spine/Bird_LeftUpLeg/Bird_LeftLeg/Bird_LeftFoot/Bird_LeftToeBase";

// Entry i becomes the words of container i in CreditsPage, so the order here is the order on the
// page.
const char* const Bird::PAGE_TEXTS[PAGE_CONTAINERS] = {"Mobile Port", "Ansel Brightwater",
                                                       "Petra Holloway", "Ivo Marchetti"};

namespace {

// Does nothing while no camera hook is installed, so callers need no check of their own.
void FadeToWhite(float seconds) {
  if (CameraHooks::fadeToWhite) CameraHooks::fadeToWhite(seconds);
}

void FadeFromWhite(float seconds) {
  if (CameraHooks::fadeFromWhite) CameraHooks::fadeFromWhite(seconds);
}

}  // namespace

// Answers two questions in one pass: whether a cub within reach makes the bird react at all, and
// which cub it takes. The second ignores distance: with a reach of 10, a cub of size 2 at 5 and
// one of size 1 at 30, the result is the second cub. Equal sizes keep the lower index. A starving
// cub is never returned, but without preyChoice it can still trigger the reaction. Returns -1 when
// nothing counts or nobody can be taken.
int Bird::ChooseCub(const std::vector<CubView>& cubs, float reach, bool preyChoice) {
  bool counts = false;
  int best = -1;
  for (size_t i = 0; i < cubs.size(); ++i) {
    const CubView& c = cubs[i];
    if (!c.hiding && c.distance <= reach && (!preyChoice || !c.starving)) counts = true;
    if (c.hiding || c.starving) continue;
    if (best < 0 || c.size < cubs[static_cast<size_t>(best)].size) best = static_cast<int>(i);
  }
  return counts ? best : -1;
}

// The result is in degrees; SteerTowards divides it by 180 and CirclingFlight scales it for the
// shadow's shape.
float Bird::AngleBetween(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Angle(a, b);
}

void Bird::OnCreate() {
  // Only one bird may hold the singleton; a second one removes its own node.
  if (!engine::SceneSingleton<Bird>::Claim(this)) GetWorld().Destroy(&GetNode());
}

void Bird::OnStart() {
  engine::Node& node = GetNode();
  if (engine::Node* s = node.FindChild("BirdShadow"))
    _shadow = s->GetComponent<engine::Projector>();
  _featherParticles = node.GetComponentInChildren<engine::ParticleSystem>(true);
  SetFeathers(false);
  // Has to be read before UpdateShadow first runs, because that overwrites the far clip plane with
  // a scaled value.
  if (engine::Projector* shadow = _shadow.Get()) _maxShadowRange = shadow->FarClipPlane();

  _graphics = node.FindChild("_graphics");
  if (engine::Node* g = _graphics.Get()) {
    _animation = g->GetComponent<engine::Animation>();
    if (!_animation) _animation = g->GetComponentInChildren<engine::Animation>(true);
    for (const char* name : {"fall", "pick_up", "miss"}) {
      if (engine::AnimationState* s = ClipState(name)) {
        s->SetWrapMode(WrapMode::CLAMP_FOREVER);
        // Speed 0 stops these clips from advancing by themselves; DivingStep and LiftingStep set
        // their normalized time by hand.
        s->SetSpeed(0);
      }
    }
    if (engine::AnimationState* s = ClipState("fall_loop")) s->SetWrapMode(WrapMode::LOOP);
    _hipTransform = g->Find(HIP_PATH);
    if (engine::Node* hip = _hipTransform.Get()) {
      _clawTransform = hip->Find(CLAW_PATH);
      // The full size is remembered here, since OnLateFrame keeps overwriting the hip's scale with
      // _currentScale.
      _birdScale = hip->LocalScale();
    }
    SetGraphicsActive(false);
  }

  SetSpline(_startSpline.Get());
  if (_active && HasSpline()) node.SetPosition(GetPosition());
  if (engine::Rigidbody* body = node.GetComponent<engine::Rigidbody>())
    body->SetDetectCollisions(false);

  if (AudioManager* am = AudioManager::Get().Get()) {
    _flyingLoop = am->PlaySound(_flyingSound, node.Position(), 30, 85, false, true);
    if (AudioObject* loop = _flyingLoop.Get()) {
      if (engine::AudioSource* src = loop->Source()) src->SetLoop(true);
      loop->SetParent(&node);
    }
    _filterLoop = am->PlaySound(_filterSound, node.Position(), 5, 30, true, true);
    if (AudioObject* loop = _filterLoop.Get()) {
      if (engine::AudioSource* src = loop->Source()) src->SetLoop(true);
      _highPassFilter = loop->GetNode().AddComponent<engine::AudioHighPassFilter>();
    }
  }
  UpdateFilter();

  // An active bird starts with its full shadow, an inactive one with none, which leaves it idle in
  // OnFrame.
  _shadowAlpha = _active ? 1.0f : 0.0f;
  UpdateShadow();

  if (_groundParticlePrefab) {
    engine::Node* dust =
        GetWorld().Instantiate(_groundParticlePrefab, Vector3(), Quaternion::Identity(), nullptr);
    if (dust) {
      _groundParticles = dust->GetComponentInChildren<engine::ParticleSystem>(true);
      if (engine::ParticleSystem* p = _groundParticles.Get()) p->SetEmissionEnabled(false);
    }
  }
}

// Splines.

void Bird::SetSpline(engine::Node* t) {
  // Setting the same holder again keeps the built spline and the speed factor. A null holder
  // always gets past this test and leaves an empty spline, for which HasSpline is false.
  if (_currentSplineHolder && _currentSplineHolder.Get() == t) return;
  _speedMod = 1;
  _currentSplineHolder = t;
  _spline = std::make_unique<CatmullRomSpline>();
  if (!t) return;
  for (size_t i = 0; i < t->ChildCount(); ++i) _spline->Add(t->Child(i)->Position());
  _spline->Build(true, 0.05f);
}

bool Bird::HasSpline() const {
  // The length test matters because CirclingFlight and UpdateSplinePosition divide by the length.
  return _spline && _spline->IsBuilt() && _spline->GetLength() > 0;
}

Vector3 Bird::GetPosition() const {
  Vector3 p, tangent;
  if (_spline) _spline->Evaluate(_currentSplinePos, p, tangent);
  return p;
}

void Bird::ResetPosition() {
  // Nearly invisible but not 0, so OnFrame still chooses the circling flight and the shadow fades
  // in again from there.
  if (_active) _shadowAlpha = 0.001f;
  _currentSplinePos = 0;
  if (HasSpline()) GetNode().SetPosition(GetPosition());
}

// The frame.

void Bird::OnFrame() {
  // _waiting is set while WaitForCreditsScene holds the white screen; the state machine must stand
  // still during that time.
  if (MenuBase::Paused() || _waiting) return;
  const float dt = engine::Time::DeltaTime();
  if (AudioObject* loop = _flyingLoop.Get()) loop->SetVolume(_shadowAlpha);
  if (_currentState == State::ENDING) {
    UpdateSplinePosition(dt);
    return;
  }
  UpdateMusic(dt);
  // An inactive bird with no shadow has nothing to do, but a dive or lift already under way is
  // carried through to its end.
  if (!_active && _shadowAlpha == 0 && _currentState != State::DIVING &&
      _currentState != State::LIFTING) {
    // A scripted first prey wakes the bird once it is released.
    if (Animal* first = _firstPrey.Get()) {
      _active = first->_active;
      // Any value above 0 is enough to get past the idle test in the next frame and into
      // CirclingFlight.
      if (_active) _shadowAlpha = 0.01f;
    }
    return;
  }
  _shriekDelay = std::max(_shriekDelay - dt, 0.0f);
  UpdateFilter();
  // Hunting the mother skips the circling even if some shadow is left, so her dives follow the
  // states alone.
  if (_shadowAlpha > 0 && !_huntingPlayer) {
    CirclingFlight(dt);
    return;
  }
  switch (_currentState) {
    case State::DIVING:
      DivingStep(dt);
      break;
    case State::LIFTING:
      LiftingStep(dt);
      break;
    case State::RETURNING:
      ReturningStep(dt);
      break;
    default:
      break;
  }
}

void Bird::OnLateFrame() {
  engine::Node* hip = _hipTransform.Get();
  if (!hip) return;
  // The step methods only compute _currentScale; it is applied to the hip here, once per late
  // frame.
  hip->SetLocalScale(_currentScale);
  if (engine::ParticleSystem* f = _featherParticles.Get())
    f->GetNode().SetPosition(hip->Position());
}

void Bird::UpdateMusic(float dt) {
  AudioObject* music = _musicLoop.Get();
  if (!music) return;
  if (_active) {
    // The volume moves by dt, so a full fade in or out takes one second.
    music->SetVolume(Mathf::MoveTowards(music->Volume(), 1.0f, dt));
    return;
  }
  music->SetVolume(Mathf::MoveTowards(music->Volume(), 0.0f, dt));
  if (music->Volume() > 0) return;
  if (engine::AudioSource* src = music->Source()) src->Stop();
  music->_destroyAutomatically = true;
  // Dropping the reference lets a later SetActive start a new loop. Until then, waking the bird
  // again simply raises the volume of the old one.
  _musicLoop = nullptr;
}

void Bird::SteerTowards(Vector3 target, float dt, bool limited) {
  engine::Node& node = GetNode();
  const Vector3 to = target - node.Position();
  // A target at the bird's own position gives no direction to look in, so the heading stays as it
  // is.
  if (to.SqrMagnitude() < 1e-10f) return;
  const Quaternion r0 = node.Rotation();
  const Quaternion r1 = Quaternion::LookRotation(to);
  float fraction = TURN_SPEED * dt;
  if (limited) {
    const float a = AngleBetween(r0, r1);
    // The cap on the turn shrinks as the angle grows: at 90 degrees it is half of TURN_LIMIT, at
    // 180 degrees it is 0. Targets far off the heading are therefore approached in wide curves.
    fraction = Mathf::Clamp(fraction, 0.0f, TURN_LIMIT * (1.0f - a / 180.0f));
  }
  node.SetRotation(Quaternion::Slerp(r0, r1, fraction));
}

void Bird::CirclingFlight(float dt) {
  engine::Node& node = GetNode();
  // The target is chosen anew each frame and only attracts the bird; _currentPrey, set by
  // CheckForPrey, is what commits it to a dive.
  if (_shadowAlpha > 0.25f && _active) CheckForClosestChild();
  const Quaternion r0 = node.Rotation();
  bool move = true;
  // Creatures on the ground are stalked from the bird's own height: it turns toward them but
  // never pitches down into the ground, where its shadow would be lost.
  const float height = node.Position().y;
  const auto level = [height](Vector3 p) { return Vector3(p.x, height, p.z); };
  if (Animal* first = _firstPrey.Get()) {
    SteerTowards(level(first->GetNode().Position()), dt, true);
  } else if (_currentTarget && !_currentPrey) {
    SteerTowards(level(_currentTarget->GetNode().Position()), dt, true);
  } else if (HasSpline()) {
    // The guide point covers the same distance along the spline as the bird flies below. With a
    // _moveSpeed of 5, a _speedMod of 1, a dt of 0.1 and a length of 100, that is 1 unit, or 0.01
    // of the loop.
    _currentSplinePos = std::fmod(
        _currentSplinePos + _speedMod * _moveSpeed * 2.0f * dt / _spline->GetLength(), 1.0f);
    // fmod keeps the sign, so a negative _speedMod can take the position below 0: 0.005 minus 0.01
    // becomes 0.995.
    if (_currentSplinePos < 0) _currentSplinePos += 1.0f;
    // Once a cub is chosen the bird stops steering and flies straight on while its shadow fades.
    if (!_currentPrey) SteerTowards(GetPosition(), dt, false);
  } else {
    // Without a usable spline the bird holds its place.
    move = false;
  }
  // The shadow narrows while the bird turns. A turn of 1 degree in this frame aims for a ratio of
  // 0.6, and from 1.5 degrees on the floor of 0.4 applies. MoveTowards limits the change to 0.2
  // per second.
  const float k = 1.0f - 0.4f * AngleBetween(r0, node.Rotation());
  if (move)
    node.SetPosition(node.Position() + node.Forward() * (_moveSpeed * 2.0f * _speedMod * dt));
  if (engine::Projector* shadow = _shadow.Get())
    shadow->SetAspectRatio(Mathf::MoveTowards(shadow->AspectRatio(), std::max(k, 0.4f), 0.2f * dt));

  const float target = (_currentPrey || _firstPreyLocked || !_active) ? 0.0f : 1.0f;
  // A fade time of zero or less finishes the fade in a single frame.
  const float rate = _shadowFadeTime > 0 ? dt / _shadowFadeTime : 1.0f;
  _shadowAlpha = Mathf::MoveTowards(_shadowAlpha, target, rate);
  UpdateShadow();

  // The exact comparison works because MoveTowards stops on its target value. Prey is looked for
  // only under a full shadow, which gives the cubs the whole fade-in as a warning.
  if (!_firstPreyLocked && !_currentPrey && _shadowAlpha == 1.0f) {
    CheckForPrey();
    return;
  }
  if (!_currentPrey && !_firstPreyLocked) return;
  if (_shadowAlpha == 0) {
    SetState(State::DIVING);
  } else if (!_currentTarget) {
    // The cub is dropped if no target remains before the shadow is gone, and the shadow then grows
    // back while the bird is active.
    _currentPrey = nullptr;
  }
}

void Bird::UpdateShadow() {
  if (engine::Projector* shadow = _shadow.Get())
    shadow->SetFarClipPlane(Mathf::Clamp01(_shadowAlpha) * _maxShadowRange);
}

// Choices.

void Bird::LookAtLitter(Vector3 from, std::vector<CubView>& views,
                        std::vector<PlayerChild*>& cubs) const {
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!mother) return;
  for (const auto& ref : mother->Children()) {
    PlayerChild* c = ref.Get();
    if (!c) continue;
    cubs.push_back(c);
    views.push_back({c->Size(), c->Hiding(), c->IsStarving(),
                     Vector3::Distance(c->GetNode().Position(), from)});
  }
}

// Measures from the spline holder, the centre of the bird's route, and not from the bird itself.
// The bird shrieks only on the change from no target to some target, not on every frame that has
// one.
void Bird::CheckForClosestChild() {
  const bool hadNone = !_currentTarget;
  _currentTarget = nullptr;
  const Vector3 centre =
      _currentSplineHolder ? _currentSplineHolder->Position() : GetNode().Position();
  std::vector<CubView> views;
  std::vector<PlayerChild*> cubs;
  LookAtLitter(centre, views, cubs);
  const int i = ChooseCub(views, NEAR_DISTANCE, false);
  if (i < 0) return;
  _currentTarget = cubs[static_cast<size_t>(i)];
  if (hadNone) Shriek();
}

void Bird::CheckForPrey() {
  const Vector3 at = GetNode().Position();
  if (Animal* first = _firstPrey.Get()) {
    if (Vector3::Distance(first->GetNode().Position(), at) <= _radius) _firstPreyLocked = true;
    // The first prey is taken before any cub.
    return;
  }
  std::vector<CubView> views;
  std::vector<PlayerChild*> cubs;
  LookAtLitter(at, views, cubs);
  const int i = ChooseCub(views, _radius, true);
  if (i >= 0) _currentPrey = cubs[static_cast<size_t>(i)];
}

// Tells whether the dive can still succeed. A locked first prey and the mother always pass; a cub
// must exist, be out of hiding and have nothing between it and the bird. Colliders on the Ignore
// Raycast layer do not block the view.
bool Bird::CheckPrey() {
  if (_firstPrey && _firstPreyLocked) return true;
  if (_huntingPlayer) return true;
  PlayerChild* prey = _currentPrey.Get();
  if (!prey || prey->Hiding()) return false;
  const Vector3 from = _graphics ? _graphics->Position() : GetNode().Position();
  const uint32_t mask = ~(1u << engine::Layers::NameToLayer("Ignore Raycast"));
  return !engine::Physics::LineCast(from, prey->GetNode().Position(), mask);
}

void Bird::FollowPrey() {
  // Grabbed prey hangs from the claw, so following it would make the bird chase its own load.
  if (_preyGrabbed) return;
  // After a miss the bird stays over the last spot it reached. Only the mother is followed
  // further, even in a dive meant to miss her.
  if (_failedDive && !_huntingPlayer) return;
  engine::Node* target = nullptr;
  if (PlayerChild* prey = _currentPrey.Get()) {
    target = &prey->GetNode();
  } else if (_huntingPlayer) {
    if (PlayerPhysics* mother = PlayerPhysics::Get()) target = &mother->GetNode();
  } else if (Animal* first = _firstPrey.Get()) {
    target = &first->GetNode();
  }
  if (!target) return;
  // The bird moves first, because CheckPrey casts its line from where the graphics are after the
  // move.
  GetNode().SetPosition(target->Position());
  if (!CheckPrey()) _failedDive = true;
}

// States.

void Bird::SetState(State s) {
  _currentState = s;
  _stateTimer = 0;
  switch (s) {
    case State::DIVING:
      if (_huntingPlayer) {
        // Every dive at the mother comes from the direction of `_endDiveTowards`; without it
        // the bird keeps its heading.
        PlayerPhysics* mother = PlayerPhysics::Get();
        engine::Node* from = _endDiveTowards.Get();
        if (mother && from) {
          const Vector3 m = mother->GetNode().Position(), f = from->Position();
          const Vector3 d = Vector3(m.x - f.x, 0, m.z - f.z).Normalized();
          if (d != Vector3::Zero()) GetNode().SetForward(d);
        }
        if (engine::Projector* shadow = _shadow.Get()) shadow->SetFarClipPlane(0);
      }
      Play2DSound(_diveSound);
      _failedDive = false;
      SetGraphicsActive(true);
      // ClipState returns null without an animation component, so a non-null result also allows
      // the direct use of _animation.
      if (engine::AnimationState* fall = ClipState("fall")) {
        _animation->Play("fall");
        fall->SetNormalizedTime(0);
      }
      SetFeathers(true);
      // Must come after _failedDive is cleared above. Dives at the mother have a fixed outcome,
      // which is decided on entry and not by line of sight.
      if (_huntingPlayer && !WillHitPlayer()) _failedDive = true;
      break;
    case State::HUNTING:
      _currentPrey = nullptr;
      _shadowAlpha = 0.001f;
      SetFeathers(false);
      _preyGrabbed = false;
      SetGraphicsActive(false);
      break;
    case State::LIFTING: {
      // _killPlayer drops once per dive at the mother: here for a miss, or in GrabMother for a
      // hit.
      if (_failedDive) {
        if (_huntingPlayer)
          --_killPlayer;
        else
          Play2DSound(_missSound);
        _currentPrey = nullptr;
      }
      _endFadeStarted = false;
      const char* clip = _failedDive ? "miss" : "pick_up";
      if (engine::AnimationState* st = ClipState(clip)) {
        _animation->Play(clip);
        st->SetNormalizedTime(0);
      }
      PlayerPhysics* mother = PlayerPhysics::Get();
      engine::Node* hip = _hipTransform.Get();
      const Vector3 hipPos = hip ? hip->Position() : GetNode().Position();
      if (mother && Vector3::Distance(hipPos, mother->GetNode().Position()) <= 20.0f)
        if (MouseCamera* cam = mother->Cam()) cam->AddShake(Shake::ShakeType::BIRD);
      break;
    }
    case State::RETURNING:
      _preyGrabbed = false;
      SetFeathers(false);
      SetGraphicsActive(false);
      // The cub dies only now, when the lift is over and the graphics are hidden; until then it
      // was merely pinned in the claw.
      if (PlayerChild* prey = _currentPrey.Get(); prey && !_failedDive) {
        prey->Kill();
        if (!_doesReturn) {
          if (_turnOffMusic) {
            if (AudioManager* am = AudioManager::Get().Get()) am->StopMusic();
          } else if (AudioObject* music = _musicLoop.Get()) {
            // The music object fades by itself from here on, and without the reference UpdateMusic
            // no longer changes its volume.
            music->FadeOut(1.0f);
            _musicLoop = nullptr;
          }
          SetEnabled(false);
          // Makes SetActive ignore further calls; only KillPlayer brings the bird back.
          _hasLeft = true;
        }
      }
      if (Animal* first = _firstPrey.Get()) {
        GetWorld().Destroy(&first->GetNode());
        _firstPreyLocked = false;
      }
      // The last dive has been used up, so the closing sequence takes over from the state machine.
      if (_huntingPlayer && _killPlayer <= 0) StartTask(WaitForCreditsScene());
      break;
    case State::ENDING:
      EnterEnding();
      break;
  }
}

engine::AnimationState* Bird::ClipState(const char* name) const {
  engine::Animation* anim = _animation.Get();
  return anim ? anim->GetState(name) : nullptr;
}

// Turns a frame's time into a fraction of the clip: 0.02 seconds of a 2 second clip are 0.01. A
// missing or empty clip yields 1, which finishes the state in one step instead of leaving the bird
// stuck in it.
float Bird::ClipStep(const char* name, float dt) const {
  const engine::AnimationState* s = ClipState(name);
  if (!s || s->Length() <= 0) return 1.0f;
  return dt / s->Length();
}

void Bird::DivingStep(float dt) {
  FollowPrey();
  engine::AnimationState* fall = ClipState("fall");
  const float n = fall ? fall->NormalizedTime() : 1.0f;
  // The bird grows during the first half of the fall: half size at 0.25 of the clip, full size
  // from 0.5 on.
  _currentScale = _birdScale * Mathf::Clamp01(2.0f * n);
  _stateTimer = std::min(_stateTimer + ClipStep("fall", dt), 1.0f);
  if (fall) {
    _animation->Play("fall");
    fall->SetNormalizedTime(_stateTimer);
  }
  if (_stateTimer >= 1.0f) SetState(State::LIFTING);
  RayForParticles();
}

void Bird::LiftingStep(float dt) {
  const char* name = _failedDive ? "miss" : "pick_up";
  const float p = _stateTimer;
  FollowPrey();
  engine::AnimationState* clip = ClipState(name);
  // Becomes true only after the grab, when GrabMother has brought _killPlayer down to 0. The lift
  // up to that point runs at normal speed and the rest at FINAL_LIFT_RATE.
  const bool finalLift = _huntingPlayer && _killPlayer <= 0 && !_failedDive;
  _stateTimer = std::min(p + (finalLift ? FINAL_LIFT_RATE : 1.0f) * ClipStep(name, dt), 1.0f);
  if (finalLift && !_endFadeStarted) {
    // The screen starts turning white half a second before the lift ends.
    const float length = clip ? clip->Length() : 0.0f;
    if (_stateTimer * length >= length - END_FADE_TIME) {
      _endFadeStarted = true;
      FadeToWhite(END_FADE_TIME);
    }
  }
  if (clip) {
    _animation->Play(name);
    clip->SetNormalizedTime(_stateTimer);
  }
  // Compares the timer before and after this step, so the grab happens in the one frame that
  // crosses GRAB_TIME, even when a long frame jumps well past it.
  if (p < GRAB_TIME && _stateTimer >= GRAB_TIME && !_failedDive) GrabPrey();
  const float n = clip ? clip->NormalizedTime() : 1.0f;
  // The reverse of the dive: full size up to half of the clip, half size at 0.75, nothing at the
  // end.
  _currentScale = Vector3::Lerp(_birdScale, Vector3(), Mathf::Clamp01(2.0f * n - 1.0f));
  if (_stateTimer >= 1.0f) SetState(State::RETURNING);
  RayForParticles();
}

void Bird::ReturningStep(float dt) {
  const float rate = _returnTime > 0 ? dt / _returnTime : 1.0f;
  if (_huntingPlayer) {
    // Dives 1 to 4 follow at once; the fifth waits out the return time.
    const float t = _stateTimer + rate;
    // With more than one dive left the timer is held at 0, which the next line takes as the signal
    // to dive at once. With exactly one left it climbs to 1 over the return time.
    _stateTimer = _killPlayer > 1 ? std::min(t, 0.0f) : std::min(t, 1.0f);
    if ((_killPlayer >= 2 && _stateTimer == 0) || _stateTimer >= 1.0f) NextDiveAtMother();
    return;
  }
  _stateTimer = std::min(_stateTimer + rate, 1.0f);
  if (_stateTimer < 1.0f) return;
  // KillPlayer was called during a dive or lift; the hunt it asked for begins now that the bird is
  // back.
  if (_startHunt) {
    Play2DSound(_endingSound);
    NextDiveAtMother();
    return;
  }
  SetState(State::HUNTING);
}

void Bird::NextDiveAtMother() {
  // With no dives left, WaitForCreditsScene takes over and no new dive may start.
  if (_killPlayer <= 0) return;
  _huntingPlayer = true;
  _returnTime = HUNT_RETURN_TIME;
  SetState(State::DIVING);
}

bool Bird::WillHitPlayer() const {
  // _killPlayer counts the dives left, so counting down from 5 gives miss, hit, miss, hit and the
  // final grab.
  return _killPlayer == 1 || _killPlayer == 2 || _killPlayer == 4;
}

void Bird::KillPlayer() {
  // A bird that left the level after taking a cub comes back for the ending.
  if (_hasLeft) {
    _hasLeft = false;
    _active = true;
  }
  SetEnabled(true);
  if (AudioManager* am = AudioManager::Get().Get()) am->StopMusic();
  if (_currentState == State::DIVING || _currentState == State::LIFTING) {
    // The running dive keeps its own victim and outcome; ReturningStep starts the hunt and plays
    // the ending sound afterwards.
    _startHunt = true;
    return;
  }
  _currentPrey = nullptr;
  _currentTarget = nullptr;
  _huntingPlayer = true;
  _failedDive = false;
  _preyGrabbed = false;
  _returnTime = HUNT_RETURN_TIME;
  if (_currentState == State::HUNTING) SetState(State::DIVING);
  Play2DSound(_endingSound);
}

void Bird::GrabMother(PlayerPhysics& mother) {
  // The value before the decrement decides what this hit does; 1 means the last dive, in which the
  // mother is carried off.
  const int k = _killPlayer;
  --_killPlayer;
  const Vector3 back = GetNode().Forward() * -1.0f;
  if (k == 2) {
    // The second hit: the cubs near their places run to them.
    const auto& kids = mother.Children();
    for (size_t i = 0; i < kids.size(); ++i) {
      PlayerChild* cub = kids[i].Get();
      // Places are matched to cubs by index; a cub without a place, or an empty slot, is skipped.
      engine::Node* place = i < _kidPositions.size() ? _kidPositions[i].Get() : nullptr;
      if (!cub || !place) continue;
      if (Vector3::Distance(cub->GetNode().Position(), place->Position()) < KID_RUN_DISTANCE)
        cub->SetRunTo(place);
    }
    mother.HitByBird(back);
  } else if (k == 1) {
    mother.SetState(PlayerPhysics::PlayerState::PINNED);
    Carry(mother.GetNode(), {-0.035f, -0.055f, 0.045f}, {325, 275, 15});
    mother.SetDirection(back);
  } else {
    mother.HitByBird(back);
  }
}

// Holds the white screen for WHITE_HOLD seconds, requesting the fade again each frame, then hands
// the closing scenes to the mother's camera. After the loop nothing suspends any more, so the rest
// runs in one go.
engine::Task Bird::WaitForCreditsScene() {
  _waiting = true;
  float timer = 0;
  for (;;) {
    timer += engine::Time::DeltaTime();
    FadeToWhite(END_FADE_TIME);
    co_await engine::NextFrame();
    if (timer >= WHITE_HOLD) break;
  }
  FadeFromWhite(END_FADE_BACK_TIME);
  SetGraphicsActive(false);
  _waiting = false;
  SetEnabled(false);
  // Both calls only read _scenes and return new objects, so the old list is intact until the
  // assignment.
  _scenes = ClosingScenes(_scenes, CreditsPage(_scenes));
  PlayerPhysics* mother = PlayerPhysics::Get();
  MouseCamera* cam = mother ? mother->Cam() : nullptr;
  if (!cam) {
    engine::Log::Warning("Bird: no camera to play the closing scenes.");
    co_return;
  }
  for (const CameraScene& scene : _scenes) cam->AddScene(std::make_shared<CameraScene>(scene));
}

std::vector<CameraScene> Bird::ClosingScenes(const std::vector<CameraScene>& scenes,
                                             const CameraScene& page) {
  // With fewer scenes than SCENES_BEFORE_PAGE the page goes to the end, and an empty list gives
  // just the page.
  const size_t head = std::min(SCENES_BEFORE_PAGE, scenes.size());
  std::vector<CameraScene> out(scenes.begin(), scenes.begin() + static_cast<std::ptrdiff_t>(head));
  out.push_back(page);
  out.insert(out.end(), scenes.begin() + static_cast<std::ptrdiff_t>(head), scenes.end());
  return out;
}

CameraScene Bird::CreditsPage(const std::vector<CameraScene>& scenes) {
  CameraScene page;
  page._listCredits = true;
  page._time = 5;
  // The third scene serves as the model for font, backgrounds and word colours. With fewer than
  // three scenes, or too few containers in it, the defaults stay.
  const CameraScene* model = scenes.size() > 2 ? &scenes[2] : nullptr;
  if (model) page._font = model->_font;
  for (size_t i = 0; i < PAGE_CONTAINERS; ++i) {
    CreditsContainer c;
    if (model && i < model->_containers.size()) {
      c._bg = model->_containers[i]._bg;
      c._wordColors = model->_containers[i]._wordColors;
    }
    c._words = PAGE_TEXTS[i];
    page._containers.push_back(std::move(c));
  }
  return page;
}

void Bird::EnterEnding() {
  SetEnabled(true);
  engine::Node& node = GetNode();
  node.SetLocalScale(node.LocalScale() * 2.0f);
  if (PlayerPhysics* mother = PlayerPhysics::Get()) {
    engine::Node& m = mother->GetNode();
    // These values are relative to her parent, which is the claw once Carry has attached her.
    m.SetLocalPosition({-0.01f, -0.12f, 0.05f});
    Vector3 d;
    if (_spline && _spline->Points().size() >= 2)
      d = (_spline->Points().back() - _spline->Points().front()).Normalized();
    mother->SetDirection(d * -1.0f);
    m.SetLocalScale({0.2f, 0.2f, 0.2f});
  }
  SetGraphicsActive(true);
  _currentScale = _birdScale;
  _currentSplinePos = 0;
  SetSpline(_endingSpline.Get());
  // A step of 0 puts the bird at the start of the ending spline at once, without waiting for the
  // next frame.
  UpdateSplinePosition(0);
  if (ClipState("fall_loop")) _animation->Play("fall_loop");
}

void Bird::UpdateSplinePosition(float dt) {
  if (!HasSpline()) return;
  // Dividing by the length makes ENDING_SPEED a distance per second: at speed 10 on a spline of
  // 200, one second covers 0.05 of it.
  _currentSplinePos = std::fmod(_currentSplinePos + dt / _spline->GetLength() * ENDING_SPEED, 1.0f);
  Vector3 p, tangent;
  _spline->Evaluate(_currentSplinePos, p, tangent);
  engine::Node& node = GetNode();
  node.SetPosition(p);
  // The bird's forward axis points against the direction of travel here, and a near-zero tangent
  // leaves the heading unchanged.
  if (tangent.SqrMagnitude() > 1e-10f) node.SetForward(tangent * -1.0f);
}

void Bird::Dive() {
  SetState(State::DIVING);
  // Has to follow SetState, which clears the flag on entering DIVING. The dive is thus a miss from
  // the start.
  _failedDive = true;
  _shadowAlpha = 0;
  Shriek();
}

// The local position and angles are set after the parent, so they place the node relative to the
// claw. Without a claw the bird's own node carries it.
void Bird::Carry(engine::Node& node, Vector3 localPos, Vector3 localEuler) {
  engine::Node* claw = _clawTransform ? _clawTransform.Get() : &GetNode();
  node.SetParent(claw, false);
  node.SetLocalPosition(localPos);
  node.SetLocalEulerAngles(localEuler);
}

// Attaches the victim to the claw and plays its sounds. The first prey comes before the mother,
// and she comes before a cub.
void Bird::GrabPrey() {
  // Once per dive, and never on a miss (the clip's event and the frame rule both call this).
  if (_preyGrabbed || _failedDive) return;
  PlayerChild* prey = _currentPrey.Get();
  Animal* first = _firstPrey.Get();
  if (!prey && !first && !_huntingPlayer) return;
  _preyGrabbed = true;
  const Vector3 back = GetNode().Forward() * -1.0f;
  if (first) {
    engine::Node& n = first->GetNode();
    // Physics must no longer move the carried animal or collide with it, so its body and collider
    // are removed.
    if (engine::Rigidbody* body = n.GetComponent<engine::Rigidbody>()) GetWorld().Destroy(body);
    if (engine::Collider* col = n.GetComponent<engine::Collider>()) GetWorld().Destroy(col);
    first->SetEnabled(false);
    Carry(n, {-0.0375f, -0.025f, 0.02f}, {25, 25, 320});
    first->SetDirection(back);
    Play2DSound(_hitSound);
  } else if (_huntingPlayer) {
    if (PlayerPhysics* mother = PlayerPhysics::Get()) GrabMother(*mother);
  } else {
    Play2DSound(_catchSound);
    Play2DSound(_deathAmbianceSound);
    prey->SetState(PlayerChild::ChildState::PINNED);
    Carry(prey->GetNode(), {-0.035f, -0.055f, 0.045f}, {325, 275, 15});
    prey->SetDirection(back);
  }
}

void Bird::SetActive(bool a, bool state, bool m) {
  if (_hasLeft) return;
  _active = a;
  if (a && state) {
    SetState(State::HUNTING);
    // Lifts the shadow just above 0 so that the circling flight begins and fades it in.
    _shadowAlpha = 0.01f;
  }
  if (!a && _turnOffMusic) {
    if (AudioManager* am = AudioManager::Get().Get()) am->StopMusic();
    return;
  }
  if (a && m && !_turnOffMusic && _altMusic && !_musicLoop) {
    AudioManager* am = AudioManager::Get().Get();
    if (!am) return;
    _musicLoop = am->PlaySound(_altMusic, Vector3(), 0, 0, false, false);
    if (AudioObject* music = _musicLoop.Get()) {
      music->SetMusic();
      if (engine::AudioSource* src = music->Source()) {
        src->SetLoop(true);
        // Music is heard everywhere: a positional source with no range would be silent.
        src->SetSpatial(false);
      }
    }
  }
}

// Effects and sounds.

void Bird::RayForParticles() {
  // Keeps the dust on the ground below the hip while something lies within 20 units under it, and
  // switches the emission off otherwise.
  engine::ParticleSystem* dust = _groundParticles.Get();
  if (!dust) return;
  const Vector3 from = _hipTransform ? _hipTransform->Position() : GetNode().Position();
  engine::RaycastHit hit;
  if (engine::Physics::LineCast(from, from - Vector3(0, 20, 0), hit, ZiraMovement::RAY_MASKS)) {
    dust->SetEmissionEnabled(true);
    dust->GetNode().SetPosition(hit.point);
  } else {
    dust->SetEmissionEnabled(false);
  }
}

void Bird::Shriek() {
  if (_shriekDelay > 0 || _shriekSounds.empty()) return;
  // Relies on the integer Range leaving out its upper bound, since the result is used directly as
  // an index.
  const Clip& clip = _shriekSounds[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(_shriekSounds.size())))];
  if (!clip) return;
  // OnFrame counts this down, so shrieks do not overlap.
  _shriekDelay = clip->Length();
  PlaySound(clip);
}

AudioObject* Bird::PlaySound(const Clip& clip) {
  AudioManager* am = AudioManager::Get().Get();
  if (!am || !clip) return nullptr;
  // The sound is attached to the hip and moves with the bird, unlike those from Play2DSound, which
  // are not attached to it.
  engine::Node* hip = _hipTransform ? _hipTransform.Get() : &GetNode();
  AudioObject* ao = am->PlaySound(clip, hip->Position(), 20, 150, true, true).Get();
  if (ao) ao->SetParent(hip);
  return ao;
}

AudioObject* Bird::Play2DSound(const Clip& clip) {
  AudioManager* am = AudioManager::Get().Get();
  if (!am || !clip) return nullptr;
  return am->PlaySound(clip, GetNode().Position(), 5, 30, true, true).Get();
}

void Bird::SetGraphicsActive(bool a) {
  if (engine::Node* g = _graphics.Get()) g->SetActive(a);
}

void Bird::SetFeathers(bool on) {
  if (engine::ParticleSystem* f = _featherParticles.Get()) f->SetEmissionEnabled(on);
}

void Bird::UpdateFilter() {
  AudioObject* loop = _filterLoop.Get();
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!loop || !mother) return;
  const Vector3 from = _hipTransform ? _hipTransform->Position() : GetNode().Position();
  const float d = Vector3::Distance(from, mother->GetNode().Position());
  if (d >= 80.0f) {
    loop->SetVolume(0);
    return;
  }
  loop->SetVolume(1);
  // The closer the bird, the lower the cutoff and the fuller the sound: 10 Hz at distance 0, 11005
  // Hz at 40, close to 22000 Hz just before 80, where the loop goes silent.
  if (engine::AudioHighPassFilter* f = _highPassFilter.Get())
    f->SetCutoffFrequency(std::min(d / 80.0f, 1.0f) * 21990.0f + 10.0f);
}

}  // namespace game
