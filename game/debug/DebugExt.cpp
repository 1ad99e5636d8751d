/*
 * Logs failed assertions as errors and carries on, so code after a failed check still runs; the
 * context overload adds the node's path only when the context is not null.
 */
#include "game/debug/DebugExt.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace game {

DebugExt& DebugExt::Get() {
  static DebugExt instance;
  return instance;
}

void DebugExt::Assert(bool valid, std::string_view message) {
  if (!valid) engine::Log::Error(message);
}

void DebugExt::Assert(bool valid, std::string_view message, const engine::Node* context) {
  if (valid) return;
  if (context)
    engine::Log::Error(message, " (", context->Path(), ")");
  else
    engine::Log::Error(message);
}

}  // namespace game
