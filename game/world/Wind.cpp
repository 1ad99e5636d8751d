/*
 * Runs a wind clock, blends between sets of wind values and publishes the result to shaders.
 * OnFrame passes the frame time to Advance, which steps a running blend, clamps the settings,
 * moves the clock and then sends the globals. ChangeSettings merely queues a blend, so its values
 * show from the next Advance. GetDirection and GetWindAtPoint work from the same settings, and the
 * latter from the same clock, so scripted bending keeps time with the shaders.
 */
#include "game/world/Wind.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/PauseGate.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

namespace {
bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Clamp01OrZero(float v) {
  // NaN is tested by itself because ordering comparisons with it are false, so a clamp may let it
  // through.
  return std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
}
}  // namespace

void Wind::Settings::Clamp() {
  _persistance = Clamp01OrZero(_persistance);
  _vertexPositionDifference = Clamp01OrZero(_vertexPositionDifference);
  // The limit is on the squared length, so a direction shorter than about 0.00001 counts as having
  // none.
  if (!Finite(_direction) || _direction.SqrMagnitude() < 1e-10f) _direction = {0, 0, 1};
  // Strengths and speeds have no range limit; one that is not finite becomes 0, so it cannot
  // spread into the clock or the shader values.
  for (float* f :
       {&_masterStrength, &_masterSpeed, &_directionVerticalSpeed, &_directionHorizontalSpeed,
        &_directionVerticalStrength, &_directionHorizontalStrength})
    if (!std::isfinite(*f)) *f = 0;
}

void Wind::Settings::Interpolate(const Settings& a, const Settings& b, float t) {
  t = Clamp01OrZero(t);
  // Mixing 1 and 3 at t 0.25 gives 1.5.
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  _direction = Vector3::Slerp(a._direction, b._direction, t);
  _masterStrength = mix(a._masterStrength, b._masterStrength);
  _masterSpeed = mix(a._masterSpeed, b._masterSpeed);
  _directionVerticalSpeed = mix(a._directionVerticalSpeed, b._directionVerticalSpeed);
  _directionHorizontalSpeed = mix(a._directionHorizontalSpeed, b._directionHorizontalSpeed);
  _directionVerticalStrength = mix(a._directionVerticalStrength, b._directionVerticalStrength);
  _directionHorizontalStrength =
      mix(a._directionHorizontalStrength, b._directionHorizontalStrength);
  _persistance = mix(a._persistance, b._persistance);
  _vertexPositionDifference = mix(a._vertexPositionDifference, b._vertexPositionDifference);
}

void Wind::Interpolation::Update(Settings& s, float dt) {
  _time += dt;
  // No fade time (or a broken one) goes straight to the target instead of dividing by zero.
  float t = _fadeTime > 0 ? _time / _fadeTime : 1.0f;
  // The last step usually overshoots, as 2.1 seconds of a 2 second fade gives 1.05; Interpolate
  // clamps that to 1, so the blend lands on the target.
  s.Interpolate(_currentSettings, _newSettings, t);
}

void Wind::Register(engine::TypeRegistry& r) {
  r.AddRecord<Settings>("WindSettings")
      .Field("_direction", &Settings::_direction)
      .Field("_masterStrength", &Settings::_masterStrength)
      .Field("_masterSpeed", &Settings::_masterSpeed)
      .Field("_directionVerticalSpeed", &Settings::_directionVerticalSpeed)
      .Field("_directionHorizontalSpeed", &Settings::_directionHorizontalSpeed)
      .Field("_directionVerticalStrength", &Settings::_directionVerticalStrength)
      .Field("_directionHorizontalStrength", &Settings::_directionHorizontalStrength)
      .Field("_persistance", &Settings::_persistance)
      .Field("_vertexPositionDifference", &Settings::_vertexPositionDifference);
  r.AddComponent<Wind, engine::Component>("Wind").Field("_settings", &Wind::_settings);
}

engine::Ref<Wind> Wind::Instance() {
  return engine::SceneSingleton<Wind>::Get();
}

void Wind::ChangeSettings(const Settings& newSettings, float fadeTime) {
  Interpolation i;
  // The snapshot takes the live values, even halfway through an earlier blend, so a new change
  // starts from there without a jump.
  i._currentSettings = _settings.Clone();
  // A copy: the target stays valid even when the node that offered it goes away mid-blend.
  i._newSettings = newSettings.Clone();
  // A fade time of NaN or infinity would never count as done, so it becomes an immediate change.
  i._fadeTime = std::isfinite(fadeTime) ? fadeTime : 0;
  // Replaces a blend already in progress; changes are not queued up.
  _interpolation = i;
}

Vector3 Wind::GetDirection(float t) const {
  float phi = 2.0f * Mathf::PI * t;
  // Pitch follows a sine and yaw a cosine, each with its own speed. At clock 0 the pitch is 0 and
  // the yaw is the full horizontal strength.
  float pitch =
      _settings._directionVerticalStrength * std::sin(phi * _settings._directionVerticalSpeed);
  float yaw =
      _settings._directionHorizontalStrength * std::cos(phi * _settings._directionHorizontalSpeed);
  engine::Quaternion q = GetNode().Rotation() * engine::Quaternion::Euler(pitch, yaw, 0);
  return q * _settings._direction;
}

Vector3 Wind::GetWindAtPoint(Vector3 p) const {
  Vector3 d = GetDirection(_time);
  float q = _settings._persistance;
  // A phase taken from the distances to two fixed points, so places sway out of step. A position
  // difference of 0 makes all points move together.
  float k = (p.Magnitude() + (p + Vector3{500, 100, 0}).Magnitude()) *
            _settings._vertexPositionDifference;
  // Maps the sine from [-1, 1] to [0, 1], so gusts never reverse the wind.
  auto g = [&](float n) { return std::sin(k + n * _time) * 0.5f + 0.5f; };
  // Four waves, each twice as fast as the one before and weaker by the persistence. At 0.5 the
  // weights are 1, 0.5, 0.25 and 0.125, so the factor peaks at no more than 1.875.
  return d * (g(1) + g(2) * q + g(4) * q * q + g(8) * q * q * q);
}

void Wind::OnStart() {
  // Makes this the wind that Instance returns, in place of an earlier one.
  engine::SceneSingleton<Wind>::Replace(this);
  _interpolation.reset();
  _time = 0;
  _settings._direction = GetNode().Forward();
}

void Wind::OnDestroy() {
  engine::Shader::SetGlobalVector("_WindDirection", {0, 0, 0, 0});
  engine::Shader::SetGlobalVector("_WindParams", {0, 0, 0, 0});
}

void Wind::OnFrame() {
  // While paused, the clock and a running blend both stand still, and the shaders keep the last
  // values sent.
  if (PauseGate::Paused()) return;
  Advance(engine::Time::SmoothDeltaTime());
}

void Wind::Advance(float dt) {
  // A bad frame time counts as no time passed; the settings are still clamped and published.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (_interpolation) {
    _interpolation->Update(_settings, dt);
    // Checked after the update, so the final values are written before the blend is dropped.
    if (_interpolation->IsDone()) _interpolation.reset();
  }
  // Must follow the blend and precede the clock step, which multiplies by the speed cleaned up
  // here.
  _settings.Clamp();
  _time += dt * _settings._masterSpeed;
  if (!std::isfinite(_time)) _time = 0;
  Vector3 d = GetDirection(_time) * _settings._masterStrength;
  engine::Shader::SetGlobalVector("_WindDirection", {d.x, d.y, d.z, _time});
  engine::Shader::SetGlobalVector(
      "_WindParams", {_settings._persistance, _settings._vertexPositionDifference, 0, 0});
}

}  // namespace game
