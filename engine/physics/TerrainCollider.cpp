/*
 * Holds a grid of heights, hands it to physics as a shape description and answers height queries
 * from the same data. Generate builds the grid and passes it to SetHeights, which replaces the
 * fields and reports the change. Valid decides whether the fields form a usable terrain, while
 * SampleHeight makes its own cheaper check and does not scan the heights.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void TerrainCollider::SetHeights(int samplesX, int samplesZ, float width, float length,
                                 std::vector<float> heights) {
  // All five fields are replaced before the one ShapeChanged call, so the sample counts and the
  // heights are not seen out of step.
  _samplesX = samplesX;
  _samplesZ = samplesZ;
  _width = width;
  _length = length;
  _heights = std::move(heights);
  ShapeChanged();
}

void TerrainCollider::Generate(int samplesX, int samplesZ, float width, float length,
                               const std::function<float(float, float)>& heightAt) {
  std::vector<float> h;
  // At least two samples per axis keep the divisors below above zero. Bad input leaves the heights
  // empty and still replaces the old terrain. With 3 samples over a width of 10, x takes the
  // values 0, 5 and 10.
  if (samplesX >= 2 && samplesZ >= 2 && heightAt) {
    h.resize(static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ));
    for (int z = 0; z < samplesZ; ++z)
      for (int x = 0; x < samplesX; ++x)
        h[static_cast<size_t>(z) * samplesX + x] =
            heightAt(width * static_cast<float>(x) / static_cast<float>(samplesX - 1),
                     length * static_cast<float>(z) / static_cast<float>(samplesZ - 1));
  }
  SetHeights(samplesX, samplesZ, width, length, std::move(h));
}

bool TerrainCollider::Valid(bool log) const {
  auto fail = [&](const char* why) {
    if (log)
      Log::Error("TerrainCollider on \"", GetNode().Path(), "\" is left out of physics: ", why);
    return false;
  };
  // A terrain with no data yet is unusable but not an error, so nothing is logged even when log is
  // set.
  if (_samplesX == 0 && _samplesZ == 0 && _heights.empty()) return false;  // not given yet
  if (_samplesX < 2 || _samplesZ < 2) return fail("it needs at least 2 x 2 samples");
  if (!(_width > 0) || !(_length > 0) || !std::isfinite(_width) || !std::isfinite(_length))
    return fail("its width and length must be positive");
  // Widened before multiplying, so large sample counts do not overflow int.
  if (_heights.size() != static_cast<size_t>(_samplesX) * static_cast<size_t>(_samplesZ))
    return fail("the number of heights does not match the samples");
  for (float h : _heights)
    if (!std::isfinite(h)) return fail("a height is not a finite number");
  return true;
}

float TerrainCollider::SampleHeight(float x, float z) const {
  if (_samplesX < 2 || _samplesZ < 2 || !(_width > 0) || !(_length > 0) ||
      _heights.size() != static_cast<size_t>(_samplesX) * static_cast<size_t>(_samplesZ))
    return 0;
  float fx = x / _width * static_cast<float>(_samplesX - 1);
  float fz = z / _length * static_cast<float>(_samplesZ - 1);
  // The negated tests also catch NaN, which must not reach the casts to int below.
  if (!(fx >= 0) || !(fz >= 0) || fx > static_cast<float>(_samplesX - 1) ||
      fz > static_cast<float>(_samplesZ - 1))
    return 0;
  // The far edge belongs to the last cell: with 5 samples, x equal to the width gives fx 4, x0 3
  // and tx 1, so x0 + 1 stays in range.
  int x0 = std::min(static_cast<int>(fx), _samplesX - 2);
  int z0 = std::min(static_cast<int>(fz), _samplesZ - 2);
  float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
  auto at = [&](int i, int j) { return _heights[static_cast<size_t>(j) * _samplesX + i]; };
  // Each cell is two flat triangles split from (x0 + 1, z0) to (x0, z0 + 1), as collided with.
  if (tx + tz <= 1.0f)
    return at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * tx + (at(x0, z0 + 1) - at(x0, z0)) * tz;
  // The second triangle is measured back from its far corner. With h11 = 6, 4 at (x0, z0 + 1), 2
  // at (x0 + 1, z0), tx 0.75 and tz 0.5, the height is 6 - 0.5 - 2 = 3.5.
  float h11 = at(x0 + 1, z0 + 1);
  return h11 + (at(x0, z0 + 1) - h11) * (1.0f - tx) + (at(x0 + 1, z0) - h11) * (1.0f - tz);
}

ShapeDesc TerrainCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::TERRAIN;
  d.samplesX = _samplesX;
  d.samplesZ = _samplesZ;
  d.width = _width;
  d.length = _length;
  // Points at this collider's own vector rather than a copy, so the description must not outlive
  // the collider and shows any later change to the heights.
  d.heights = &_heights;
  return d;
}

void TerrainCollider::Register(TypeRegistry& r) {
  r.AddComponent<TerrainCollider, Collider>("TerrainCollider")
      .Field("_samplesX", &TerrainCollider::_samplesX)
      .Field("_samplesZ", &TerrainCollider::_samplesZ)
      .Field("_width", &TerrainCollider::_width)
      .Field("_length", &TerrainCollider::_length)
      .Field("_heights", &TerrainCollider::_heights);
}

}  // namespace engine
