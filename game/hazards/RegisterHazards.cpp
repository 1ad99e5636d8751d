/*
 * Hands the hazards' component types and their content fields to the type registry, and fills the
 * camera code's hooks with functions that act on the mother, her cubs and the bird. The hooks hold
 * no state of their own: each looks up the current mother when it is called, so they can be
 * installed before a scene has one. A hook that finds no mother or no such cub leaves the cubs
 * alone. The field names passed as strings are the keys the content is bound by, so renaming one
 * cuts it off from existing content.
 */
#include "game/hazards/RegisterHazards.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeRegistry.h"
#include "game/camera/CameraHooks.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdAnimationCallbackRelay.h"
#include "game/hazards/BirdTrigger.h"
#include "game/hazards/Fire.h"
#include "game/hazards/FireArea.h"
#include "game/hazards/FireTrigger.h"

namespace game {

void Bird::Register(engine::TypeRegistry& r) {
  using S = State;
  r.AddEnum<S>("BirdState", {{"HUNTING", S::HUNTING},
                             {"DIVING", S::DIVING},
                             {"LIFTING", S::LIFTING},
                             {"RETURNING", S::RETURNING},
                             {"ENDING", S::ENDING}});
  r.AddComponent<Bird, engine::Component>("Bird")
      .Field("_doesReturn", &Bird::_doesReturn)
      .Field("_turnOffMusic", &Bird::_turnOffMusic)
      .Field("_radius", &Bird::_radius)
      .Field("_moveSpeed", &Bird::_moveSpeed)
      .Field("_shadowFadeTime", &Bird::_shadowFadeTime)
      .Field("_returnTime", &Bird::_returnTime)
      .Field("_groundParticlePrefab", &Bird::_groundParticlePrefab)
      .Field("_startSpline", &Bird::_startSpline)
      .Field("_endingSpline", &Bird::_endingSpline)
      .Field("_endDiveTowards", &Bird::_endDiveTowards)
      .Field("_firstPrey", &Bird::_firstPrey)
      .Field("_flyingSound", &Bird::_flyingSound)
      .Field("_diveSound", &Bird::_diveSound)
      .Field("_catchSound", &Bird::_catchSound)
      .Field("_hitSound", &Bird::_hitSound)
      .Field("_endingSound", &Bird::_endingSound)
      .Field("_missSound", &Bird::_missSound)
      .Field("_deathAmbianceSound", &Bird::_deathAmbianceSound)
      .Field("_filterSound", &Bird::_filterSound)
      .Field("_altMusic", &Bird::_altMusic)
      .Field("_shriekSounds", &Bird::_shriekSounds)
      .Field("_active", &Bird::_active)
      .Field("_kidPositions", &Bird::_kidPositions)
      .Field("_scenes", &Bird::_scenes);
}

namespace {

// Turns a scene's cub index into a live cub. The result is null without a mother, for an index
// outside the roster, or when the reference no longer resolves, so callers must check it. With two
// cubs, 0 and 1 are valid and 2 gives null.
PlayerChild* Cub(int i) {
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!mother || i < 0 || static_cast<size_t>(i) >= mother->Children().size()) return nullptr;
  return mother->Children()[static_cast<size_t>(i)].Get();
}

// The closing camera scenes place the cubs, send them along their paths and, in the last scene,
// hand the mother to the bird's ending flight.
void FillSceneHooks() {
  CameraHooks::cubCount = [] {
    PlayerPhysics* mother = PlayerPhysics::Get();
    return mother ? static_cast<int>(mother->Children().size()) : 0;
  };
  CameraHooks::placeCub = [](int i, const engine::Node& at) {
    PlayerChild* cub = Cub(i);
    if (!cub) return;
    cub->GetNode().SetPositionAndRotation(at.Position(), at.Rotation());
    // The ground ray comes after the move, so it starts from the new place. Clearing the run
    // target and freezing then drop any path from an earlier scene, and the cub waits for sendCub.
    cub->RayToGround();
    cub->ClearRunTo();
    cub->SetState(PlayerChild::ChildState::FREEZE);
  };
  CameraHooks::sendCub = [](int i, const engine::Node* from, const engine::Node& to, float speed) {
    PlayerChild* cub = Cub(i);
    if (!cub) return;
    // The start point serves just to work out the heading; the cub itself is not moved there.
    const engine::Vector3 start = from ? from->Position() : cub->GetNode().Position();
    const engine::Vector3 d = to.Position() - start;
    // A start and target closer than about 0.00001 units give no usable heading, so the cub keeps
    // the one it had.
    if (d.SqrMagnitude() > 1e-10f) cub->SetDirection(d.Normalized());
    cub->SetRunTo(const_cast<engine::Node*>(&to));
    cub->SetState(PlayerChild::ChildState::NORMAL);
    cub->SetCanRun(false);
    cub->SetMovementMod(speed);
  };
  CameraHooks::endGame = [] {
    // The bird enters its ending even when there is no mother; what follows concerns her cubs
    // alone.
    if (Bird* bird = Bird::Get()) bird->SetState(Bird::State::ENDING);
    PlayerPhysics* mother = PlayerPhysics::Get();
    if (!mother) return;
    // The loop walks a copy, so a roster that changes while cubs are being switched off cannot
    // upset it.
    const std::vector<engine::Ref<PlayerChild>> cubs = mother->Children();
    for (const auto& ref : cubs) {
      if (PlayerChild* cub = ref.Get()) {
        cub->GetNode().SetActive(false);
        cub->SetEnabled(false);
      }
    }
  };
}

}  // namespace

void RegisterHazardTypes(engine::TypeRegistry& r) {
  Bird::Register(r);
  FillSceneHooks();
  BirdTrigger::Register(r);
  BirdAnimationCallbackRelay::Register(r);
  BirdSplineDebug::Register(r);
  Fire::Register(r);
  FireArea::Register(r);
  FireTrigger::Register(r);
}

}  // namespace game
