#pragma once
// ScreenEffects: a two-pass screen effect on the main camera. Before each frame a hidden second
// camera renders the scene at half size through `_intermediateShader` (objects chosen by their
// "RenderType" tag) into a render texture; after the frame that picture is drawn over the screen
// through `_finalMaterial` (its main colour's alpha sets how strongly).

#include <memory>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Node;
class RenderTexture;
class TypeRegistry;
}  // namespace engine

namespace game {

class ScreenEffects : public engine::Component, public engine::ImageEffect {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;
  void OnPreRender() override;
  void OnDestroy() override;
  void OnRenderImage(const engine::RenderTexture* source,
                     const engine::RenderTexture* destination) override;

  const engine::RenderTexture* IntermediateTarget() const { return _intermediateTarget.get(); }

  std::shared_ptr<engine::Material> _intermediateShader;
  std::shared_ptr<engine::Material> _finalMaterial;

 private:
  std::shared_ptr<engine::RenderTexture> _intermediateTarget;
  engine::Ref<engine::Node> _camera;
};

}  // namespace game
