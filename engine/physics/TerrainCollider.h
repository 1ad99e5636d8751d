#pragma once
// A static height field. It spans node-local x in [0, `_width`] and z in [0, `_length`] from the
// node's origin; `_heights` holds `_samplesX` × `_samplesZ` heights in metres, row by row along
// z (index z * `_samplesX` + x). Heights come from content or from a generator in code. Broken
// data (too few samples, a size mismatch, a value that is not finite) is logged and leaves the
// terrain out of physics. Node scale is not applied.

#include <functional>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class TerrainCollider : public Collider {
 public:
  void SetHeights(int samplesX, int samplesZ, float width, float length,
                  std::vector<float> heights);
  // Fills the heights from heightAt(x, z) in node-local metres.
  void Generate(int samplesX, int samplesZ, float width, float length,
                const std::function<float(float x, float z)>& heightAt);
  // The terrain's height at node-local (x, z) on the surface that collides: each cell between
  // samples is two flat triangles split from its (x + 1, z) corner to its (x, z + 1) corner;
  // 0 outside.
  float SampleHeight(float x, float z) const;
  int SamplesX() const { return _samplesX; }
  int SamplesZ() const { return _samplesZ; }
  float Width() const { return _width; }
  float Length() const { return _length; }
  const std::vector<float>& Heights() const { return _heights; }
  // True when the fields describe a usable height field (logs why not when `log` is set).
  bool Valid(bool log) const;
  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  int _samplesX = 0;
  int _samplesZ = 0;
  float _width = 0;
  float _length = 0;
  std::vector<float> _heights;
};

}  // namespace engine
