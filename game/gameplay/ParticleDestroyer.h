#pragma once
// ParticleDestroyer: removes its node once the node's particle system has no particles left and
// is no longer emitting (spent dust and eating effects). A looping system that keeps emitting is
// never removed; a node without a particle system is left alone.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class TypeRegistry;
}  // namespace engine

namespace game {

class ParticleDestroyer : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::ParticleSystem> _pSystem;
};

}  // namespace game
