/*
 * Scatters flames over a polygon and spreads fire across it, burning the mother and the cubs it
 * reaches. OnStart splits the polygon into triangles around its centre, fills them with flames and
 * records how deep each one stands. Activate only lights the area; OnFrame first lets a spark's
 * flight or a scripted animation finish, then moves `_burning` towards its goal. That one number
 * drives both SizeFlames, which hands the flames their size range, and CheckBadger, which decides
 * who burns.
 */
#include "game/hazards/FireArea.h"

#include <algorithm>
#include <bit>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/Fire.h"
#include "game/ui/MenuBase.h"
#include "game/world/Area.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float PI = 3.14159265358979f;
// Flames and the spark stand with their forward axis pointing straight up.
Quaternion Upright() {
  return Quaternion::Euler(270, 0, 0);
}
}  // namespace

void FireArea::Register(engine::TypeRegistry& r) {
  r.AddEnum<FireType>("FireType",
                      {{"CENTER", FireType::CENTER}, {"DIRECTION", FireType::DIRECTION}});
  r.AddComponent<FireArea, engine::Component>("FireArea")
      .Field("_active", &FireArea::_active)
      .Field("_shrink", &FireArea::_shrink)
      .Field("_lightTime", &FireArea::_lightTime)
      .Field("_perUnitAmount", &FireArea::_perUnitAmount)
      .Field("_minScale", &FireArea::_minScale)
      .Field("_maxScale", &FireArea::_maxScale)
      .Field("_firePrefabs", &FireArea::_firePrefabs)
      .Field("_fireType", &FireArea::_fireType)
      .Field("_playAnimation", &FireArea::_playAnimation)
      .Field("_fireMaterial", &FireArea::_fireMaterial)
      .Field("_fireSpreadClip", &FireArea::_fireSpreadClip)
      .Field("_fireIgniteClip", &FireArea::_fireIgniteClip)
      .Field("_treeFallClip", &FireArea::_treeFallClip);
}

// Heron's formula: sides 3, 4 and 5 give s = 6 and sqrt(6 * 3 * 2 * 1) = 6. The max keeps rounding
// on a flat triangle from putting a negative number under the root.
float FireArea::GetAreaSize(Vector3 p1, Vector3 p2, Vector3 p3) {
  const float a = Vector3::Distance(p1, p2);
  const float b = Vector3::Distance(p2, p3);
  const float c = Vector3::Distance(p3, p1);
  const float s = (a + b + c) * 0.5f;
  return std::sqrt(std::max(s * (s - a) * (s - b) * (s - c), 0.0f));
}

// Spots are spread evenly along u, and each takes its r from a pool of the same values without
// repeats, so neither axis clumps. For n = 3 both u and r use 0, 0.5 and 1, with r in random
// order. A count of at most 1 gives a single spot and also avoids dividing by n - 1 = 0.
std::vector<FireArea::FlameSpot> FireArea::TriangleFlames(float n) {
  std::vector<FlameSpot> spots;
  if (!(n > 0)) return spots;
  if (n <= 1.0f) {
    spots.push_back({0, 0});
    return spots;
  }
  const int count = static_cast<int>(std::ceil(n));
  std::vector<float> pool;
  pool.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) pool.push_back(static_cast<float>(k) / (n - 1.0f));
  for (int i = 0; i < count; ++i) {
    const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
    const float r = pool[static_cast<size_t>(pick)];
    pool.erase(pool.begin() + pick);
    spots.push_back({static_cast<float>(i) / (n - 1.0f), r});
  }
  return spots;
}

float FireArea::Sinerp(float start, float end, float value) {
  return start + (end - start) * Mathf::Clamp01(std::sin(value * PI * 0.5f));
}

// A flame's size from 0 to 1, for progress v, place f in the spread order and edge cut c. At v =
// 0.5 a flame with f = 0.4 has size 0.6, while one with f = 1 only starts to grow.
float FireArea::FlameSize(float v, float f, float c) {
  return Mathf::Clamp01(Mathf::Clamp(2.0f * v - f, 0.0f, 1.0f - c));
}

void FireArea::OnCreate() {
  // A scripted animation is held at its first frame until the area is lit.
  if (engine::Animation* anim = _playAnimation.Get()) {
    anim->SetDefaultSpeed(0);
    if (engine::AnimationState* s = anim->GetState(anim->DefaultClip())) {
      // Clamping holds the clip at its end, where OnFrame can still read that it has passed 0.99.
      s->SetWrapMode(engine::AnimationClip::WrapMode::CLAMP_FOREVER);
      s->SetSpeed(0);
    }
  }
}

Fire* FireArea::MakeFlame(const engine::TemplateRef& t, Vector3 pos) {
  if (!t) return nullptr;
  engine::Node* n = GetWorld().Instantiate(t, pos, Upright(), nullptr);
  return n ? n->GetComponent<Fire>() : nullptr;
}

void FireArea::OnStart() {
  engine::Node& node = GetNode();
  _player = PlayerPhysics::Get();
  _direction = node.FindChild("_direction");
  _start = node.FindChild("_start");
  _end = node.FindChild("_end");
  _area = node.GetComponent<Area>();
  Area* area = _area.Get();
  if (!area) {
    engine::Log::Error("FireArea " + node.Path() + ": no Area on its node.");
    return;
  }
  // Must come before the corners, the height and the depths are read below.
  area->Initialize();
  // A front needs a direction; without one the fire spreads from the centre.
  if (_fireType == FireType::DIRECTION && !_direction) {
    engine::Log::Warning("FireArea " + node.Path() +
                         ": no \"_direction\" child; spreading from the centre.");
    _fireType = FireType::CENTER;
  }
  if (_firePrefabs.empty())
    engine::Log::Error("FireArea " + node.Path() + ": no flame templates, no flames.");

  const std::vector<Vector3>& corners = area->_points;
  const size_t n = corners.size();
  _center = Vector3();
  for (const Vector3& c : corners) _center += c;
  if (n > 0) _center = _center * (1.0f / static_cast<float>(n));

  const uint32_t terrain = 1u << engine::Layers::NameToLayer("Terrain");
  const Vector3 half = Vector3::Up() * (area->_height * 0.5f);
  for (size_t j = 0; j < n && !_firePrefabs.empty(); ++j) {
    const Vector3 a = corners[j];
    const Vector3 b = corners[(j + 1) % n];
    const float count = GetAreaSize(a, b, _center) * _perUnitAmount;
    for (const FlameSpot& spot : TriangleFlames(count)) {
      // The square root evens out the density over the triangle: r = 0.25 gives w = 0.5, and the
      // half-size triangle next to the centre holds a quarter of the area.
      const float w = std::sqrt(spot.r);
      const Vector3 local = (a * (1.0f - spot.u) + b * spot.u) * w + _center * (1.0f - w);
      Vector3 world = node.TransformPoint(local);
      if (_fireType == FireType::DIRECTION) {
        const float z = DirectionDepth(world);
        _minDistance = std::min(_minDistance, z);
        _maxDistance = std::max(_maxDistance, z);
      }
      engine::RaycastHit hit;
      // Drops the spot onto the terrain, sunk by 0.5. Without a hit within half the area's height
      // up or down, it stays where it was computed.
      if (engine::Physics::LineCast(world + half, world - half, hit, terrain))
        world = hit.point - Vector3::Up() * 0.5f;
      const auto& t = _firePrefabs[static_cast<size_t>(
          engine::Random::Range(0, static_cast<int>(_firePrefabs.size())))];
      Fire* fire = MakeFlame(t, world);
      if (!fire) continue;
      fire->GetNode().SetLocalScale(Vector3());
      // A zero range keeps the flame hidden until SizeFlames gives it a size.
      fire->_minScale = fire->_maxScale = 0;
      FirePart part;
      part._fire = fire;
      const Vector3 at = fire->GetNode().Position();
      // Both depths are taken once, here. `_actualDepth` shrinks flames near the border, while
      // `_depth` sets when the fire reaches them.
      part._actualDepth = area->GetDepth(at);
      part._depth = _fireType == FireType::DIRECTION ? DirectionDepth(at) : part._actualDepth;
      _fires.push_back(part);
      if (!_active)
        if (engine::Renderer* r = fire->GetNode().GetComponentInChildren<engine::Renderer>(true))
          r->SetEnabled(false);
    }
  }

  // Has to follow the loop, which needs the centre in the node's own space; the depth and burn
  // checks use it as a world position.
  _center = _center + node.Position();
  _center.y = node.Position().y;
  _centerDepth = area->GetDepth(_center);

  if (_active) {
    // An area that starts lit skips the spreading and has its flames grown from the first frame.
    _burning = 1;
  } else if (!_playAnimation && _start && _end && !_firePrefabs.empty()) {
    // The spark is kept out of `_fires`, so SizeFlames does not overwrite the range set here.
    if (Fire* spark = MakeFlame(_firePrefabs[0], _start->Position())) {
      spark->_minScale = 2.0f;
      spark->_maxScale = 2.5f;
      _spark = spark;
    }
  }
}

// Starts no movement itself: OnFrame sees `_active` and flies the spark or plays the animation.
// Renderers of flames whose range is still 0 are switched off again by Fire.
void FireArea::Activate() {
  _active = true;
  for (const FirePart& p : _fires)
    if (Fire* f = p._fire.Get())
      if (engine::Renderer* r = f->GetNode().GetComponentInChildren<engine::Renderer>(true))
        r->SetEnabled(true);
  if (Fire* spark = _spark.Get()) {
    PlayAt(_fireIgniteClip, spark->GetNode().Position(), &spark->GetNode());
  } else if (engine::Animation* anim = _playAnimation.Get()) {
    PlayAt(_treeFallClip, anim->GetNode().Position(), nullptr);
  }
}

void FireArea::PlayAt(const Clip& clip, Vector3 pos, engine::Node* follow) {
  AudioManager* am = AudioManager::Get().Get();
  if (!am || !clip) return;
  AudioObject* ao = am->PlaySound(clip, pos, 10, 10, true, true).Get();
  if (ao && follow) ao->SetParent(follow);
}

void FireArea::PlaySpreadSound() {
  if (!_fireSpreadClip) return;
  Vector3 pos;
  if (_fireType == FireType::CENTER)
    pos = _center;
  else if (engine::Animation* anim = _playAnimation.Get())
    pos = anim->GetNode().Position();
  else if (_end)
    pos = _end->Position();
  else
    pos = _center;
  PlayAt(_fireSpreadClip, pos, nullptr);
}

// Flies the spark from `_start` to `_end` in one second and returns true once the fire may spread.
// It also returns true when the spark or either end is gone, so the area cannot get stuck waiting.
bool FireArea::MoveSpark() {
  Fire* spark = _spark.Get();
  if (!spark || !_start || !_end) {
    _spark = nullptr;
    return true;
  }
  _sparkTimer = std::min(_sparkTimer + engine::Time::DeltaTime(), 1.0f);
  const float t = Mathf::Clamp01(_sparkTimer);
  const Vector3 s = _start->Position();
  const Vector3 e = _end->Position();
  Vector3 p = Vector3::Lerp(s, e, t);
  const float top = s.y + 2.0f;
  // The height rises on a sine for the first quarter, then falls on another for the rest. Both
  // halves give `top` at t = 0.25, so there is no jump, and the second reaches e.y at t = 1.
  if (t <= 0.25f)
    p.y = Mathf::Lerp(s.y, top, Mathf::Clamp01(std::sin(2.0f * PI * t)));
  else
    p.y = Mathf::Lerp(e.y, top,
                      Mathf::Clamp01(std::sin((1.0f - (t - 0.25f) * 4.0f / 3.0f) * PI * 0.5f)));
  spark->GetNode().SetPosition(p);
  if (_sparkTimer < 1.0f) return false;
  PlaySpreadSound();
  // Only the reference is dropped; the flame stays burning at `_end`.
  _spark = nullptr;
  return true;
}

float FireArea::DirectionDepth(Vector3 p) const {
  engine::Node* d = _direction.Get();
  return d ? d->InverseTransformPoint(p).z : 0.0f;
}

// Place of a depth along the front. With a range of 10 to 30, z = 15 gives 0.25 while the fire
// spreads and 0.75 once `_burning` passes 1, so the end that caught fire first also dies down
// first. An empty or infinite range gives 0.
float FireArea::GetDirectionValue(float z) const {
  const float range = _maxDistance - _minDistance;
  if (!(range > 0) || !std::isfinite(range)) return 0;
  if (_burning <= 1.0f) return (z - _minDistance) / range;
  return (z - _maxDistance) / (_minDistance - _maxDistance);
}

float FireArea::Fraction(Vector3 p) {
  if (_fireType == FireType::DIRECTION) return GetDirectionValue(DirectionDepth(p));
  Area* area = _area.Get();
  if (!area || _centerDepth <= 0) return 0;
  // 0 at the centre's depth and 1 at depth 0: with a centre depth of 6, a point at depth 1.5 gives
  // 0.75.
  return Mathf::Clamp01((_centerDepth - area->GetDepth(p)) / _centerDepth);
}

void FireArea::OnFrame() {
  if (MenuBase::Paused()) return;
  if (_spark) {
    if (!_active || !MoveSpark()) return;
  } else if (_active && _playAnimation) {
    engine::Animation* anim = _playAnimation.Get();
    engine::AnimationState* s = anim->GetState(anim->DefaultClip());
    if (s) {
      // Speed 0 is the hold set in OnCreate, so Play is called just once.
      if (s->Speed() == 0) {
        s->SetSpeed(1);
        anim->Play(anim->DefaultClip());
      }
      if (s->NormalizedTime() < 0.99f) return;
    }
    // Clearing the reference makes later frames skip this branch, so the spread sound plays once.
    _playAnimation = nullptr;
    PlaySpreadSound();
  }
  if (!_active) return;
  Area* area = _area.Get();
  if (!area) return;
  const float dt = engine::Time::DeltaTime();
  // `_lightTime` is the seconds `_burning` takes to move by 1. Without one, a step of 2 covers the
  // whole way to either goal in a single frame.
  const float rate = _lightTime > 0 ? dt / _lightTime : 2.0f;
  _burning = Mathf::MoveTowards(_burning, DoesShrink() ? 2.0f : 1.0f, rate);

  SizeFlames();

  PlayerPhysics* mother = _player.Get();
  if (!mother) return;
  CheckBadger(*mother, nullptr);
  for (const auto& ref : mother->Children())
    if (PlayerChild* cub = ref.Get()) CheckBadger(*cub, cub);
}

void FireArea::SizeFlames() {
  // Sizes are worked out again only when one of these inputs changes, compared bit for bit. A new
  // input to the size must be added here, or flames keep stale ranges.
  const SizedFrom from{std::bit_cast<uint32_t>(_burning), std::bit_cast<uint32_t>(_minScale),
                       std::bit_cast<uint32_t>(_maxScale), _fireType, _shrink};
  const bool same = _sized && from == _sizedFrom;
  _sized = true;
  _sizedFrom = from;
  for (FirePart& part : _fires) {
    Fire* fire = part._fire.Get();
    if (!fire) continue;
    if (!same) {
      // Edge cut: none from depth 3 inwards, 0.2 at depth 2.4, and at most 0.5 from depth 1.5
      // outwards.
      const float c =
          part._actualDepth <= 3.0f ? std::min((3.0f - part._actualDepth) / 3.0f, 0.5f) : 0.0f;
      float v = _burning;
      float f = 0;
      if (_fireType == FireType::CENTER) {
        f = _centerDepth > 0 ? Mathf::Clamp01((_centerDepth - part._depth) / _centerDepth) : 0.0f;
      } else {
        f = GetDirectionValue(part._depth);
        if (DoesShrink()) {
          // Folds 1..2 back to 1..0, so 1.6 gives v = 0.4. The floor of 0.3 leaves flames at f = 0
          // with size 0.6 and puts out those from f = 0.6 up.
          v = 1.0f - std::fabs(Mathf::Clamp(std::fmod(_burning, 2.0f), 0.0f, 2.0f) - 1.0f);
          if (_burning > 1.0f) v = Mathf::Clamp(v, 0.3f, 1.0f);
        }
      }
      const float s = FlameSize(v, f, c);
      part._min = _minScale * s;
      part._max = _maxScale * s;
    }
    // Set every frame: the range is the area's to give.
    fire->_minScale = part._min;
    fire->_maxScale = part._max;
  }
}

// For callers that do not know whether `gm` is a cub; OnFrame does know, and avoids the cast.
void FireArea::CheckBadger(ZiraMovement& gm) {
  CheckBadger(gm, dynamic_cast<PlayerChild*>(&gm));
}

void FireArea::CheckBadger(ZiraMovement& gm, PlayerChild* cub) {
  Area* area = _area.Get();
  if (!area) return;
  const Vector3 pos = gm.GetNode().Position();
  if (area->IsPointInside(pos)) {
    // At `_burning` = 0.4 the fire burns up to fraction 0.6, though flames already show up to 0.8,
    // so the harm trails the visible front.
    const float m = 1.5f * _burning - Fraction(pos);
    if (m > 0) {
      Vector3 dir;
      // Where a directed front has only just arrived, the direction is the front's own; elsewhere
      // it points away from the centre, or is zero right on it.
      if (m < 0.2f && _fireType == FireType::DIRECTION && _direction) {
        dir = _direction->Forward();
      } else {
        const Vector3 away = pos - _center;
        dir = away.Magnitude() > 0.00001f ? away.Normalized() : Vector3();
      }
      gm.SetBurning(dir, true);
    }
  }
  if (!cub) return;
  Food* food = cub->_currentFood.Get();
  if (!food) return;
  const Vector3 at = food->GetNode().Position();
  // The cub's food is tested at its own position, so it can lose its tag even while the cub stands
  // outside the fire.
  if (area->IsPointInside(at) && 1.5f * _burning - Fraction(at) > 0)
    food->GetNode().SetTag("Untagged");
}

}  // namespace game
