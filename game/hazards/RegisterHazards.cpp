#include "game/hazards/RegisterHazards.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeRegistry.h"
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
      .Field("_kidPositions", &Bird::_kidPositions);
}

void RegisterHazardTypes(engine::TypeRegistry& r) {
  Bird::Register(r);
  BirdTrigger::Register(r);
  BirdAnimationCallbackRelay::Register(r);
  BirdSplineDebug::Register(r);
  Fire::Register(r);
  FireArea::Register(r);
  FireTrigger::Register(r);
}

}  // namespace game
