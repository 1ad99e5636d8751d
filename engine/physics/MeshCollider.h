#pragma once
// A static triangle mesh: `_vertices` in node-local space (scaled by the node's scale) and
// `_triangles`, three vertex indices per triangle. Triangles with an index out of range are
// logged and dropped. A mesh is a surface, not a volume: it contains no point.

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& Vertices() const { return _vertices; }
  const std::vector<int>& Triangles() const { return _triangles; }
  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  std::vector<Vector3> _vertices;
  std::vector<int> _triangles;
};

}  // namespace engine
