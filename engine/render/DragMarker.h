#pragma once
// DragMarker: a test-scene helper that moves its node over the ground plane while the steering
// finger (finger 0) is dragged: each physics step the node moves by the finger's movement since
// the previous step times `_metresPerPixel` (screen x to world x, screen y to world z). It lets
// window runs, journals and replays be checked before the game's creatures exist.

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class DragMarker : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnPhysicsStep() override;
  int Moves() const { return _moves; }

 private:
  float _metresPerPixel = 0.01f;
  int _finger = 0;
  bool _tracking = false;
  Vector2 _last;
  int _moves = 0;
};

}  // namespace engine
