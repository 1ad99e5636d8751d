// The mother's clip set-up, her gait choice and turn blending after each physics step, her idles
// and look-arounds, and her voice.

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

using engine::AnimationState;
using engine::Vector3;
using WrapMode = engine::AnimationClip::WrapMode;

namespace {

// A null wrap or speed leaves that setting of the clip as it was, and a clip the model lacks is
// skipped, so every name below is optional.
void SetupClip(engine::Animation& anim, const std::string& name, const WrapMode* wrap, int layer,
               const float* speed) {
  AnimationState* s = anim.GetState(name);
  if (!s) return;
  if (wrap) s->SetWrapMode(*wrap);
  s->SetLayer(layer);
  if (speed) s->SetSpeed(*speed);
}

}  // namespace

void PlayerPhysics::SetupAnimation() {
  engine::Node* node = _graphics ? _graphics->Find("_animation") : nullptr;
  engine::Animation* anim = node ? node->GetComponent<engine::Animation>() : nullptr;
  // Stored before the null test, so without a model the reference reads as none and the methods
  // below skip their clip work.
  _animation = anim;
  if (!anim) {
    engine::Log::Error("Mother \"", GetNode().Name(),
                       "\" has no Animation at \"_graphics/_animation\"; she will not animate.");
    return;
  }
  const WrapMode loop = WrapMode::LOOP;
  const WrapMode clamp = WrapMode::CLAMP_FOREVER;
  const float still = 0.0f;
  SetupClip(*anim, "idle_01", &loop, 0, nullptr);
  SetupClip(*anim, "limp", &loop, 0, nullptr);
  // At speed zero this clip does not advance by itself, so it serves as a held pose.
  SetupClip(*anim, "apple_picked", &loop, 2, &still);
  SetupClip(*anim, "birdy_nam_nam", &loop, 0, nullptr);
  for (const char* n : {"bash", "water_shake", "knocked_down", "pick_up_apple"})
    SetupClip(*anim, n, &clamp, 0, nullptr);
  // LeapStep writes the normalized time of these clips from the leap's progress, so they must not
  // run on their own. EndAttack and AbortAttack set their speed to 1, which is why BeginAttack
  // zeroes it again.
  for (const char* n : {"kill_frog", "kill_fox"}) SetupClip(*anim, n, &clamp, 0, &still);
  for (const std::string& n : LOOK_ANIMATIONS) SetupClip(*anim, n, nullptr, 1, nullptr);
  SetupClip(*anim, "bark", nullptr, 1, nullptr);
  SetupClip(*anim, "water_shake_head", nullptr, 2, nullptr);
  SetupClip(*anim, "sneak_idle", nullptr, 0, nullptr);

  AnimationGroup::BuildGaits(anim, _walkGroup, _runGroup, _sneakGroup);
}

std::string PlayerPhysics::ChooseGaitClip(float s, bool sneaking, bool limping,
                                          const std::string& idle) {
  if (s < IDLE_LIMIT) return sneaking ? "sneak_idle" : idle;
  if (limping) return "limp";
  if (s < SNEAK_LIMIT) return "sneak_control";
  if (s >= RUN_LIMIT) return "run_control";
  return "walk_control";
}

// Full weight is reached at a sideways share of 0.25: 0.1 gives 0.4, while -0.5 gives -1.
float PlayerPhysics::TurnWeight(float localX) {
  return (localX >= 0 ? 1.0f : -1.0f) * std::min(std::fabs(localX) * 4.0f, 1.0f);
}

// Sampling the curve at the limp clip's own phase makes her speed up and slow down within each
// stride.
float PlayerPhysics::GetLimpMod() const {
  const engine::Animation* anim = _animation.Get();
  return _limpCurve.Evaluate(anim ? anim->NormalizedTime("limp") : 0.0f);
}

void PlayerPhysics::UpdateLocomotionAnimation() {
  engine::Animation* anim = _animation.Get();
  // Only the walk group is tested; BuildGaits is relied on to fill all three together.
  if (!anim || !_walkGroup) return;
  engine::Node& animNode = anim->GetNode();
  const float s = _currentMagnitude;
  float k = animNode.LossyScale().x;
  if (k == 0) k = 1;  // a flattened model still gets finite clip speeds

  // Dividing by the model's scale slows the clip for a larger body: at speed 2 the walk gets 2.6
  // at scale 1 and 1.3 at scale 2.
  _walkGroup->UpdateSpeed(s * 1.3f / k);
  _runGroup->UpdateSpeed(s * 0.25f / k);
  _sneakGroup->UpdateSpeed(s * 1.0f / k);
  if (AnimationState* limp = anim->GetState("limp")) limp->SetSpeed(GetLimpMod() * s * 1.3f / k);

  anim->CrossFade(ChooseGaitClip(s, IsSneaking(), _limping, _currentIdle), CROSS_FADE_GAIT);

  Vector3 v;
  if (engine::Rigidbody* body = _rigidbody.Get()) v = body->Velocity();
  // Normalizing first makes the turn weight depend on the direction of travel relative to the
  // model, not on how fast she moves.
  const Vector3 u = animNode.InverseTransformDirection(v.Normalized());
  const float w = TurnWeight(u.x);

  // These bands must match ChooseGaitClip, so that the active group belongs to the clip being
  // faded in; at most one is active, and none while limping.
  _runGroup->UpdateState(w, !_limping && s >= RUN_LIMIT);
  _walkGroup->UpdateState(w, !_limping && s >= SNEAK_LIMIT && s < RUN_LIMIT);
  _sneakGroup->UpdateState(w, !_limping && s >= IDLE_LIMIT && s < SNEAK_LIMIT);
}

void PlayerPhysics::ComeToRest() {
  StopSound(SoundFamily::FamilyType::SNEAK);
  PlaySound(SoundFamily::FamilyType::STOP);
  // The upper bound is exclusive, hence the +1: the result is "idle_01" to "idle_08".
  // ChooseGaitClip shows it once her speed is below IDLE_LIMIT.
  _currentIdle = "idle_0" + std::to_string(engine::Random::Range(1, IDLE_NUMBER + 1));
}

void PlayerPhysics::PlayRandomLook() {
  const int i = engine::Random::Range(0, static_cast<int>(LOOK_ANIMATIONS.size()));
  const std::string& clip = LOOK_ANIMATIONS[i];
  // The sound depends on position in LOOK_ANIMATIONS: entries from index 8 on count as looking up,
  // so reordering the list changes which sound plays.
  PlayPlayerSound(i >= 8 ? SoundType::LOOK_UP : SoundType::SNIFF);
  float length = 0;
  if (engine::Animation* anim = _animation.Get()) {
    anim->CrossFade(clip);
    if (const AnimationState* s = anim->GetState(clip)) length = s->Length();
  }
  // The delay is renewed even when the clip is missing, with a length of 0.
  RandomizeLookDelay(length);
}

void PlayerPhysics::UpdateSounds(float dt) {
  if (AllChildrenInLight()) FadeOutPlayerSound(SoundType::DARKNESS_TIMER);
  engine::Node& voice = _mouth ? *_mouth : GetNode();
  for (PlayerSoundContainer& s : _playerSounds) s.Update(dt, voice);
}

void PlayerPhysics::PlayPlayerSound(SoundType type) {
  engine::Node& voice = _mouth ? *_mouth : GetNode();
  for (PlayerSoundContainer& s : _playerSounds)
    if (s._type == type) s.PlaySound(voice);
}

void PlayerPhysics::StopPlayerSound(SoundType type) {
  for (PlayerSoundContainer& s : _playerSounds)
    if (s._type == type) s.StopSound();
}

void PlayerPhysics::FadeOutPlayerSound(SoundType type) {
  for (PlayerSoundContainer& s : _playerSounds)
    if (s._type == type) s.FadeOut(1.0f);
}

void PlayerPhysics::StopFadeOutPlayerSound(SoundType type) {
  for (PlayerSoundContainer& s : _playerSounds)
    if (s._type == type) s.StopFadeOut();
}

// Unlike the methods above, this reaches only the first container of the type. The pointer leads
// into _playerSounds and dangles if that vector reallocates.
PlayerSoundContainer* PlayerPhysics::GetPlayerSound(SoundType type) {
  for (PlayerSoundContainer& s : _playerSounds)
    if (s._type == type) return &s;
  return nullptr;
}

}  // namespace game
