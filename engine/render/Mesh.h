#pragma once
// Mesh: triangles made at run time, loaded from content or generated as a primitive. Vertices,
// normals, texture coordinates and colours are parallel arrays; triangles index them in threes
// with 32-bit indices. A triangle (a, b, c) faces the side that Cross(b - a, c - a) points to.
//
// An asset of kind "mesh" read from content/meshes/<Name>.mesh (JSON with comments):
//   { "vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...],
//     "uv": [[u, v], ...], "normals": [[x, y, z], ...], "colors": [[r, g, b, a], ...] }
// Missing normals are recomputed; uv and colours are optional.
//
// The renderer uploads a mesh again whenever Version() has changed (every setter bumps it).
//
// Generated round shapes carry simpler stand-ins (fewer segments) that a view may draw where the
// mesh covers few pixels; any setter drops them, and a copy has none.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/BoundingBox.h"
#include "engine/scene/Asset.h"

namespace engine {

class Mesh : public Asset {
 public:
  static constexpr const char* KIND = "mesh";

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other) = delete;

  void Clear();
  const std::vector<Vector3>& Vertices() const { return _vertices; }
  const std::vector<Vector3>& Normals() const { return _normals; }
  const std::vector<Vector2>& Uv() const { return _uv; }
  const std::vector<Color>& Colors() const { return _colors; }
  const std::vector<uint32_t>& Triangles() const { return _triangles; }
  size_t VertexCount() const { return _vertices.size(); }
  size_t TriangleCount() const { return _triangles.size() / 3; }

  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUv(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);
  // Index count not a multiple of 3, or an index past the vertex array: ignored with a log line.
  void SetTriangles(std::vector<uint32_t> t);

  // Per-vertex normals: the area-weighted sum of the faces around each vertex, normalised.
  void RecalculateNormals();
  void RecalculateBounds();
  const BoundingBox& GetBounds() const { return _bounds; }
  void SetBounds(const BoundingBox& b) { _bounds = b; }

  // A simpler stand-in and how far its surface strays from the true one, as a share of the
  // mesh's bounding radius.
  struct Detail {
    float error = 0;
    std::shared_ptr<const Mesh> mesh;
  };
  // Coarsest last.
  const std::vector<Detail>& Details() const { return _details; }
  void SetDetails(std::vector<Detail> d) { _details = std::move(d); }
  // The simplest stand-in whose surface strays at most `pixels` from the true one where the
  // mesh's bounding radius spans `radiusPixels` on screen; null when none is close enough.
  std::shared_ptr<const Mesh> StandIn(float radiusPixels, float pixels) const;
  // For a round mesh of `segments` around its axis (rings to match): the segment counts of its
  // stand-ins (half, a third, 6; none at 6 or fewer), and how far such a mesh strays from the
  // true surface, as a share of its radius.
  static std::vector<int> DetailSegments(int segments);
  static float RoundError(int segments);

  uint64_t Version() const { return _version; }
  uint64_t Id() const { return _id; }
  void MarkChanged() { ++_version; }

  // A mesh from content text; null with `error` ("line L: what") on failure. Text of the plain
  // shape content meshes have is read straight into the arrays (ReadMeshArrays); anything else
  // goes through the data parser (ParseData), which gives the same mesh or the error.
  static std::shared_ptr<Mesh> Parse(std::string_view text, std::string& error);
  static std::shared_ptr<Mesh> ParseData(std::string_view text, std::string& error);

  // A mesh file's arrays: three floats a vertex (normals too), two for uv, four for colours.
  struct MeshArrays {
    std::vector<float> vertices, uv, normals, colors;
    std::vector<uint32_t> triangles;
  };
  // Reads `text` straight into `out` when it is an object of the mesh keys, each once, holding
  // arrays of numbers as a valid mesh has them, with spaces and comments between; false for
  // anything else (which ParseData then reads or reports).
  static bool ReadMeshArrays(std::string_view text, MeshArrays& out);
  // Whether `x` can index one of `count` vertices.
  static bool IsVertexIndex(double x, size_t count);

 private:
  static std::shared_ptr<Mesh> FromArrays(std::shared_ptr<Mesh> mesh, MeshArrays m);

  std::vector<Vector3> _vertices;
  std::vector<Vector3> _normals;
  std::vector<Vector2> _uv;
  std::vector<Color> _colors;
  std::vector<uint32_t> _triangles;
  BoundingBox _bounds;
  std::vector<Detail> _details;
  uint64_t _version = 1;
  uint64_t _id = 0;
};

// Generated placeholder shapes, centred on the origin unless said otherwise, with normals, uv and
// bounds. `segments` is clamped to a sane range.
class Primitives {
 public:
  // Unit cube (side 1).
  static std::shared_ptr<Mesh> Box();
  // Radius 0.5.
  static std::shared_ptr<Mesh> Sphere(int segments = 24);
  // Height 2 along y (cap to cap), radius 0.5.
  static std::shared_ptr<Mesh> Capsule(int segments = 16);
  // Height 2 along y, radius 0.5, closed.
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  // Base of radius 0.5 at y = -0.5, tip at y = +0.5.
  static std::shared_ptr<Mesh> Cone(int segments = 24);
  // A flat square of side `size` on the xz plane facing +y, `cells` quads along each side.
  static std::shared_ptr<Mesh> Plane(float size = 10, int cells = 10);
  // A grid of (cellsX + 1) x (cellsZ + 1) heights (row-major along z: index i * (cellsZ + 1) + j
  // for column i along x), spanning sizeX by sizeZ from the origin, facing +y.
  static std::shared_ptr<Mesh> Heightfield(const std::vector<float>& heights, int cellsX,
                                           int cellsZ, float sizeX, float sizeZ);
  // "box"/"cube", "sphere", "capsule", "cylinder", "cone", "plane"/"quad" (case-insensitive);
  // null for any other name. Each call makes a new mesh; round ones carry their stand-ins.
  static std::shared_ptr<Mesh> ByName(std::string_view name);
};

}  // namespace engine
