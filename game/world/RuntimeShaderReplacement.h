#pragma once
// RuntimeShaderReplacement: in the running game the node's renderer draws with
// `_runTimeMaterial` instead of the material it was authored with.

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Material;
class TypeRegistry;
}  // namespace engine

namespace game {

class RuntimeShaderReplacement : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;

  std::shared_ptr<engine::Material> _runTimeMaterial;
};

}  // namespace game
