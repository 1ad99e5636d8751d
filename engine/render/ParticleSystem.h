#pragma once
// ParticleSystem: small camera-facing quads emitted from the node, simulated on the CPU by the
// RenderSystem (in the animation pass, by the scaled frame time), so that headless runs see the
// same particles as the screen. A cycle lasts `duration` seconds; looping systems start the next
// cycle at once. Emission can be switched off while the system keeps playing.
//
// Alive = particles are left, or it is still emitting (playing, emission on, and looping or
// inside its cycle). Activating the node (or enabling the component) plays it from the start
// when playOnAwake is set; deactivating stops it and removes its particles.
//
// Advances nobody looks at cost nothing until someone does: Advance only records its steps
// (runs of equal steps from the same emitter pose and emission setting), and every read of the
// particles or of the play state, and every change of another setting, first replays them in
// order. The particles come out exactly as if each step had run at once (the generator is the
// system's own).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Vector.h"
#include "engine/render/BoundingBox.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position, velocity;
    float size = 1;
    Color color = Color::White();
    float age = 0, lifetime = 1;
  };
  // Long advances (a Simulate, a slow frame) are split into steps of at most this length.
  static constexpr float MAX_STEP = 1.0f / 30.0f;

  static void Register(TypeRegistry& r);

  void Play();
  // Stops emitting; the particles already out live out their lifetime.
  void Stop();
  // Removes every particle.
  void Clear();
  // Restarts (when `restart`) and advances the system by `t` seconds at once.
  void Simulate(float t, bool restart = true);
  // Moves the system forward by dt (the RenderSystem calls it each frame).
  void Advance(float dt);

  bool IsPlaying() const {
    Settle();
    return _playing;
  }
  bool IsEmitting() const;
  bool IsAlive() const;
  bool EmissionEnabled() const { return _emissionEnabled; }
  // Takes effect from the next advance (advances recorded before keep the old setting).
  void SetEmissionEnabled(bool on);
  bool Loop() const { return _loop; }
  void SetLoop(bool on) {
    Settle();
    _loop = on;
  }
  float Duration() const { return _duration; }
  void SetDuration(float d) {
    Settle();
    _duration = d > 0 ? d : 0.01f;
  }
  // Playback time inside the current cycle.
  float Time() const {
    Settle();
    return _time;
  }
  float Rate() const { return _rate; }
  void SetRate(float r) {
    Settle();
    _rate = r < 0 ? 0 : r;
  }
  // Particles emitted at once at the start of each cycle.
  int Burst() const { return _burst; }
  void SetBurst(int n) {
    Settle();
    _burst = n < 0 ? 0 : n;
  }
  float StartLifetime() const { return _startLifetime; }
  void SetStartLifetime(float v) {
    Settle();
    _startLifetime = v;
  }
  float StartSpeed() const { return _startSpeed; }
  void SetStartSpeed(float v) {
    Settle();
    _startSpeed = v;
  }
  float StartSize() const { return _startSize; }
  void SetStartSize(float v) {
    Settle();
    _startSize = v;
  }
  Color StartColor() const { return _startColor; }
  void SetStartColor(const Color& c) {
    Settle();
    _startColor = c;
  }
  int MaxParticles() const { return _maxParticles; }
  void SetMaxParticles(int n) {
    Settle();
    _maxParticles = n < 0 ? 0 : n;
  }
  const std::shared_ptr<Material>& GetMaterial() const { return _material; }
  void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }

  const std::vector<Particle>& Particles() const {
    Settle();
    return _particles;
  }
  int ParticleCount() const { return static_cast<int>(Particles().size()); }
  // The box around the particles (the node's position when there are none).
  BoundingBox WorldBounds() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Advances not yet run: `count` advances of `dt` each, with emission on or off as it was
  // when they were recorded, emitting from `origin` and `rotation` (the node's world pose then).
  struct PendingRun {
    float dt;
    int count;
    bool emission;
    Vector3 origin;
    Quaternion rotation;
    uint64_t poseStamp;  // the node's WorldStamp() the pose was read at; 0: not read
  };
  // At most this many runs wait; one more replays them (an emitter moving every frame).
  static constexpr size_t MAX_PENDING_RUNS = 64;

  // Replays the recorded advances. The particles are a cache of the steps so far: reading them
  // through a const system brings them up to date.
  void Settle() const {
    if (!_pending.empty()) const_cast<ParticleSystem*>(this)->Replay();
  }
  void Replay();
  // Whether the system is alive after the recorded steps, when that is certain without running
  // them (a particle that outlives them, or every particle dying within them while nothing new
  // comes out); false when it takes running them to tell.
  bool AliveKnownWithoutReplay(bool& alive) const;
  // Calls f(h) for each step the recorded advances take, in order, while it returns true;
  // whether every step was seen.
  template <class F>
  bool EachRecordedStep(F&& f) const;
  void Run(float dt, Vector3 origin, const Quaternion& rotation);
  void Step(float dt, Vector3 origin, const Quaternion& rotation);
  void Emit(int count, Vector3 origin, const Quaternion& rotation);

  float _duration = 5;
  bool _loop = true;
  bool _playOnAwake = true;
  bool _emissionEnabled = true;
  float _rate = 10;  // particles a second
  int _burst = 0;    // particles at the start of each cycle
  float _startLifetime = 5;
  float _startSpeed = 5;
  float _startSize = 1;
  Color _startColor = Color::White();
  int _maxParticles = 1000;
  float _gravityModifier = 0;
  float _coneAngle = 25;  // degrees around the node's up axis
  float _radius = 0;      // emission from a disc of this radius
  float _endSize = 1;     // size at the end of a particle's life, as a factor
  bool _fadeOut = true;   // alpha falls to 0 over a particle's life
  int _seed = 0;          // 0: a seed of its own
  std::shared_ptr<Material> _material;

  std::vector<Particle> _particles;
  Rng _rng;
  bool _playing = false;
  float _time = 0;
  float _emitCarry = 0;
  bool _burstDone = false;
  std::vector<PendingRun> _pending;
};

}  // namespace engine
