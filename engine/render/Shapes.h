#pragma once
// The modelling kit for placeholder creatures: smooth ellipsoids, tapered capsules and cones with
// smooth normals and vertex-colour patterns (a stripe, a white tip), generated from a few numbers
// in content. A MeshFilter holding a shape draws it; shapes with equal numbers share one mesh.
//
// In content, on a MeshFilter:
//   "_shape": { "_kind": "CAPSULE", "_size": [0.12, 0.3, 0.12], "_taper": 0.7,
//               "_color": [0.2, 0.2, 0.2, 1],
//               "_patterns": [{ "_kind": "TIP", "_axis": "Y", "_from": 0.6,
//                               "_color": [1, 1, 1, 1] }] }
//
// Every shape is centred on its node and fills `_size` (width along x, height along y, depth
// along z). Patterns are placed in the shape's own box, where each axis runs from -1 to 1:
//  - STRIPE colours where the coordinate on `_axis` lies from `_from` to `_to` (and, with
//    `_mirror`, also from -`_to` to -`_from`: two stripes on either side), optionally only where
//    the coordinate on `_limitAxis` lies from `_limitFrom` to `_limitTo`;
//  - TIP colours where the coordinate on `_axis` is at least `_from` (with `_mirror`, also at
//    most -`_from`), within the same optional limit.
// Later patterns paint over earlier ones. The colours are vertex colours: the material's colour
// and texture multiply them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

class Mesh;
class TypeRegistry;

enum class ShapeAxis { X, Y, Z };

struct ShapePattern {
  enum class Kind { STRIPE, TIP };
  Kind kind = Kind::STRIPE;
  ShapeAxis axis = ShapeAxis::Y;
  float from = -0.1f, to = 0.1f;
  bool mirror = false;
  ShapeAxis limitAxis = ShapeAxis::X;
  float limitFrom = -1, limitTo = 1;
  Color color{0, 0, 0, 1};
  // Whether a point of the shape's box (each axis -1..1) takes this pattern's colour.
  bool Covers(Vector3 q) const;
};

struct MeshShape {
  enum class Kind {
    NONE,       // no shape: the filter's mesh or primitive is drawn
    ELLIPSOID,  // a smooth ellipsoid filling the size
    CAPSULE,    // along y: round ends of diameters size.x (bottom) and size.x * taper (top)
    CONE,       // along y: a base of diameter size.x, a top of size.x * taper (0: a point)
  };
  Kind kind = Kind::NONE;
  Vector3 size{1, 1, 1};
  float taper = 1;
  int segments = 24;  // around the axis (clamped to 6..64)
  Color color = Color::White();
  std::vector<ShapePattern> patterns;

  static void Register(TypeRegistry& r);
  // The mesh for these numbers, with normals, uv, vertex colours and bounds (a new mesh each
  // call); null for NONE.
  std::shared_ptr<Mesh> Build() const;
  // One mesh for every equal shape, with stand-ins of fewer segments (see Mesh::Details).
  std::shared_ptr<Mesh> Shared() const;
  // Text that is equal for equal shapes.
  std::string Key() const;
};

}  // namespace engine
