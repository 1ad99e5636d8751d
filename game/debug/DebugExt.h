#pragma once
// DebugExt: development assertions and debug-shape drawing calls. Only the assertions act: a
// failed one writes its message to the log as an error (with the context node's path when one is
// given). The drawing calls draw nothing in the game and return at once.

#include <cstdint>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {
class Node;
}

namespace game {

class DebugExt {
 public:
  // The single instance, made on first use.
  static DebugExt& Get();

  static void Assert(bool valid, std::string_view message);
  static void Assert(bool valid, std::string_view message, const engine::Node* context);

  void Initialize() {}
  void DrawDebugLines() {}
  void DrawLine(engine::Vector3, engine::Vector3, engine::Color) {}
  void DrawCross(engine::Vector3, engine::Color, float) {}
  void DrawWireSphere2D(engine::Vector3, float, engine::Color, int32_t) {}
  void DrawWireBox2D(engine::Vector3, engine::Vector3, engine::Color) {}
  void DrawWireSphere(engine::Vector3, float, engine::Color, int32_t) {}
  void DrawWireBox(engine::Vector3, engine::Vector3, engine::Quaternion, engine::Color) {}
  void DrawWireSphereCast2D(engine::Vector3, engine::Vector3, float, engine::Color, int32_t) {}
  void DrawWireCapsuleCast2D(engine::Vector3, engine::Vector3, float, engine::Vector3,
                             engine::Color, int32_t) {}
  void DrawSphere(engine::Vector3, float, engine::Color) {}
  void DrawBox(engine::Vector3, engine::Vector3, engine::Quaternion, engine::Color) {}
  void DrawBox(engine::Vector3, engine::Vector3, engine::Quaternion, engine::Color, int32_t) {}
};

}  // namespace game
