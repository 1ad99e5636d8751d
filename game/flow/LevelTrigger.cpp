/*
 * Ends a level by one of two routes that meet in TriggerLoad. Enter and exit events keep
 * _children, the list of cubs inside, and OnTriggerStay tests it while the mother is in the
 * volume. The log route ignores that list and runs LogCrash as a task over several seconds.
 * _triggered is set before either route starts and is not cleared here, so later stay events do
 * nothing.
 */
#include "game/flow/LevelTrigger.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Task.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/camera/MouseCamera.h"
#include "game/camera/Shake.h"
#include "game/flow/SaveManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

namespace {

constexpr float CRASH_SOUND_MIN = 10.0f;
constexpr float CRASH_SOUND_MAX = 60.0f;

// Used with 0 in OnCreate to hold the log still and with 1 in LogCrash to let it fall. The default
// clip's state is set too, when there is one.
void SetLogSpeed(engine::Animation& a, float speed) {
  a.SetDefaultSpeed(speed);
  if (engine::AnimationState* s = a.GetState(a.DefaultClip())) s->SetSpeed(speed);
}

// The tag alone does not tell a cub from the mother, who carries it too; the PlayerChild component
// does.
PlayerChild* CubOf(engine::Collider& other) {
  if (!other.GetNode().CompareTag("Player")) return nullptr;
  return other.GetNode().GetComponent<PlayerChild>();
}

}  // namespace

void LevelTrigger::OnCreate() {
  if (engine::Animation* a = _animation.Get()) SetLogSpeed(*a, 0.0f);
}

void LevelTrigger::OnTriggerEnter(engine::Collider& other) {
  // Duplicates are not filtered: a cub that enters twice is listed twice and needs two exits to
  // count as outside.
  if (PlayerChild* c = CubOf(other)) _children.emplace_back(c);
}

void LevelTrigger::OnTriggerExit(engine::Collider& other) {
  PlayerChild* c = CubOf(other);
  if (!c) return;
  auto it = std::find(_children.begin(), _children.end(), c);
  if (it != _children.end()) _children.erase(it);
}

bool LevelTrigger::EveryHealthyCubInside() const {
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!mother) return true;
  for (const engine::Ref<PlayerChild>& c : mother->Children()) {
    // Lost and starving cubs are not waited for. With three cubs and one starving, the other two
    // must be inside; with none healthy the mother can leave alone.
    if (!c || c->IsStarving()) continue;
    if (std::find(_children.begin(), _children.end(), c.Get()) == _children.end()) return false;
  }
  return true;
}

// Works on stay rather than enter, so the test repeats while the mother waits for a late cub.
void LevelTrigger::OnTriggerStay(engine::Collider& other) {
  if (_triggered || !other.GetNode().CompareTag("Player")) return;
  if (!other.GetNode().GetComponent<PlayerPhysics>()) return;
  if (_type == Type::LOG_CRASH) {
    _triggered = true;
    StartTask(LogCrash());
    return;
  }
  if (!EveryHealthyCubInside()) return;
  _triggered = true;
  TriggerLoad();
}

void LevelTrigger::TriggerLoad() {
  if (SaveManager* s = SaveManager::Get())
    s->FadeToLevel(_loadLevel);
  else
    engine::Log::Warning("No SaveManager in the scene; the level end does nothing.");
  // The node goes even when no SaveManager was found.
  GetWorld().Destroy(&GetNode());
}

engine::Task LevelTrigger::LogCrash() {
  PlayerPhysics* mother = PlayerPhysics::Get();
  std::vector<engine::Ref<PlayerChild>> healthy;
  if (mother) {
    mother->SetState(PlayerPhysics::PlayerState::FREEZE);
    const auto& roster = mother->Children();
    // Places go by roster index, so a starving cub leaves its place empty: with cub 1 starving,
    // cubs 0 and 2 take places 0 and 2.
    for (size_t i = 0; i < roster.size(); ++i) {
      PlayerChild* c = roster[i].Get();
      if (!c || c->IsStarving()) continue;
      healthy.emplace_back(c);
      // A cub without a place of its own stays where it is.
      engine::Node* place = i < _logKidsPos.size() ? _logKidsPos[i].Get() : nullptr;
      if (!place) continue;
      c->GetNode().SetPosition(place->Position());
      c->RayToGround();
      c->SetDirection(place->Forward());
      c->_doesDesaturate = false;
    }
    if (MouseCamera* cam = mother->Cam()) {
      if (engine::Node* p = _logCamPos.Get())
        cam->GetNode().SetPositionAndRotation(p->Position(), p->Rotation());
      cam->LockCamera();
    }
  }
  if (engine::Ref<AudioManager> am = AudioManager::Get()) {
    const engine::Vector3 at = _animation ? _animation->GetNode().Position() : GetNode().Position();
    am->PlaySound(_animationSound, at, CRASH_SOUND_MIN, CRASH_SOUND_MAX);
  }
  co_await engine::WaitSeconds(LOG_FALL_DELAY);
  // The mother may have gone during the wait, so the earlier pointer is not reused.
  mother = PlayerPhysics::Get();
  if (mother)
    if (MouseCamera* cam = mother->Cam()) cam->AddShake(Shake::ShakeType::LOG_FALL);
  // Starving cubs were not put in this list, so they are not hidden here.
  for (const engine::Ref<PlayerChild>& c : healthy)
    if (c) c->GetNode().SetActive(false);
  if (mother) mother->GetNode().SetActive(false);
  if (engine::Animation* a = _animation.Get()) SetLogSpeed(*a, 1.0f);
  for (const engine::Ref<engine::ParticleSystem>& p : _particles)
    if (p) p->Play();
  co_await engine::WaitSeconds(LOG_LOAD_DELAY);
  TriggerLoad();
}

}  // namespace game
