/*
 * Draws a second, replacement-shaded picture of the scene and lays it over the normal one. OnStart
 * makes the half-size target and a helper camera on a node of its own, OnPreRender fills the
 * target, and OnRenderImage composites it. The target and the camera node are shared state, so the
 * later hooks check that they exist.
 */
#include "game/world/ScreenEffects.h"

#include <algorithm>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

void ScreenEffects::Register(engine::TypeRegistry& r) {
  r.AddComponent<ScreenEffects, engine::Component>("ScreenEffects")
      .Field("_intermediateShader", &ScreenEffects::_intermediateShader)
      .Field("_finalMaterial", &ScreenEffects::_finalMaterial);
}

void ScreenEffects::OnStart() {
  // Half the screen, but never an empty picture on a tiny one.
  int w = std::max(engine::Screen::Width() / 2, 1), h = std::max(engine::Screen::Height() / 2, 1);
  _intermediateTarget = std::make_shared<engine::RenderTexture>(w, h, 16, "ScreenEffects");
  engine::Node* n = GetWorld().CreateNode("ScreenEffects Camera");
  engine::Camera* cam = n->AddComponent<engine::Camera>();
  // Kept disabled because OnPreRender renders it by hand.
  cam->SetEnabled(false);
  _camera = n;
}

void ScreenEffects::OnPreRender() {
  auto* main = GetNode().GetComponent<engine::Camera>();
  engine::Camera* cam = _camera ? _camera->GetComponent<engine::Camera>() : nullptr;
  if (!main || !cam || !_intermediateTarget) return;
  // The copy must come first: the calls below replace the copied clear flags, background and
  // target.
  cam->CopyFrom(*main);
  cam->SetClearFlags(engine::Camera::ClearFlags::SOLID_COLOR);
  cam->SetBackgroundColor({0, 0, 0, 1});
  cam->SetTargetTexture(_intermediateTarget);
  cam->RenderWithReplacement(_intermediateShader, "RenderType");
}

void ScreenEffects::OnDestroy() {
  if (_camera) GetWorld().Destroy(_camera.Get());
}

void ScreenEffects::OnRenderImage(const engine::RenderTexture* source,
                                  const engine::RenderTexture* destination) {
  // The plain picture goes down first, so the destination is filled even when there is no effect
  // target.
  engine::Graphics::Blit(source, destination);
  if (_intermediateTarget)
    engine::Graphics::Blit(_intermediateTarget.get(), destination, _finalMaterial);
}

}  // namespace game
