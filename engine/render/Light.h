#pragma once
// Light: a directional light (shines along its node's forward axis, everywhere) or a point
// light (from its node's position, out to its range). Colour times intensity is what it adds.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class Light : public Component {
 public:
  enum class Type { DIRECTIONAL, POINT, SPOT };
  static void Register(TypeRegistry& r);

  Type GetType() const { return _type; }
  void SetType(Type t) { _type = t; }
  float Range() const { return _range; }
  void SetRange(float r) { _range = r; }
  Color GetColor() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float i) { _intensity = i; }
  float SpotAngle() const { return _spotAngle; }
  void SetSpotAngle(float a) { _spotAngle = a; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Type _type = Type::DIRECTIONAL;
  float _range = 10;
  Color _color = Color::White();
  float _intensity = 1;
  float _spotAngle = 30;
};

// Scene-wide light and fog: ambient colour and linear distance fog. A RenderEnvironment
// component in a scene sets them while it is enabled; otherwise the defaults apply.
struct RenderSettings {
  Color ambientLight{0.25f, 0.25f, 0.28f, 1};
  bool fog = false;
  Color fogColor{0.55f, 0.6f, 0.65f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  static RenderSettings& Get();
};

class RenderEnvironment : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnEnable() override;
  void OnDisable() override;
  // Writes the fields into RenderSettings (OnEnable does it; call again after changing them).
  void Apply() const;

 private:
  Color _ambientLight{0.25f, 0.25f, 0.28f, 1};
  bool _fog = false;
  Color _fogColor{0.55f, 0.6f, 0.65f, 1};
  float _fogStartDistance = 0;
  float _fogEndDistance = 300;
};

}  // namespace engine
