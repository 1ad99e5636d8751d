/*
 * Looks the layer up by name at start and, where the project lacks it, logs a warning and leaves
 * the node on the layer it had.
 */
#include "game/gameplay/SafeTrigger.h"

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void SafeTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<SafeTrigger, engine::Component>("SafeTrigger");
}

void SafeTrigger::OnStart() {
  const int hide = engine::Layers::NameToLayer("Hide");
  if (hide < 0) {
    engine::Log::Warning("SafeTrigger \"", GetNode().Name(),
                         "\": the project has no layer \"Hide\".");
    return;
  }
  GetNode().SetLayer(hide);
}

}  // namespace game
