#pragma once
// Fire: one flame of a fire area. Its area sets its size range every frame; while the range is
// 0 its renderer is off, and so are the lights and the particle emission below it. On screen it
// flickers: every FREQUENCY seconds it spins to a random angle about its forward (upward) axis and,
// with `_doesScale`, picks a random size within its range.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Renderer;
class TypeRegistry;
}  // namespace engine

namespace game {

class Fire : public engine::Component {
 public:
  static constexpr float FREQUENCY = 0.17f;

  static void Register(engine::TypeRegistry& r);

  void SetParticles(bool) {}
  engine::Renderer* GetRenderer() const { return _renderer.Get(); }
  bool OnScreen() const { return _update; }

  void OnStart() override;
  void OnFrame() override;
  void OnBecameVisible() override { _update = true; }
  void OnBecameInvisible() override { _update = false; }

  // Content fields (the size range is overwritten by the owning area every frame).
  float _minScale = 2.0f;
  float _maxScale = 4.0f;
  bool _doesScale = false;
  bool _updateRotation = false;

 private:
  // Switches the renderer to `shown` and, when `_shown` changes, the lights and sparks below it;
  // returns the renderer (or none).
  engine::Renderer* Show(bool shown);
  // The turn and resize of an on-screen flame.
  void Flicker();

  float _timer = 0;
  bool _update = false;
  bool _shown = true;
  // The renderer sits on a child node (whose visibility then stands for the flame's).
  bool _rendererOnChild = false;
  engine::Ref<engine::Renderer> _renderer;
};

}  // namespace game
