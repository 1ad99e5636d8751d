#pragma once
// Renderer: draws something at its node with one or more materials. Visibility is worked out by
// the RenderSystem each frame for every enabled camera: when the renderer comes into or leaves
// the view of all cameras, every component of its node gets OnBecameVisible / OnBecameInvisible.
// A node scaled to 0 still counts as visible when its position is inside a view. In a frame that
// is not gathered (nothing draws it), IsVisible() is kept up to date only where a component on
// the renderer's node or on a node above it hears the visibility hooks (such a component may
// read the renderers below it); elsewhere it keeps its last value.
//
// Materials: SharedMaterial() is the material as assigned (shared with other renderers);
// GetMaterial() gives this renderer its own copy on first access and returns that copy from then
// on, so that changing it changes only this renderer. Assigning a shared material drops the copy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/BoundingBox.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shapes.h"
#include "engine/render/VisibilityMemo.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;
class MeshFilter;

class Renderer : public Component {
 public:
  static void Register(TypeRegistry& r);

  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // This renderer's own instance of the first material (made on first access; never null).
  Material* GetMaterial();
  std::shared_ptr<Material> GetMaterialShared();
  // Uses `m` as this renderer's own material (no copy is made).
  void SetMaterial(std::shared_ptr<Material> m);

  bool IsVisible() const { return _visible; }
  // What is drawn, in the node's space: the mesh and its bounds (none for the base class).
  virtual std::shared_ptr<Mesh> RenderMesh() const { return nullptr; }
  virtual BoundingBox LocalBounds() const;
  // LocalBounds() in world space; kept from the last call while the node's transform and the
  // local bounds stay as they were.
  BoundingBox WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  void MakeOwn(size_t slot);
  // `local` in world space, recomputed only when it or the node's transform changed.
  const BoundingBox& CachedWorldBounds(const BoundingBox& local) const;
  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _own;  // per slot: the material is this renderer's instance
  bool _visible = false;
  // While frames are not gathered, visibility is worked out only for watched renderers: those
  // with a visibility listener on their node or above it (checked again whenever the world's
  // listeners change). `_skipped`: a frame passed this renderer by, so `_visible` may be stale.
  bool _watched = false;
  bool _skipped = false;
  uint64_t _watchCheckedAt = 0;     // the world's listener version at the last check; 0 = never
  VisibilityMemo::Entry _seenMemo;  // the last answer of a frame with one camera
  struct BoundsCache {
    bool valid = false;
    uint64_t worldStamp = 0;  // the node's WorldStamp() the result is for
    BoundingBox local;
    BoundingBox result;
  };
  mutable BoundsCache _bounds;
};

// Draws the mesh of the MeshFilter on the same node.
class MeshRenderer : public Renderer {
 public:
  static void Register(TypeRegistry& r);
  std::shared_ptr<Mesh> RenderMesh() const override;
  BoundingBox LocalBounds() const override;

 private:
  // The first live MeshFilter of the node, looked up again only after the node's components
  // changed or the filter found was destroyed.
  MeshFilter* Filter() const;
  mutable Ref<MeshFilter> _filter;
  mutable bool _hadFilter = false;
  mutable bool _filterKnown = false;
  mutable uint64_t _filterVersion = 0;
};

// Holds a node's mesh: a content mesh asset, a generated primitive by name ("box", "sphere",
// "capsule", "cylinder", "cone", "plane"), or a shape of the modelling kit (`_shape`, which
// wins over the primitive). Primitives of one name, and equal shapes, share one mesh.
class MeshFilter : public Component {
 public:
  static void Register(TypeRegistry& r);

  // The mesh as assigned (shared); for a primitive, the shared primitive mesh. May be null.
  std::shared_ptr<Mesh> SharedMesh() const;
  // The same mesh without taking a share of it (per-frame lookups).
  const Mesh* SharedMeshPointer() const;
  void SetSharedMesh(std::shared_ptr<Mesh> m);
  // This node's own copy of the mesh, made on first access (an empty mesh when there was none),
  // so that editing its vertices changes no other node.
  Mesh* GetMesh();
  std::shared_ptr<Mesh> GetMeshShared();
  // Uses `m` as this node's own mesh (no copy).
  void SetMesh(std::shared_ptr<Mesh> m);
  const std::string& Primitive() const { return _primitive; }
  void SetPrimitive(std::string name);
  const MeshShape& Shape() const { return _shape; }
  void SetShape(MeshShape shape);

 private:
  std::shared_ptr<Mesh> _mesh;
  std::string _primitive;
  MeshShape _shape;
  bool _own = false;
  // The shared shape or primitive mesh last looked up, and the primitive name it was for.
  mutable std::shared_ptr<Mesh> _primitiveMesh;
  mutable std::string _primitiveOf;
  mutable bool _primitiveKnown = false;
};

}  // namespace engine
