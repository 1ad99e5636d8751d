#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Ids start at 1 and aren't reused while the program runs. The atomic counter keeps them distinct
// even when meshes are created on several threads.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : Asset(),
      _vertices(other._vertices),
      _normals(other._normals),
      _uv(other._uv),
      _colors(other._colors),
      _triangles(other._triangles),
      _bounds(other._bounds),
      _id(NextMeshId()) {
  // The base part is default-constructed above, so the name has to be carried over by hand.
  SetName(other.Name());
}

void Mesh::Clear() {
  _details.clear();
  _vertices.clear();
  _normals.clear();
  _uv.clear();
  _colors.clear();
  _triangles.clear();
  _bounds = {};
  ++_version;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  _details.clear();
  _vertices = std::move(v);
  ++_version;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  _details.clear();
  _normals = std::move(n);
  ++_version;
}
void Mesh::SetUv(std::vector<Vector2> uv) {
  _details.clear();
  _uv = std::move(uv);
  ++_version;
}
void Mesh::SetColors(std::vector<Color> c) {
  _details.clear();
  _colors = std::move(c);
  ++_version;
}

void Mesh::SetTriangles(std::vector<uint32_t> t) {
  if (t.size() % 3 != 0) {
    Log::Error("Mesh \"", Name(), "\": ", t.size(), " triangle indices is not a multiple of 3");
    return;
  }
  for (uint32_t i : t)
    if (i >= _vertices.size()) {
      Log::Error("Mesh \"", Name(), "\": triangle index ", i, " is past the ", _vertices.size(),
                 " vertices");
      return;
    }
  _details.clear();
  _triangles = std::move(t);
  ++_version;
}

std::shared_ptr<const Mesh> Mesh::StandIn(float radiusPixels, float pixels) const {
  std::shared_ptr<const Mesh> best;
  for (const Detail& d : _details)
    if (d.mesh && d.error * radiusPixels <= pixels) best = d.mesh;
  return best;
}

// Gives strictly falling counts, none below 6. 24 gives 12, 8, 6; 16 gives 8, 6, since 16 / 3 = 5
// is too few; 6 or less gives none.
std::vector<int> Mesh::DetailSegments(int segments) {
  std::vector<int> out;
  for (int s : {segments / 2, segments / 3, 6})
    if (s >= 6 && s < segments && (out.empty() || s < out.back())) out.push_back(s);
  return out;
}

// This is the largest gap between a unit circle and the polygon inscribed in it, found at the
// middle of a side: 6 segments give 1 - cos(30°), about 0.134.
float Mesh::RoundError(int segments) {
  return 1.0f - std::cos(Mathf::PI / static_cast<float>(std::max(segments, 3)));
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(_vertices.size());
  // `k + 2` stays inside the list even if it doesn't end on a whole triangle.
  for (size_t k = 0; k + 2 < _triangles.size(); k += 3) {
    uint32_t a = _triangles[k], b = _triangles[k + 1], c = _triangles[k + 2];
    // Vertices may have been replaced by a shorter list after the triangles were set, so indices
    // are checked again here.
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // The cross product is twice the triangle's area long. Adding it unnormalised makes large
    // faces weigh more in a shared corner's normal.
    Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) {
    // Normalise without the 1e-5 cut-off: tiny triangles still have a direction.
    float m = v.Magnitude();
    // A vertex that no triangle uses, or whose faces cancel out, has no direction and gets up.
    v = m > 0 ? v / m : Vector3::Up();
  }
  _normals = std::move(n);
  ++_version;
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vector3 lo = _vertices[0], hi = _vertices[0];
  for (const Vector3& v : _vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  _bounds = BoundingBox::FromMinMax(lo, hi);
}

// The direct array reader is tried first. If it declines, the text is read again from the start by
// ParseData, which is where error messages come from.
std::shared_ptr<Mesh> Mesh::Parse(std::string_view text, std::string& error) {
  MeshArrays arrays;
  if (ReadMeshArrays(text, arrays)) return FromArrays(std::make_shared<Mesh>(), std::move(arrays));
  return ParseData(text, error);
}

std::shared_ptr<Mesh> Mesh::ParseData(std::string_view text, std::string& error) {
  DataParseResult r = ParseDataText(text);
  if (!r.ok) {
    error = r.error;
    return nullptr;
  }
  const Data& d = r.value;
  auto fail = [&](const Data& at, const std::string& what) {
    error = "line " + std::to_string(at.Line()) + ": " + what;
    return nullptr;
  };
  if (!d.IsObject()) return fail(d, "a mesh file holds an object");
  for (const auto& [key, value] : d.Members())
    if (key != "vertices" && key != "triangles" && key != "uv" && key != "normals" &&
        key != "colors")
      return fail(value, "unknown key \"" + key + "\"");
  // Appends the entries to one flat list, so two vertices become six floats. A missing key
  // succeeds with an empty list, which the checks below take as "not given".
  auto readVectors = [&](const char* key, int n, std::vector<float>& out) -> bool {
    const Data* a = d.Get(key);
    if (!a) return true;
    if (!a->IsArray()) {
      error = "line " + std::to_string(a->Line()) + ": \"" + key + "\" must be an array";
      return false;
    }
    for (const Data& item : a->Items()) {
      if (!item.IsArray() || static_cast<int>(item.Size()) != n) {
        error = "line " + std::to_string(item.Line()) + ": \"" + key + "\" needs arrays of " +
                std::to_string(n) + " numbers";
        return false;
      }
      for (const Data& x : item.Items()) {
        if (!x.IsNumber()) {
          error = "line " + std::to_string(x.Line()) + ": \"" + key + "\" needs numbers";
          return false;
        }
        out.push_back(static_cast<float>(x.AsNumber()));
      }
    }
    return true;
  };
  MeshArrays m;
  if (!readVectors("vertices", 3, m.vertices) || !readVectors("uv", 2, m.uv) ||
      !readVectors("normals", 3, m.normals) || !readVectors("colors", 4, m.colors))
    return nullptr;
  auto mesh = std::make_shared<Mesh>();
  size_t count = m.vertices.size() / 3;
  if (!m.uv.empty() && m.uv.size() / 2 != count)
    return fail(d, "\"uv\" must have one entry per vertex");
  if (!m.normals.empty() && m.normals.size() / 3 != count)
    return fail(d, "\"normals\" must have one entry per vertex");
  if (!m.colors.empty() && m.colors.size() / 4 != count)
    return fail(d, "\"colors\" must have one entry per vertex");
  // The indices are checked against the vertex count here, so an error can name the line it is on;
  // SetTriangles could only log it and leave the mesh without triangles.
  if (const Data* t = d.Get("triangles")) {
    if (!t->IsArray()) return fail(*t, "\"triangles\" must be an array of indices");
    for (const Data& x : t->Items()) {
      if (!x.IsNumber() || !IsVertexIndex(x.AsNumber(), count))
        return fail(x, "triangle index must be a whole number below the vertex count");
      m.triangles.push_back(static_cast<uint32_t>(x.AsNumber()));
    }
    if (m.triangles.size() % 3 != 0) return fail(*t, "\"triangles\" needs a multiple of 3 indices");
  }
  return FromArrays(std::move(mesh), std::move(m));
}

// With 4 vertices, 3 passes, 4 is out of range, and 2.5 fails because the cast gives 2. The range
// tests come first so that the cast is reached only with a value that fits; NaN fails them too.
bool Mesh::IsVertexIndex(double x, size_t count) {
  return x >= 0 && x < static_cast<double>(count) &&
         x == static_cast<double>(static_cast<uint32_t>(x));
}

// The optional arrays, when not empty, must hold one entry per vertex, because the loops read
// `count` entries without checking.
std::shared_ptr<Mesh> Mesh::FromArrays(std::shared_ptr<Mesh> mesh, MeshArrays m) {
  size_t count = m.vertices.size() / 3;
  const std::vector<float>&v = m.vertices, &uv = m.uv, &nrm = m.normals, &col = m.colors;
  std::vector<Vector3> verts(count);
  for (size_t i = 0; i < count; ++i) verts[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
  mesh->SetVertices(std::move(verts));
  mesh->SetTriangles(std::move(m.triangles));
  if (!uv.empty()) {
    std::vector<Vector2> u(count);
    for (size_t i = 0; i < count; ++i) u[i] = {uv[2 * i], uv[2 * i + 1]};
    mesh->SetUv(std::move(u));
  }
  if (!col.empty()) {
    std::vector<Color> c(count);
    for (size_t i = 0; i < count; ++i)
      c[i] = {col[4 * i], col[4 * i + 1], col[4 * i + 2], col[4 * i + 3]};
    mesh->SetColors(std::move(c));
  }
  if (!nrm.empty()) {
    std::vector<Vector3> n(count);
    for (size_t i = 0; i < count; ++i) n[i] = {nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]};
    mesh->SetNormals(std::move(n));
  } else {
    // Without normals in the input they are derived from the triangles, which therefore must be
    // set already.
    mesh->RecalculateNormals();
  }
  mesh->RecalculateBounds();
  return mesh;
}

// ---- primitives ----

namespace {

// Make moves the arrays out, so a Builder serves for one mesh. Several parts can be added before
// that, because Add returns indices into the shared lists.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  uint32_t Add(Vector3 p, Vector3 normal, Vector2 tex) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(tex);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // A triangle that faces `outward` whatever order the corners came in.
  void Tri(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    // A negative dot product means the winding faces away from `outward`; swapping two corners
    // turns it round.
    Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  std::shared_ptr<Mesh> Make(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->SetName(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUv(std::move(uv));
    m->SetTriangles(std::move(t));
    m->RecalculateBounds();
    return m;
  }
};

// A surface of revolution about y: rings of (radius, height, normal) profile points.
struct RevolvePoint {
  float radius, y;
  Vector2 normal;  // (radial, vertical)
};

// Sweeps the profile round the y axis and joins neighbouring rings with quads of two triangles.
// The profile needs at least two points, since the texture's v divides by its size minus 1.
void Revolve(Builder& b, const std::vector<RevolvePoint>& profile, int segments) {
  uint32_t base = static_cast<uint32_t>(b.v.size());
  // The first column is repeated at the end, so the seam has vertices with u = 0 and others with u
  // = 1. With one shared column, the last quad would squeeze the whole texture in backwards.
  int ring = segments + 1;
  for (size_t r = 0; r < profile.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      float cx = std::sin(a), cz = std::cos(a);
      const RevolvePoint& p = profile[r];
      Vector3 pos{cx * p.radius, p.y, cz * p.radius};
      Vector3 nrm = Vector3{cx * p.normal.x, p.normal.y, cz * p.normal.x}.Normalized();
      b.Add(pos, nrm,
            {static_cast<float>(s) / static_cast<float>(segments),
             static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      // a and c are neighbours on this ring, d and e the ones beside them on the next.
      uint32_t a = base + static_cast<uint32_t>(r * ring + s), c = a + 1;
      uint32_t d = a + static_cast<uint32_t>(ring), e = d + 1;
      // Outward: away from the axis at the quad's middle (or along y at a pole).
      Vector3 mid = (b.v[a] + b.v[e]) * 0.5f;
      Vector3 out = (b.n[a] + b.n[c] + b.n[d] + b.n[e]);
      // When the four normals cancel out, the direction from the axis to the quad's middle is used
      // instead.
      if (out.SqrMagnitude() < 1e-12f) out = Vector3{mid.x, 0, mid.z};
      // On a ring of radius 0 two corners coincide and one of the quad's triangles has no area; it
      // is left out.
      if (Vector3::Cross(b.v[c] - b.v[a], b.v[d] - b.v[a]).SqrMagnitude() > 0) b.Tri(a, c, d, out);
      if (Vector3::Cross(b.v[e] - b.v[c], b.v[d] - b.v[c]).SqrMagnitude() > 0) b.Tri(c, e, d, out);
    }
}

// The rim gets vertices of its own, separate from any side wall at the same place, so the cap
// keeps its flat normal and the edge looks sharp. Texture coordinates map the disc to the circle
// that fits the texture square.
void Disc(Builder& b, float y, float radius, int segments, bool up) {
  Vector3 n = up ? Vector3::Up() : Vector3::Down();
  uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(b.v.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    b.Add({std::sin(a) * radius, y, std::cos(a) * radius}, n,
          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s)
    b.Tri(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1, n);
}

// Fewer than 3 segments enclose no area; the upper limit bounds the vertex count.
int ClampSegments(int s) {
  return Mathf::Clamp(s, 3, 256);
}

// `mesh` of `segments` with stand-ins that `make` builds at fewer segments.
std::shared_ptr<Mesh> WithDetails(std::shared_ptr<Mesh> mesh, int segments,
                                  std::shared_ptr<Mesh> (*make)(int)) {
  std::vector<Mesh::Detail> details;
  for (int s : Mesh::DetailSegments(segments)) {
    std::shared_ptr<Mesh> d = make(s);
    d->SetDetails({});
    // The counts fall, so the errors rise, which is the order in which StandIn's last match is the
    // coarsest.
    details.push_back({Mesh::RoundError(s), std::move(d)});
  }
  // This comes after the mesh is complete, because the other setters would clear the details
  // again.
  mesh->SetDetails(std::move(details));
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box() {
  Builder b;
  const Vector3 axes[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                           Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
  // Each face adds four corners of its own, 24 in all, because a shared corner could hold only one
  // of the three normals it needs.
  for (const Vector3& n : axes) {
    // Two axes spanning the face.
    Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::Right() : Vector3::Up();
    Vector3 w = Vector3::Cross(n, u);
    Vector3 c = n * 0.5f;
    uint32_t i0 = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
    uint32_t i1 = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
    uint32_t i2 = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
    uint32_t i3 = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
    b.Tri(i0, i1, i2, n);
    b.Tri(i0, i2, i3, n);
  }
  return b.Make("Box");
}

// The sphere has radius 0.5. Sphere(24) makes 12 bands from 13 profile rings of 25 vertices each,
// 325 in all.
std::shared_ptr<Mesh> Primitives::Sphere(int segments) {
  segments = ClampSegments(segments);
  int rings = std::max(2, segments / 2);
  std::vector<RevolvePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float a =
        Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
    float y = -std::cos(a), rad = std::sin(a);
    profile.push_back({rad * 0.5f, y * 0.5f, {rad, y}});
  }
  Builder b;
  Revolve(b, profile, segments);
  return b.Make("Sphere");
}

// Two half spheres of radius 0.5 are centred at y = -0.5 and 0.5, so the capsule runs from -1 to
// 1. Each ends in its own equator ring, and the band that Revolve puts between those two rings is
// the straight wall.
std::shared_ptr<Mesh> Primitives::Capsule(int segments) {
  segments = ClampSegments(segments);
  int half = std::max(2, segments / 4);
  std::vector<RevolvePoint> profile;
  for (int r = 0; r <= half; ++r) {  // bottom hemisphere, from the pole up to the equator
    float a = 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(half);
    float y = -std::cos(a), rad = std::sin(a);
    profile.push_back({rad * 0.5f, -0.5f + y * 0.5f, {rad, y}});
  }
  for (int r = 0; r <= half; ++r) {  // top hemisphere, from the equator up to the pole
    float a = 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(half);
    float y = std::sin(a), rad = std::cos(a);
    profile.push_back({rad * 0.5f, 0.5f + y * 0.5f, {rad, y}});
  }
  Builder b;
  Revolve(b, profile, segments);
  return b.Make("Capsule");
}

std::shared_ptr<Mesh> Primitives::Cylinder(int segments) {
  segments = ClampSegments(segments);
  Builder b;
  // Two rings with level normals make the wall, of radius 0.5 and height 2; the caps are added
  // separately.
  Revolve(b, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
  Disc(b, 1.0f, 0.5f, segments, true);
  Disc(b, -1.0f, 0.5f, segments, false);
  return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Cone(int segments) {
  segments = ClampSegments(segments);
  Builder b;
  // The slant normal of a cone of radius 0.5 and height 1: (1, 0.5) normalised.
  Revolve(b, {{0.5f, -0.5f, {1, 0.5f}}, {0.0f, 0.5f, {1, 0.5f}}}, segments);
  // Only the base needs a cap, since the side closes at the tip.
  Disc(b, -0.5f, 0.5f, segments, false);
  return b.Make("Cone");
}

// Uses a flat height field, which starts at the origin, and shifts it by half its size: size 10
// then runs from -5 to 5 in x and z.
std::shared_ptr<Mesh> Primitives::Plane(float size, int cells) {
  cells = Mathf::Clamp(cells, 1, 1024);
  std::vector<float> heights(static_cast<size_t>((cells + 1) * (cells + 1)), 0.0f);
  auto m = Heightfield(heights, cells, cells, size, size);
  // Centre it on the origin.
  std::vector<Vector3> v = m->Vertices();
  for (Vector3& p : v) p -= Vector3{size * 0.5f, 0, size * 0.5f};
  m->SetVertices(std::move(v));
  // SetVertices leaves the bounds from before the shift in place, so they are worked out again.
  m->RecalculateBounds();
  m->SetName("Plane");
  return m;
}

std::shared_ptr<Mesh> Primitives::Heightfield(const std::vector<float>& heights, int cellsX,
                                              int cellsZ, float sizeX, float sizeZ) {
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  size_t need = static_cast<size_t>(cellsX + 1) * static_cast<size_t>(cellsZ + 1);
  // A wrong number of heights is only reported: extra ones are ignored and the grid is still built
  // in full.
  if (heights.size() != need)
    Log::Warning("Heightfield: ", heights.size(), " heights for a grid of ", need,
                 " points; missing ones are 0");
  Builder b;
  for (int i = 0; i <= cellsX; ++i)
    for (int j = 0; j <= cellsZ; ++j) {
      // Heights are stored column by column, with z running fastest. With cellsZ = 2, the point i
      // = 1, j = 2 is number 1 * 3 + 2 = 5.
      size_t k = static_cast<size_t>(i) * static_cast<size_t>(cellsZ + 1) + static_cast<size_t>(j);
      float u = static_cast<float>(i) / static_cast<float>(cellsX);
      float w = static_cast<float>(j) / static_cast<float>(cellsZ);
      b.Add({u * sizeX, k < heights.size() ? heights[k] : 0.0f, w * sizeZ}, Vector3::Up(), {u, w});
    }
  for (int i = 0; i < cellsX; ++i)
    for (int j = 0; j < cellsZ; ++j) {
      uint32_t a = static_cast<uint32_t>(i * (cellsZ + 1) + j), c0 = a + 1;
      uint32_t c = static_cast<uint32_t>((i + 1) * (cellsZ + 1) + j), d = c + 1;
      // Both triangles are wound so that their normals point up on flat ground. These go in
      // directly, without Tri's check, so the corner order matters.
      b.t.insert(b.t.end(), {a, c0, c, c, c0, d});
    }
  auto m = b.Make("Heightfield");
  // The upward normals given above are placeholders; the real slopes are known only once the
  // triangles exist.
  m->RecalculateNormals();
  return m;
}

std::shared_ptr<Mesh> Primitives::ByName(std::string_view name) {
  std::string n(name);
  // std::tolower is undefined for negative values, so the characters are taken as unsigned char.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (n == "box" || n == "cube") return Box();
  if (n == "sphere") return WithDetails(Sphere(24), 24, Sphere);
  if (n == "capsule") return WithDetails(Capsule(16), 16, Capsule);
  if (n == "cylinder") return WithDetails(Cylinder(24), 24, Cylinder);
  if (n == "cone") return WithDetails(Cone(24), 24, Cone);
  if (n == "plane" || n == "quad") return Plane();
  return nullptr;
}

}  // namespace engine
