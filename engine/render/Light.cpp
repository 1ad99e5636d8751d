/*
 * Connects lights and scene-wide settings to rendering. A light joins its world's render system
 * while it is enabled. An environment component instead copies its own values into one shared
 * settings object, and puts the defaults back when it is disabled.
 */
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
  // A world may have no render system; the light then joins nothing.
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
}

void Light::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
}

// The object is created on the first call and the same one is returned after that, so a change
// made through the reference is seen by all callers.
RenderSettings& RenderSettings::Get() {
  static RenderSettings s;
  return s;
}

void RenderEnvironment::Register(TypeRegistry& r) {
  using E = RenderEnvironment;
  r.AddComponent<RenderEnvironment, Component>("RenderEnvironment")
      .Field("_ambientLight", &E::_ambientLight)
      .Field("_groundAmbient", &E::_groundAmbient)
      .Field("_fog", &E::_fog)
      .Field("_fogColor", &E::_fogColor)
      .Field("_fogStartDistance", &E::_fogStartDistance)
      .Field("_fogEndDistance", &E::_fogEndDistance)
      .Field("_skyZenith", &E::_skyZenith)
      .Field("_skyHorizon", &E::_skyHorizon)
      .Field("_skyGround", &E::_skyGround)
      .Field("_moon", &E::_moon)
      .Field("_discSize", &E::_discSize)
      .Field("_discColor", &E::_discColor);
}

// A new setting needs a line here as well as in Register, or the component's value never reaches
// the shared object. The last component applied wins.
void RenderEnvironment::Apply() const {
  RenderSettings& s = RenderSettings::Get();
  s.ambientLight = _ambientLight;
  s.groundAmbient = _groundAmbient;
  s.fog = _fog;
  s.fogColor = _fogColor;
  s.fogStartDistance = _fogStartDistance;
  s.fogEndDistance = _fogEndDistance;
  s.skyZenith = _skyZenith;
  s.skyHorizon = _skyHorizon;
  s.skyGround = _skyGround;
  s.moon = _moon;
  s.discSize = _discSize;
  s.discColor = _discColor;
}

void RenderEnvironment::OnEnable() {
  Apply();
}

void RenderEnvironment::OnDisable() {
  // This restores the built-in defaults, not the values from before this component was enabled.
  RenderSettings::Get() = RenderSettings{};
}

}  // namespace engine
