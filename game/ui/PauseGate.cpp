/*
 * Counts the pausing menus and remembers the frame in which the count last fell to 0 or below. Add
 * and Remove tell the caller when to stop or restart time, and a system held by the World resets
 * the gate with it.
 */
#include "game/ui/PauseGate.h"

#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace game {

namespace {

// Lives as long as its World and opens the gate when the World is destroyed.
class PauseGateLifetime : public engine::WorldSystem {
 public:
  ~PauseGateLifetime() override { PauseGate::Reset(); }
};

}  // namespace

void PauseGate::BindToWorld() {
  engine::World* w = engine::World::Current();
  if (w && !w->GetSystem<PauseGateLifetime>()) w->AddSystem(std::make_unique<PauseGateLifetime>());
}

bool PauseGate::Add() {
  BindToWorld();
  return PAUSE_MENUS++ == 0;
}

bool PauseGate::Remove() {
  BindToWorld();
  // From 2 to 1 the gate stays closed; from 1 to 0 the rest of this frame still counts as paused.
  if (--PAUSE_MENUS > 0) return false;
  DELAY_UNPAUSE = true;
  DELAY_FRAME = engine::Time::S().frameCount;
  return true;
}

void PauseGate::Clear() {
  BindToWorld();
  PAUSE_MENUS = 0;
  FORCE_PAUSE = true;
}

void PauseGate::ClearDelayedUnpause() {
  if (engine::Time::S().frameCount != DELAY_FRAME) DELAY_UNPAUSE = false;
}

void PauseGate::Reset() {
  PAUSE_MENUS = 0;
  DELAY_UNPAUSE = false;
  DELAY_FRAME = 0;
  FORCE_PAUSE = false;
  PAUSE_ECXEPTION = false;
}

}  // namespace game
