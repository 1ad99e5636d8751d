/*
 * Registers the wave, scare point and small bird component types by calling each type's own
 * Register once with the same registry.
 */
#include "game/hazards/RegisterWavesAndFrights.h"

#include "game/hazards/RiverWave.h"
#include "game/hazards/ScaryTrigger.h"
#include "game/hazards/SmallBirdTrigger.h"
#include "game/hazards/SplineBird.h"
#include "game/hazards/WaveTrigger.h"

namespace game {

void RegisterWaveAndFrightTypes(engine::TypeRegistry& r) {
  RiverWave::Register(r);
  WaveTrigger::Register(r);
  WaveSplineDebug::Register(r);
  ScaryTrigger::Register(r);
  SplineBird::Register(r);
  SmallBirdTrigger::Register(r);
}

}  // namespace game
