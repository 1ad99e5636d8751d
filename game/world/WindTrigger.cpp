/*
 * Exposes the trigger's fields and Activate to the type registry, then passes wind settings on
 * with a freshly read direction.
 */
#include "game/world/WindTrigger.h"

#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void WindTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<WindTrigger, engine::Component>("WindTrigger")
      .Field("_fadeTimeInSeconds", &WindTrigger::_fadeTimeInSeconds)
      .Field("_settings", &WindTrigger::_settings)
      .Method("Activate", &WindTrigger::Activate);
}

void WindTrigger::Activate() {
  // Overwrites any direction registered content gave _settings, and follows the node's rotation at
  // each call.
  _settings._direction = GetNode().Forward();
  if (engine::Ref<Wind> wind = Wind::Instance())
    wind->ChangeSettings(_settings, _fadeTimeInSeconds);
}

}  // namespace game
