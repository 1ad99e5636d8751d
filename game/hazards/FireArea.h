#pragma once
// FireArea: one part of a forest fire, on the same node as an Area. At start it scatters
// invisible flames (copies of `_firePrefabs`) over the polygon, a fan of triangles from the
// centre to each edge. Once lit (Activate, from a FireTrigger) a spark may first fly from
// "_start" to "_end", or a scripted animation (a falling tree) play out; then the fire spreads
// outward from the centre (CENTER) or as a front along the "_direction" node's z axis
// (DIRECTION, optionally burning down behind the front). Every frame it sizes each flame and
// sets burning the mother and every cub that stand in the burning part; food a cub holds there
// stops being food.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animation;
class AudioClip;
class Material;
class TypeRegistry;
}  // namespace engine

namespace game {

class Area;
class Fire;
class PlayerChild;
class PlayerPhysics;
class ZiraMovement;

class FireArea : public engine::Component {
 public:
  enum class FireType : int32_t { CENTER = 0, DIRECTION = 1 };
  struct FirePart {
    engine::Ref<Fire> _fire;
    float _depth = 0;
    float _actualDepth = 0;
    // The size range last worked out for the flame.
    float _min = 0;
    float _max = 0;
  };
  // Where one flame of a triangle goes: `u` along the edge, `r` the radial value (its square
  // root is the share of the way from the centre to the edge).
  struct FlameSpot {
    float u = 0;
    float r = 0;
  };
  using Clip = std::shared_ptr<engine::AudioClip>;

  static void Register(engine::TypeRegistry& r);

  // The triangle's area by Heron's formula (a slightly negative radicand counts as 0).
  static float GetAreaSize(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3);
  // The flames of a triangle that should hold `n` of them: one for every integer k with
  // 0 <= k < n, spread evenly along the edge, each drawing a radial value k / (n - 1) once; a
  // triangle with 0 < n <= 1 gets one flame at the centre, n <= 0 none.
  static std::vector<FlameSpot> TriangleFlames(float n);
  // start + (end - start) x clamp(sin(value x pi / 2), 0, 1).
  static float Sinerp(float start, float end, float value);
  // The size factor of a flame of fraction `f` with edge cap `c` at progress `v`.
  static float FlameSize(float v, float f, float c);

  void Activate();
  bool DoesShrink() const { return _fireType == FireType::DIRECTION && _shrink; }
  // The front's position for a depth `z` along "_direction" (0 where the fire starts); 0 when
  // the flames span no range.
  float GetDirectionValue(float z) const;
  // Moves the spark along its one-second arc; true once it has landed.
  bool MoveSpark();
  void PlaySpreadSound();
  void CheckBadger(ZiraMovement& gm);
  // The same for a badger whose cub side is known (`cub` is `gm` as a cub, or null).
  void CheckBadger(ZiraMovement& gm, PlayerChild* cub);

  float Burning() const { return _burning; }
  const std::vector<FirePart>& Fires() const { return _fires; }
  engine::Vector3 Center() const { return _center; }
  float CenterDepth() const { return _centerDepth; }
  Fire* Spark() const { return _spark.Get(); }
  bool WaitsForAnimation() const { return static_cast<bool>(_playAnimation); }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // Content fields.
  bool _active = false;
  bool _shrink = false;
  float _lightTime = 4.0f;
  float _perUnitAmount = 1.0f;
  float _minScale = 2.0f;
  float _maxScale = 4.0f;
  std::vector<engine::TemplateRef> _firePrefabs;
  FireType _fireType = FireType::CENTER;
  engine::Ref<engine::Animation> _playAnimation;
  std::shared_ptr<engine::Material> _fireMaterial;
  Clip _fireSpreadClip, _fireIgniteClip, _treeFallClip;

 private:
  // The burning fraction of a point: along the front for DIRECTION, outward for CENTER.
  float Fraction(engine::Vector3 p);
  float DirectionDepth(engine::Vector3 p) const;
  void PlayAt(const Clip& clip, engine::Vector3 pos, engine::Node* follow);
  // Works out each flame's size range again when something it depends on changed since the
  // last frame, and gives every flame its range.
  void SizeFlames();
  Fire* MakeFlame(const engine::TemplateRef& t, engine::Vector3 pos);

  engine::Ref<engine::Node> _direction, _start, _end;
  float _minDistance = std::numeric_limits<float>::infinity();
  float _maxDistance = -std::numeric_limits<float>::infinity();
  engine::Vector3 _center;
  float _centerDepth = 0;
  float _burning = 0;
  engine::Ref<Area> _area;
  std::vector<FirePart> _fires;
  engine::Ref<Fire> _spark;
  engine::Ref<PlayerPhysics> _player;
  float _sparkTimer = 0;
  // What the flames' ranges were last worked out from (bit patterns of the floats).
  struct SizedFrom {
    uint32_t burning = 0, minScale = 0, maxScale = 0;
    FireType type = FireType::CENTER;
    bool shrink = false;
    bool operator==(const SizedFrom&) const = default;
  };
  SizedFrom _sizedFrom;
  bool _sized = false;
};

}  // namespace game
