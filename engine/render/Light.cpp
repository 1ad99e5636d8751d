#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void Light::Register(TypeRegistry& r) {
  r.AddEnum<Type>(
      "LightType",
      {{"DIRECTIONAL", Type::DIRECTIONAL}, {"POINT", Type::POINT}, {"SPOT", Type::SPOT}});
  r.AddComponent<Light, Component>("Light")
      .Field("_type", &Light::_type)
      .Field("_range", &Light::_range)
      .Field("_color", &Light::_color)
      .Field("_intensity", &Light::_intensity)
      .Field("_spotAngle", &Light::_spotAngle);
}

void Light::OnEnable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
}

void Light::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
}

RenderSettings& RenderSettings::Get() {
  static RenderSettings s;
  return s;
}

void RenderEnvironment::Register(TypeRegistry& r) {
  r.AddComponent<RenderEnvironment, Component>("RenderEnvironment")
      .Field("_ambientLight", &RenderEnvironment::_ambientLight)
      .Field("_fog", &RenderEnvironment::_fog)
      .Field("_fogColor", &RenderEnvironment::_fogColor)
      .Field("_fogStartDistance", &RenderEnvironment::_fogStartDistance)
      .Field("_fogEndDistance", &RenderEnvironment::_fogEndDistance);
}

void RenderEnvironment::Apply() const {
  RenderSettings& s = RenderSettings::Get();
  s.ambientLight = _ambientLight;
  s.fog = _fog;
  s.fogColor = _fogColor;
  s.fogStartDistance = _fogStartDistance;
  s.fogEndDistance = _fogEndDistance;
}

void RenderEnvironment::OnEnable() {
  Apply();
}

void RenderEnvironment::OnDisable() {
  RenderSettings::Get() = RenderSettings{};
}

}  // namespace engine
