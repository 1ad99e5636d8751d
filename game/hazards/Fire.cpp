#include "game/hazards/Fire.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Vector3;

void Fire::Register(engine::TypeRegistry& r) {
  r.AddComponent<Fire, engine::Component>("Fire")
      .Field("_minScale", &Fire::_minScale)
      .Field("_maxScale", &Fire::_maxScale)
      .Field("_doesScale", &Fire::_doesScale)
      .Field("_updateRotation", &Fire::_updateRotation);
}

void Fire::OnStart() {
  engine::Renderer* r = GetNode().GetComponentInChildren<engine::Renderer>(true);
  _renderer = r;
  _rendererOnChild = r && &r->GetNode() != &GetNode();
  _timer = engine::Random::Range(0.0f, FREQUENCY);
  _shown = true;
}

// Most flames are off screen with nothing to change: that frame costs a few compares, and the
// rarer work sits in Show and Flicker.
void Fire::OnFrame() {
  if (MenuBase::Paused()) return;
  const bool shown = _minScale > 0 || _maxScale > 0;
  engine::Renderer* r = _renderer.Get();
  if ((r && r->Enabled() != shown) || shown != _shown) r = Show(shown);
  // A flame whose model sits on a child node is on screen when that renderer is.
  if (r && _rendererOnChild) _update = r->IsVisible();
  if (_update) Flicker();
}

engine::Renderer* Fire::Show(bool shown) {
  // The renderer is held to the range every frame: the area may switch it on while the range
  // is still 0.
  if (engine::Renderer* r = _renderer.Get()) r->SetEnabled(shown);
  if (shown != _shown) {
    // Its glow and sparks come and go with it.
    _shown = shown;
    for (engine::Light* l : GetNode().GetComponentsInChildren<engine::Light>(true))
      l->SetEnabled(shown);
    for (engine::ParticleSystem* p :
         GetNode().GetComponentsInChildren<engine::ParticleSystem>(true))
      p->SetEmissionEnabled(shown);
  }
  return _renderer.Get();
}

void Fire::Flicker() {
  engine::Node& node = GetNode();
  if (_updateRotation) node.LookAt(node.Position() + Vector3::Up(), node.Up());
  _timer += engine::Time::DeltaTime();
  if (_timer < FREQUENCY) return;
  node.Rotate(Vector3::Forward(), engine::Random::Range(0.0f, 360.0f));
  if (_doesScale) {
    const float s = engine::Random::Range(_minScale, _maxScale);
    node.SetLocalScale({s, s, s});
  }
  _timer = std::fmod(_timer, FREQUENCY);
}

}  // namespace game
