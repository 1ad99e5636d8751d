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

// Scene-wide light, fog and sky: ambient light from the sky above and the ground below, linear
// distance fog, and the sky that a camera clearing to its skybox shows (a gradient from the
// horizon to the zenith, the ground colour below the horizon, and the disc of the sun or the
// moon where the first directional light comes from; with fog on, the horizon and the ground
// take the fog's colour so that far things fade into the sky). A RenderEnvironment component in
// a scene sets them while it is enabled; otherwise the defaults (a clear day) apply.
struct RenderSettings {
  Color ambientLight{0.25f, 0.25f, 0.28f, 1};
  Color groundAmbient{0.16f, 0.15f, 0.13f, 1};
  bool fog = false;
  Color fogColor{0.55f, 0.6f, 0.65f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color skyZenith{0.25f, 0.45f, 0.8f, 1};
  Color skyHorizon{0.7f, 0.8f, 0.9f, 1};
  Color skyGround{0.35f, 0.33f, 0.3f, 1};
  bool moon = false;      // the disc is the moon: pale and sharp, without a glow
  float discSize = 2.5f;  // angular radius of the disc in degrees; 0: none
  Color discColor{1, 0.95f, 0.8f, 1};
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
  Color _groundAmbient{0.16f, 0.15f, 0.13f, 1};
  bool _fog = false;
  Color _fogColor{0.55f, 0.6f, 0.65f, 1};
  float _fogStartDistance = 0;
  float _fogEndDistance = 300;
  Color _skyZenith{0.25f, 0.45f, 0.8f, 1};
  Color _skyHorizon{0.7f, 0.8f, 0.9f, 1};
  Color _skyGround{0.35f, 0.33f, 0.3f, 1};
  bool _moon = false;
  float _discSize = 2.5f;
  Color _discColor{1, 0.95f, 0.8f, 1};
};

}  // namespace engine
