#pragma once
// Wind: the level's global wind. Its direction wobbles slowly around the node's forward axis; every
// frame it publishes "_WindDirection" (direction × strength, w = the wind clock) and "_WindParams"
// (persistence, position variation) for the foliage shaders, and answers GetWindAtPoint for
// scripted bending (WindAffected). WindTrigger blends it to other settings over a few seconds.

#include <memory>
#include <optional>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Wind : public engine::Component {
 public:
  // One set of wind values (content); a plain copyable record.
  struct Settings {
    engine::Vector3 _direction{0, 0, 1};
    float _masterStrength = 1;
    float _masterSpeed = 1;
    float _directionVerticalSpeed = 1.1f;
    float _directionHorizontalSpeed = 0.9f;
    float _directionVerticalStrength = 3;
    float _directionHorizontalStrength = 3;
    float _persistance = 0.5f;
    float _vertexPositionDifference = 0.3f;

    Settings Clone() const { return *this; }
    // Persistence and position variation into [0, 1]; a value that is not a number, or a
    // direction that is not finite or has no length, is put back to its default.
    void Clamp();
    // This ← a blended towards b by t (clamped to [0, 1]); the direction turns along the
    // shortest arc.
    void Interpolate(const Settings& a, const Settings& b, float t);
  };

  // A blend in progress: from a snapshot of the settings when it began to a copy of the target.
  struct Interpolation {
    Settings _currentSettings;
    Settings _newSettings;
    float _fadeTime = 0;
    float _time = 0;
    // Advances by dt and writes the blended values into s. A fade time of 0 or less reaches the
    // target at once.
    void Update(Settings& s, float dt);
    bool IsDone() const { return _fadeTime <= _time; }
  };

  static void Register(engine::TypeRegistry& r);
  // The wind of the running level, or none.
  static engine::Ref<Wind> Instance();

  void ChangeSettings(const Settings& newSettings, float fadeTime = 0);
  engine::Vector3 GetWindAtPoint(engine::Vector3 point) const;
  // The wobbling direction (unit length × the base direction's length) at wind clock t.
  engine::Vector3 GetDirection(float t) const;

  const Settings& CurrentSettings() const { return _settings; }
  bool Blending() const { return _interpolation.has_value(); }
  float Clock() const { return _time; }

  void OnStart() override;
  void OnFrame() override;
  // The next level starts calm: both shader vectors go back to zero.
  void OnDestroy() override;
  // One frame of the wind with frame time dt (the frame hook passes the smoothed delta).
  void Advance(float dt);

  Settings _settings;

 private:
  std::optional<Interpolation> _interpolation;
  float _time = 0;
};

}  // namespace game
