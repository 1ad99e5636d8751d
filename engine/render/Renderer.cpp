/*
 * Keeps what a node draws and where it lies. A MeshRenderer finds the MeshFilter on its node,
 * which resolves to an assigned mesh, a shape or a named primitive, in that order; the mesh's
 * bounds then go through a cache into world space. Materials and meshes stay shared until a Get
 * call asks for a private copy, and own flags record which ones are private. Renderers join the
 * world's RenderSystem when enabled and leave it when disabled.
 */
#include "engine/render/Renderer.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void Renderer::Register(TypeRegistry& r) {
  r.AddComponent<Renderer, Component>("Renderer").Field("_materials", &Renderer::_materials);
}

void MeshRenderer::Register(TypeRegistry& r) {
  r.AddComponent<MeshRenderer, Renderer>("MeshRenderer");
}

void MeshFilter::Register(TypeRegistry& r) {
  r.AddComponent<MeshFilter, Component>("MeshFilter")
      .Field("_mesh", &MeshFilter::_mesh)
      .Field("_primitive", &MeshFilter::_primitive)
      .Field("_shape", &MeshFilter::_shape);
}

// ---- materials ----

std::shared_ptr<Material> Renderer::SharedMaterial() const {
  return _materials.empty() ? nullptr : _materials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (_materials.empty()) _materials.resize(1);
  _materials[0] = std::move(m);
  // Clearing the flag makes the next GetMaterial() copy `m` instead of handing out the shared
  // material for editing.
  if (_own.empty()) _own.resize(1);
  _own[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  _materials = std::move(m);
  _own.assign(_materials.size(), false);
}

void Renderer::MakeOwn(size_t slot) {
  if (_materials.size() <= slot) _materials.resize(slot + 1);
  // The flags can be fewer than the materials, for instance when the line above added slots; new
  // slots start as shared.
  _own.resize(_materials.size(), false);
  if (_own[slot] && _materials[slot]) return;
  const std::shared_ptr<Material>& shared = _materials[slot];
  auto own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
  // `shared` refers to the slot itself, so its name is read before the slot is overwritten. A
  // material named Rock becomes "Rock (Instance)", an empty slot "Default (Instance)".
  own->SetName((shared ? shared->Name() : std::string("Default")) + " (Instance)");
  _materials[slot] = std::move(own);
  _own[slot] = true;
}

Material* Renderer::GetMaterial() {
  return GetMaterialShared().get();
}

std::shared_ptr<Material> Renderer::GetMaterialShared() {
  MakeOwn(0);
  return _materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  if (!m) {
    // Null goes in as shared, so the next GetMaterial() makes a default material instead of
    // returning null.
    SetSharedMaterial(nullptr);
    return;
  }
  if (_materials.empty()) _materials.resize(1);
  _own.resize(_materials.size(), false);
  _materials[0] = std::move(m);
  _own[0] = true;
}

// ---- bounds and membership ----

BoundingBox Renderer::LocalBounds() const {
  return {};
}

const BoundingBox& Renderer::CachedWorldBounds(const BoundingBox& local) const {
  const Node& node = GetNode();
  const uint64_t stamp = node.WorldStamp();
  // Comparing raw bytes is enough: boxes that differ only in representation, such as -0 against 0,
  // just cost a recompute.
  if (!_bounds.valid || stamp != _bounds.worldStamp ||
      std::memcmp(&local, &_bounds.local, sizeof(BoundingBox)) != 0) {
    _bounds.worldStamp = stamp;
    _bounds.local = local;
    _bounds.result = local.Transformed(node.LocalToWorld());
    _bounds.valid = true;
  }
  return _bounds.result;
}

BoundingBox Renderer::WorldBounds() const {
  return CachedWorldBounds(LocalBounds());
}

void Renderer::OnEnable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
}

void Renderer::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
}

MeshFilter* MeshRenderer::Filter() const {
  const Node& node = GetNode();
  // A search that found nothing is remembered too, so a node without a filter is not searched
  // again until its components change.
  if (_filterKnown && _filterVersion == node.ComponentsVersion()) {
    MeshFilter* f = _filter.Get();
    if (f || !_hadFilter) return f;  // else the filter found was destroyed: look again
  }
  MeshFilter* f = node.GetComponent<MeshFilter>();
  _filter = f;
  _hadFilter = f != nullptr;
  _filterKnown = true;
  _filterVersion = node.ComponentsVersion();
  return f;
}

std::shared_ptr<Mesh> MeshRenderer::RenderMesh() const {
  MeshFilter* f = Filter();
  return f ? f->SharedMesh() : nullptr;
}

BoundingBox MeshRenderer::LocalBounds() const {
  MeshFilter* f = Filter();
  const Mesh* m = f ? f->SharedMeshPointer() : nullptr;
  return m ? m->GetBounds() : BoundingBox{};
}

// ---- mesh filter ----

namespace {
// One mesh per primitive name, shared by every filter that names it.
std::shared_ptr<Mesh> SharedPrimitive(const std::string& name) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::shared_ptr<Mesh>> cache;
  // Held while the mesh is built, so threads asking for one name at once still share one mesh.
  std::lock_guard<std::mutex> g(lock);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto m = Primitives::ByName(name);
  if (!m) Log::Error("MeshFilter: no primitive named \"", name, "\"");
  cache[name] = m;  // unknown names are remembered as none
  return m;
}
}  // namespace

const Mesh* MeshFilter::SharedMeshPointer() const {
  if (_mesh) return _mesh.get();
  // A shape is resolved once (SetShape forgets it); a primitive whenever its name changed.
  if (!_primitiveKnown || (_shape.kind == MeshShape::Kind::NONE && _primitiveOf != _primitive)) {
    if (_shape.kind != MeshShape::Kind::NONE)
      _primitiveMesh = _shape.Shared();
    else
      _primitiveMesh = _primitive.empty() ? nullptr : SharedPrimitive(_primitive);
    _primitiveOf = _primitive;
    _primitiveKnown = true;
  }
  return _primitiveMesh.get();
}

std::shared_ptr<Mesh> MeshFilter::SharedMesh() const {
  if (_mesh) return _mesh;
  // Called for its effect: it brings _primitiveMesh up to date, which is then returned as a share.
  SharedMeshPointer();
  return _primitiveMesh;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
  _mesh = std::move(m);
  _own = false;
}

Mesh* MeshFilter::GetMesh() {
  return GetMeshShared().get();
}

std::shared_ptr<Mesh> MeshFilter::GetMeshShared() {
  // After SetSharedMesh() the flag is off, so the assigned mesh is copied here; from then on
  // `_mesh` is that copy and hides the shape and the primitive.
  if (!_own || !_mesh) {
    std::shared_ptr<Mesh> shared = SharedMesh();
    _mesh = shared ? std::make_shared<Mesh>(*shared) : std::make_shared<Mesh>();
    _own = true;
  }
  return _mesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  _mesh = std::move(m);
  // Null leaves nothing to own, and lookups fall back to the shape or primitive.
  _own = _mesh != nullptr;
}

void MeshFilter::SetShape(MeshShape shape) {
  _shape = std::move(shape);
  _mesh.reset();
  _own = false;
  _primitiveKnown = false;
}

void MeshFilter::SetPrimitive(std::string name) {
  _primitive = std::move(name);
  // The shape has to go, since it would win over the name.
  _shape = MeshShape{};
  _mesh.reset();
  _own = false;
  _primitiveKnown = false;
}

}  // namespace engine
