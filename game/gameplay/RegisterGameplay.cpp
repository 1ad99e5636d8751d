/*
 * Tells the type registry about the gameplay components, their fields and the enums they use.
 * RegisterGameplayTypes is the entry point: it calls each type's own Register, and hands the
 * sounds and the prey to their own functions. The Register bodies of ZiraMovement and
 * PlayerPhysics live here, apart from the code that runs them.
 */
#include "game/gameplay/RegisterGameplay.h"

#include "engine/render/Material.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/BadgerAnimationCallbackRelay.h"
#include "game/gameplay/CameraParticles.h"
#include "game/gameplay/CubTriggers.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/FoodTrigger.h"
#include "game/gameplay/GroundTheme.h"
#include "game/gameplay/HomeTrigger.h"
#include "game/gameplay/MusicTrigger.h"
#include "game/gameplay/ParticleDestroyer.h"
#include "game/gameplay/ParticleTrigger.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerLight.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/PortalTrigger.h"
#include "game/gameplay/PushTrigger.h"
#include "game/gameplay/RegisterPrey.h"
#include "game/gameplay/SafeTrigger.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/gameplay/sounds/RegisterSounds.h"

namespace game {

void ZiraMovement::Register(engine::TypeRegistry& r) {
  using MT = MovementType;
  // The names are listed by hand, so a new movement type must be added here before the registry
  // can know it.
  r.AddEnum<MT>(
      "MovementType",
      {{"WALKING", MT::WALKING}, {"SPRINTING", MT::SPRINTING}, {"SNEAKING", MT::SNEAKING}});
  r.AddComponent<ZiraMovement, engine::Component>("ZiraMovement")
      .Field("_moveType", &ZiraMovement::_moveType)
      .Field("_soundFamilies", &ZiraMovement::_soundFamilies)
      .Field("_pitch", &ZiraMovement::_pitch)
      .Field("_volume", &ZiraMovement::_volume)
      .Field("_feetTransforms", &ZiraMovement::_feetTransforms)
      .Field("_footstepsActive", &ZiraMovement::_footstepsActive);
}

// Lists only what PlayerPhysics adds; the movement and footstep fields belong to ZiraMovement,
// named as its base. Running state such as the roster, the food point and the death count is left
// out.
void PlayerPhysics::Register(engine::TypeRegistry& r) {
  using PS = PlayerState;
  r.AddEnum<PS>("PlayerState", {{"NORMAL", PS::NORMAL},
                                {"ATTACKING", PS::ATTACKING},
                                {"BITING", PS::BITING},
                                {"BASHING", PS::BASHING},
                                {"HIT", PS::HIT},
                                {"KNOCKED", PS::KNOCKED},
                                {"FREEZE", PS::FREEZE},
                                {"PINNED", PS::PINNED}});
  r.AddComponent<PlayerPhysics, ZiraMovement>("PlayerPhysics")
      .Field("_waveEffect", &PlayerPhysics::_waveEffect)
      .Field("_fireEffect", &PlayerPhysics::_fireEffect)
      .Field("_bashEffect", &PlayerPhysics::_bashEffect)
      .Field("_wetColor", &PlayerPhysics::_wetColor)
      .Field("_nightLevel", &PlayerPhysics::_nightLevel)
      .Field("_limpCurve", &PlayerPhysics::_limpCurve)
      .Field("_playerSounds", &PlayerPhysics::_playerSounds)
      .Field("_childMaterials", &PlayerPhysics::_childMaterials)
      .Field("_deactivateOnDeaths", &PlayerPhysics::_deactivateOnDeaths);
}

// A new gameplay component needs a line here, or this pass leaves it out of the registry.
void RegisterGameplayTypes(engine::TypeRegistry& r) {
  RegisterSoundTypes(r);
  // The base goes in before PlayerPhysics, which names it as its parent; keep this order.
  ZiraMovement::Register(r);
  PlayerPhysics::Register(r);
  PlayerChild::Register(r);
  PlayerLight::Register(r);
  // GroundTheme is registered in place, with its single field, rather than through a Register
  // method of its own.
  r.AddComponent<GroundTheme, engine::Component>("GroundTheme")
      .Field("_effectPrefab", &GroundTheme::_effectPrefab);
  BadgerAnimationCallbackRelay::Register(r);
  HomeTrigger::Register(r);
  HungerTrigger::Register(r);
  IdleTrigger::Register(r);
  BoostTrigger::Register(r);
  StarvingChildrenTrigger::Register(r);
  PushTrigger::Register(r);
  SafeTrigger::Register(r);
  PortalTrigger::Register(r);
  ParticleDestroyer::Register(r);
  MusicTrigger::Register(r);
  CameraParticles::Register(r);
  ParticleTrigger::Register(r);
  Food::Register(r);
  TreeHangingFruit::Register(r);
  FoodTrigger::Register(r);
  RegisterPreyTypes(r);
}

}  // namespace game
