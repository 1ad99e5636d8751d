#pragma once
// AnimalPath: a prey animal's route, a list of world positions with one NodeValue each (what the
// animal does on reaching that waypoint). Looping routes continue from the last waypoint with
// the first. NodeValue is the behaviour at one waypoint: how long to wait, what to do while
// waiting, a speed bonus from there on, and whether it is a hiding place a frightened animal
// runs to.

#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

enum class WaitBehaviour : int32_t {
  NONE = 0,
  RIGHT_CIRCLE = 1,
  LEFT_CIRCLE = 2,
  LOOK_RIGHT = 3,
  LOOK_LEFT = 4,
  LOOK_BACK_RIGHT = 5,
  LOOK_BACK_LEFT = 6,
};

struct NodeValue {
  float _delay = 0;
  float _speedMod = 0;
  WaitBehaviour _behaviour = WaitBehaviour::NONE;
  bool _returnNode = false;
};

class AnimalPath : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  int Count() const { return static_cast<int>(_positions.size()); }
  // The value of waypoint i; defaults (no wait, no bonus) where content lists fewer values than
  // waypoints.
  NodeValue ValueAt(int i) const;

  std::vector<engine::Vector3> _positions;
  std::vector<NodeValue> _values;
  bool _loop = true;
};

}  // namespace game
