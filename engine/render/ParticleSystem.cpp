#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Calls f(h) for each step an advance of `dt` is split into (ParticleSystem::MAX_STEP at most),
// while it returns true; whether every step was seen.
template <class F>
bool EachStepOf(float dt, F&& f) {
  while (dt > 0) {
    float h = std::min(dt, ParticleSystem::MAX_STEP);
    if (!f(h)) return false;
    dt -= h;
  }
  return true;
}
}  // namespace

void ParticleSystem::Register(TypeRegistry& r) {
  r.AddComponent<ParticleSystem, Component>("ParticleSystem")
      .Field("_duration", &ParticleSystem::_duration)
      .Field("_loop", &ParticleSystem::_loop)
      .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
      .Field("_emissionEnabled", &ParticleSystem::_emissionEnabled)
      .Field("_rate", &ParticleSystem::_rate)
      .Field("_burst", &ParticleSystem::_burst)
      .Field("_startLifetime", &ParticleSystem::_startLifetime)
      .Field("_startSpeed", &ParticleSystem::_startSpeed)
      .Field("_startSize", &ParticleSystem::_startSize)
      .Field("_startColor", &ParticleSystem::_startColor)
      .Field("_maxParticles", &ParticleSystem::_maxParticles)
      .Field("_gravityModifier", &ParticleSystem::_gravityModifier)
      .Field("_coneAngle", &ParticleSystem::_coneAngle)
      .Field("_radius", &ParticleSystem::_radius)
      .Field("_endSize", &ParticleSystem::_endSize)
      .Field("_fadeOut", &ParticleSystem::_fadeOut)
      .Field("_seed", &ParticleSystem::_seed)
      .Field("_material", &ParticleSystem::_material);
}

void ParticleSystem::OnCreate() {
  // Each system draws from its own generator so that particles never disturb the game's random
  // numbers; the seed follows creation order, which is the same in every run of a scene.
  _rng.Seed(_seed != 0 ? static_cast<uint64_t>(_seed) : 0x5eed0000ull + Sequence());
}

void ParticleSystem::OnEnable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
  if (_playOnAwake) {
    Clear();
    _playing = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
  // Destroyed (its particles are cleared below and nothing reads it again): the recorded steps
  // need not run.
  if (!Object::IsAlive()) _pending.clear();
  Stop();
  Clear();
}

void ParticleSystem::Play() {
  Settle();
  if (_playing) return;
  _playing = true;
  _time = 0;
  _emitCarry = 0;
  _burstDone = false;
}

void ParticleSystem::Stop() {
  Settle();
  _playing = false;
}

void ParticleSystem::Clear() {
  Settle();
  _particles.clear();
}

void ParticleSystem::SetEmissionEnabled(bool on) {
  _emissionEnabled = on;  // the recorded steps keep the setting they were recorded with
}

bool ParticleSystem::IsEmitting() const {
  Settle();
  return _playing && _emissionEnabled && (_loop || _time < _duration);
}

bool ParticleSystem::IsAlive() const {
  // Recorded steps never stop a looping system that plays, so it emits whatever they hold.
  if (_playing && _emissionEnabled && _loop) return true;
  if (bool alive = false; !_pending.empty() && AliveKnownWithoutReplay(alive)) return alive;
  Settle();
  return !_particles.empty() || IsEmitting();
}

template <class F>
bool ParticleSystem::EachRecordedStep(F&& f) const {
  for (const PendingRun& r : _pending)
    for (int i = 0; i < r.count; ++i)
      if (!EachStepOf(r.dt, f)) return false;
  return true;
}

bool ParticleSystem::AliveKnownWithoutReplay(bool& alive) const {
  // The recorded time in all, its first step, and the number of steps it takes (as Run splits
  // it).
  double total = 0, steps = 0;
  const float first = std::min(_pending.front().dt, MAX_STEP);
  for (const PendingRun& r : _pending) {
    double t = 0, k = 0;
    EachStepOf(r.dt, [&](float h) {
      t += h;
      ++k;
      return true;
    });
    total += t * r.count;
    steps += k * r.count;
  }
  // Whether a sum that starts at `from` and grows by every step from the `skip`-th on stays
  // below `below` (as Step grows ages and the cycle time): plain when it ends clear of it (each
  // step rounds a sum of magnitude m by at most m * 2^-24; four times all those roundings are
  // left either side), else step by step with the same sums.
  const auto staysBelow = [&](float from, double grown, float below, int skip) {
    const double left = static_cast<double>(below) - from - grown;
    const double margin = (steps + 1) * (std::fabs(from) + std::fabs(below) + total + 1) * 0x1p-22;
    if (left > margin) return true;
    if (left < -margin) return false;
    float sum = from;
    int seen = 0;
    return EachRecordedStep([&](float h) { return seen++ < skip || (sum += h) < below; });
  };
  for (const Particle& p : _particles) {
    if (!std::isfinite(p.age) || !std::isfinite(p.lifetime)) return false;
    if (staysBelow(p.age, total, p.lifetime, 0)) return alive = true;  // outlives the steps
  }
  // Every particle out now dies within the steps. Emitting at the end takes playing with
  // emission on, and for a one-shot system (a looping one is alive then anyway) a cycle that
  // does not end within the steps.
  bool anyOn = false, allOn = true;
  for (const PendingRun& r : _pending) {
    anyOn = anyOn || r.emission;
    allOn = allOn && r.emission;
  }
  const auto emitsAtEnd = [&](bool& emits) {
    emits = false;
    if (!_playing || !_emissionEnabled) return true;
    if (!std::isfinite(_time) || !std::isfinite(_duration)) return false;
    emits = staysBelow(_time, total, _duration, 0);
    return true;
  };
  if (!_playing || !anyOn) return emitsAtEnd(alive);  // nothing new comes out
  if (!allOn || !_emissionEnabled) return false;
  if (staysBelow(_time, total, _duration, 0)) return alive = true;
  // Its cycle ends within them: what comes out before then is the cycle's burst, if still due,
  // and particles by rate.
  if (_rate != 0 || !(_emitCarry >= 0 && _emitCarry < 1)) return false;
  if (_burstDone || _burst <= 0) {
    alive = false;
    return true;
  }
  // The burst comes out in the first step (room for one at least) and ages from the second on.
  const float lifetime = std::max(_startLifetime, 1e-3f);
  if (_maxParticles - static_cast<int>(_particles.size()) < 1 || !std::isfinite(lifetime))
    return false;
  alive = staysBelow(0.0f, total - first, lifetime, 1);
  return true;
}

void ParticleSystem::Simulate(float t, bool restart) {
  if (restart) {
    Clear();
    _playing = false;
    Play();
  }
  Advance(t);
}

void ParticleSystem::Advance(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // Bound the work of an absurd advance (ten minutes of simulation at most).
  constexpr float MAX_ADVANCE = 600.0f;
  if (dt > MAX_ADVANCE) dt = MAX_ADVANCE;
  // Stopped with nothing out (and nothing recorded): a step would change nothing.
  if (!_playing && _particles.empty() && _pending.empty()) return;
  // Steps emit only while playing with emission on (neither turns on inside a step); otherwise
  // the pose they would emit from does not matter.
  Vector3 origin;
  Quaternion rotation;
  uint64_t stamp = 0;
  const bool emission = _emissionEnabled;
  if (_playing && emission) {
    const Node& n = GetNode();
    stamp = n.WorldStamp();
    // The node's pose is the one the last run read: the run is one longer.
    if (!_pending.empty() && _pending.back().poseStamp == stamp &&
        std::memcmp(&_pending.back().dt, &dt, sizeof dt) == 0) {
      ++_pending.back().count;
      return;
    }
    origin = n.Position();
    rotation = n.Rotation();
  }
  if (!_pending.empty()) {
    PendingRun& last = _pending.back();
    // Bit for bit, so that the sign of a zero is kept too.
    if (last.emission == emission && std::memcmp(&last.dt, &dt, sizeof dt) == 0 &&
        std::memcmp(&last.origin, &origin, sizeof origin) == 0 &&
        std::memcmp(&last.rotation, &rotation, sizeof rotation) == 0) {
      ++last.count;
      return;
    }
    if (_pending.size() >= MAX_PENDING_RUNS) Replay();
  }
  _pending.push_back({dt, 1, emission, origin, rotation, stamp});
}

void ParticleSystem::Replay() {
  // Taken out first: nothing a step does may record again.
  std::vector<PendingRun> runs;
  runs.swap(_pending);
  // Each run steps with the emission setting it was recorded with.
  const bool emission = _emissionEnabled;
  for (const PendingRun& r : runs) {
    _emissionEnabled = r.emission;
    for (int i = 0; i < r.count; ++i) Run(r.dt, r.origin, r.rotation);
  }
  _emissionEnabled = emission;
  runs.clear();
  if (_pending.empty()) _pending.swap(runs);  // keep the storage
}

void ParticleSystem::Run(float dt, Vector3 origin, const Quaternion& rotation) {
  EachStepOf(dt, [&](float h) {
    Step(h, origin, rotation);
    return true;
  });
}

void ParticleSystem::Step(float dt, Vector3 origin, const Quaternion& rotation) {
  // Age and move what is out.
  const float g = 9.81f * _gravityModifier;
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity.y -= g * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  for (Particle& p : _particles) {
    float f = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    p.size = _startSize * Mathf::LerpUnclamped(1.0f, _endSize, f);
    p.color = _startColor;
    if (_fadeOut) p.color.a = _startColor.a * (1.0f - f);
  }

  if (!_playing) return;
  if (!_burstDone) {
    if (_emissionEnabled) Emit(_burst, origin, rotation);
    _burstDone = true;
  }
  float before = _time;
  _time += dt;
  if (_emissionEnabled && (_loop || before < _duration)) {
    float span = _loop ? dt : std::min(dt, _duration - before);
    _emitCarry += _rate * span;
    int n = static_cast<int>(std::floor(_emitCarry));
    _emitCarry -= static_cast<float>(n);
    Emit(n, origin, rotation);
  }
  if (_time >= _duration) {
    if (_loop) {
      _time = _duration > 0 ? std::fmod(_time, _duration) : 0.0f;
      _burstDone = false;
    } else {
      _time = _duration;
      if (_particles.empty()) _playing = false;  // finished: nothing left to show
    }
  }
}

void ParticleSystem::Emit(int count, Vector3 origin, const Quaternion& rot) {
  if (count <= 0) return;
  int room = _maxParticles - static_cast<int>(_particles.size());
  count = std::min(count, room);
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    float theta = _rng.Range(0.0f, std::clamp(_coneAngle, 0.0f, 180.0f)) * Mathf::DEG2RAD;
    float phi = _rng.Range(0.0f, 2.0f * Mathf::PI);
    Vector3 dir{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    float rr = _radius > 0 ? _radius * std::sqrt(_rng.Value()) : 0.0f;
    float pa = _rng.Range(0.0f, 2.0f * Mathf::PI);
    Particle p;
    p.position = origin + rot * Vector3{rr * std::cos(pa), 0, rr * std::sin(pa)};
    p.velocity = rot * dir * _startSpeed;
    p.size = _startSize;
    p.color = _startColor;
    p.lifetime = std::max(_startLifetime, 1e-3f);
    _particles.push_back(p);
  }
}

BoundingBox ParticleSystem::WorldBounds() const {
  Settle();
  if (_particles.empty()) return {GetNode().Position(), {}};
  Vector3 lo = _particles[0].position, hi = lo;
  float s = 0;
  for (const Particle& p : _particles) {
    lo = Vector3::Min(lo, p.position);
    hi = Vector3::Max(hi, p.position);
    s = std::max(s, p.size);
  }
  Vector3 pad{s * 0.5f, s * 0.5f, s * 0.5f};
  return BoundingBox::FromMinMax(lo - pad, hi + pad);
}

}  // namespace engine
