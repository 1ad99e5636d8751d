#pragma once
// PlayerChild: a cub. Stand-in until the cubs are built: it carries only what the mother and the
// home area use now. A stand-in cub is always in the light, never far from the mother and never
// scared; Bark() and RecalculatePath() do nothing.

#include "engine/scene/Component.h"

namespace game {

class PlayerChild : public engine::Component {
 public:
  // Hunger grows while set (cleared inside a home area).
  bool _doesDesaturate = true;

  void SetDesaturate(bool d) { _doesDesaturate = d; }
  bool InLight() const { return true; }
  bool FarFromMother() const { return false; }
  bool IsScared() const { return false; }
  void Bark() {}
  void RecalculatePath() {}
};

}  // namespace game
