#pragma once
// Internal to engine/physics: the Bullet dynamics world the engine steps. It differs from Bullet's
// own in one way: in the step's box update, an object whose box inputs (its poses and shape) are
// bit for bit those its box was last worked out from keeps that box, and the broadphase does
// for it exactly the bookkeeping of an unchanged box, without the box being worked out again. The
// inputs of a collider without a body are not compared: its noted box is dropped when it is
// placed anew or given another shape.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
  // Off, every object's box is worked out again in every step (the tests compare the two).
  bool keepUnchangedBoxes = true;
  uint64_t keptBoxes = 0;  // boxes kept so far
};

}  // namespace engine::physics_detail
