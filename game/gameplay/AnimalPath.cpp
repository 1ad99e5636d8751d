/*
 * Registers the route's types for content and looks up what applies at a waypoint.
 */
#include "game/gameplay/AnimalPath.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

// Returns a copy, so that a missing entry can be answered with a default one. With three positions
// and two values, waypoint 2 gets no wait and is no hiding place; a negative index is answered the
// same way.
NodeValue AnimalPath::ValueAt(int i) const {
  if (i < 0 || i >= static_cast<int>(_values.size())) return NodeValue{};
  return _values[i];
}

void AnimalPath::Register(engine::TypeRegistry& r) {
  using WB = WaitBehaviour;
  // These strings are the names content uses, so they must stay in step with the enumerators.
  r.AddEnum<WB>("WaitBehaviour", {{"NONE", WB::NONE},
                                  {"RIGHT_CIRCLE", WB::RIGHT_CIRCLE},
                                  {"LEFT_CIRCLE", WB::LEFT_CIRCLE},
                                  {"LOOK_RIGHT", WB::LOOK_RIGHT},
                                  {"LOOK_LEFT", WB::LOOK_LEFT},
                                  {"LOOK_BACK_RIGHT", WB::LOOK_BACK_RIGHT},
                                  {"LOOK_BACK_LEFT", WB::LOOK_BACK_LEFT}});
  r.AddRecord<NodeValue>("NodeValue")
      .Field("_delay", &NodeValue::_delay)
      .Field("_speedMod", &NodeValue::_speedMod)
      .Field("_behaviour", &NodeValue::_behaviour)
      .Field("_returnNode", &NodeValue::_returnNode);
  r.AddComponent<AnimalPath, engine::Component>("AnimalPath")
      .Field("_positions", &AnimalPath::_positions)
      .Field("_values", &AnimalPath::_values)
      .Field("_loop", &AnimalPath::_loop);
}

}  // namespace game
