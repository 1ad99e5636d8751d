/*
 * Stores a triangle mesh, describes it to physics and reports when it is replaced.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/scene/TypeRegistry.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  ShapeChanged();
}

ShapeDesc MeshCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::MESH;
  // The description borrows the vectors instead of copying them, so it must not outlive this
  // collider or be kept across SetMesh.
  d.vertices = &_vertices;
  d.triangles = &_triangles;
  return d;
}

void MeshCollider::Register(TypeRegistry& r) {
  r.AddComponent<MeshCollider, Collider>("MeshCollider")
      .Field("_vertices", &MeshCollider::_vertices)
      .Field("_triangles", &MeshCollider::_triangles);
}

}  // namespace engine
