#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

// One ring of a surface of revolution: its radius and height, and the outward normal's radial
// and vertical parts.
struct ProfilePoint {
  float r, y, nr, ny;
};

float AxisOf(Vector3 q, ShapeAxis a) {
  return a == ShapeAxis::X ? q.x : a == ShapeAxis::Y ? q.y : q.z;
}

float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

// Rings for a round-ended capsule whose bottom sphere (radius r0, centre c0) and top sphere
// (radius r1, centre c1) are joined by the cone that touches both.
std::vector<ProfilePoint> CapsuleProfile(float r0, float r1, float c0, float c1, int rings) {
  float len = std::max(c1 - c0, 1e-4f);
  float s = std::clamp((r0 - r1) / len, -0.95f, 0.95f);
  float a = std::asin(s);  // latitude where the touching cone meets both spheres
  float half = Mathf::PI * 0.5f;
  int nb = std::max(2, static_cast<int>(std::round(rings * (a + half) / Mathf::PI)));
  int nt = std::max(2, rings - nb);
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= nb; ++i) {
    float phi = -half + (a + half) * static_cast<float>(i) / static_cast<float>(nb);
    p.push_back({r0 * std::cos(phi), c0 + r0 * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  for (int i = 0; i <= nt; ++i) {
    float phi = a + (half - a) * static_cast<float>(i) / static_cast<float>(nt);
    p.push_back({r1 * std::cos(phi), c1 + r1 * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  return p;
}

}  // namespace

bool ShapePattern::Covers(Vector3 q) const {
  float l = AxisOf(q, limitAxis);
  if (l < limitFrom || l > limitTo) return false;
  float v = AxisOf(q, axis);
  auto in = [&](float x) { return kind == Kind::TIP ? x >= from : x >= from && x <= to; };
  return in(v) || (mirror && in(-v));
}

void MeshShape::Register(TypeRegistry& r) {
  r.AddEnum<ShapeAxis>("ShapeAxis",
                       {{"X", ShapeAxis::X}, {"Y", ShapeAxis::Y}, {"Z", ShapeAxis::Z}});
  r.AddEnum<ShapePattern::Kind>("ShapePatternKind", {{"STRIPE", ShapePattern::Kind::STRIPE},
                                                     {"TIP", ShapePattern::Kind::TIP}});
  r.AddEnum<MeshShape::Kind>("MeshShapeKind", {{"NONE", Kind::NONE},
                                               {"ELLIPSOID", Kind::ELLIPSOID},
                                               {"CAPSULE", Kind::CAPSULE},
                                               {"CONE", Kind::CONE}});
  r.AddRecord<ShapePattern>("ShapePattern")
      .Field("_kind", &ShapePattern::kind)
      .Field("_axis", &ShapePattern::axis)
      .Field("_from", &ShapePattern::from)
      .Field("_to", &ShapePattern::to)
      .Field("_mirror", &ShapePattern::mirror)
      .Field("_limitAxis", &ShapePattern::limitAxis)
      .Field("_limitFrom", &ShapePattern::limitFrom)
      .Field("_limitTo", &ShapePattern::limitTo)
      .Field("_color", &ShapePattern::color);
  r.AddRecord<MeshShape>("MeshShape")
      .Field("_kind", &MeshShape::kind)
      .Field("_size", &MeshShape::size)
      .Field("_taper", &MeshShape::taper)
      .Field("_segments", &MeshShape::segments)
      .Field("_color", &MeshShape::color)
      .Field("_patterns", &MeshShape::patterns);
}

std::shared_ptr<Mesh> MeshShape::Build() const {
  if (kind == Kind::NONE) return nullptr;
  const int seg = std::clamp(segments, 6, 64);
  const int rings = std::max(4, seg / 2);
  // Sizes from content: at least a millimetre, and a taper from 0 to 10.
  Vector3 sz{std::max(Finite(size.x, 1), 0.001f), std::max(Finite(size.y, 1), 0.001f),
             std::max(Finite(size.z, 1), 0.001f)};
  float tp = std::clamp(Finite(taper, 1), 0.0f, 10.0f);

  // The profile is made round in x (radius sx); z is then stretched by depth / width.
  std::vector<ProfilePoint> profile;
  Vector3 stretch{1, 1, sz.z / sz.x};
  float h = sz.y * 0.5f;
  std::vector<ProfilePoint> cap;  // a flat base (cones only)
  switch (kind) {
    case Kind::ELLIPSOID: {
      for (int i = 0; i <= rings; ++i) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / rings;
        profile.push_back({std::cos(phi), std::sin(phi), std::cos(phi), std::sin(phi)});
      }
      stretch = {sz.x * 0.5f, sz.y * 0.5f, sz.z * 0.5f};
      break;
    }
    case Kind::CAPSULE: {
      float r0 = sz.x * 0.5f, r1 = r0 * tp;
      if (tp > 1) r1 = r0, r0 = r1 / tp;  // the wider end keeps the width
      // Ends no longer than the whole: the radii give way to the height.
      float fit = std::min(1.0f, sz.y / (r0 + r1 + 1e-4f));
      r0 *= std::min(1.0f, fit), r1 *= std::min(1.0f, fit);
      profile = CapsuleProfile(r0, r1, -h + r0, h - r1, rings);
      break;
    }
    case Kind::CONE: {
      float r0 = sz.x * 0.5f, r1 = r0 * std::min(tp, 1.0f);
      float len = std::hypot(sz.y, r0 - r1);
      float nr = sz.y / len, ny = (r0 - r1) / len;
      for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / rings;
        profile.push_back({r0 + (r1 - r0) * t, -h + sz.y * t, nr, ny});
      }
      cap.push_back({0, -h, 0, -1});
      cap.push_back({r0, -h, 0, -1});
      break;
    }
    case Kind::NONE:
      break;
  }

  std::vector<Vector3> verts, normals;
  std::vector<Vector2> uv;
  std::vector<uint32_t> tris;
  auto ring = [&](const std::vector<ProfilePoint>& pts) {
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      for (int j = 0; j <= seg; ++j) {
        float th = 2 * Mathf::PI * static_cast<float>(j) / seg;
        float c = std::cos(th), s = std::sin(th);
        const ProfilePoint& p = pts[i];
        verts.push_back(Vector3::Scale({p.r * c, p.y, p.r * s}, stretch));
        // Normals go through the inverse of the stretch.
        Vector3 n{p.nr * c / stretch.x, p.ny / stretch.y, p.nr * s / stretch.z};
        normals.push_back(n.Normalized());
        uv.push_back({static_cast<float>(j) / seg,
                      static_cast<float>(i) / static_cast<float>(pts.size() - 1)});
      }
    }
    uint32_t row = static_cast<uint32_t>(seg + 1);
    for (uint32_t i = 0; i + 1 < pts.size(); ++i)
      for (uint32_t j = 0; j < static_cast<uint32_t>(seg); ++j) {
        uint32_t a = base + i * row + j, b = a + row, c = a + 1, d = b + 1;
        tris.insert(tris.end(), {a, b, c, b, d, c});
      }
  };
  ring(profile);
  if (!cap.empty()) ring(cap);

  // Vertex colours from the patterns, placed in the shape's box.
  Vector3 half{sz.x * 0.5f, sz.y * 0.5f, sz.z * 0.5f};
  std::vector<Color> colors(verts.size(), color);
  for (size_t i = 0; i < verts.size(); ++i) {
    Vector3 q{verts[i].x / half.x, verts[i].y / half.y, verts[i].z / half.z};
    for (const ShapePattern& p : patterns)
      if (p.Covers(q)) colors[i] = p.color;
  }

  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(verts));
  mesh->SetNormals(std::move(normals));
  mesh->SetUv(std::move(uv));
  mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
  return mesh;
}

std::string MeshShape::Key() const {
  std::ostringstream k;
  k << static_cast<int>(kind) << ' ' << size.x << ' ' << size.y << ' ' << size.z << ' ' << taper
    << ' ' << segments << ' ' << color.r << ' ' << color.g << ' ' << color.b << ' ' << color.a;
  for (const ShapePattern& p : patterns)
    k << " |" << static_cast<int>(p.kind) << ' ' << static_cast<int>(p.axis) << ' ' << p.from << ' '
      << p.to << ' ' << p.mirror << ' ' << static_cast<int>(p.limitAxis) << ' ' << p.limitFrom
      << ' ' << p.limitTo << ' ' << p.color.r << ' ' << p.color.g << ' ' << p.color.b << ' '
      << p.color.a;
  return k.str();
}

std::shared_ptr<Mesh> MeshShape::Shared() const {
  if (kind == Kind::NONE) return nullptr;
  static std::mutex lock;
  static std::unordered_map<std::string, std::shared_ptr<Mesh>> cache;
  std::string key = Key();
  std::lock_guard<std::mutex> g(lock);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh = Build();
  // Simpler stand-ins at fewer segments, for views where the shape covers few pixels.
  const int seg = std::clamp(segments, 6, 64);
  std::vector<Mesh::Detail> details;
  for (int s : Mesh::DetailSegments(seg)) {
    MeshShape coarse = *this;
    coarse.segments = s;
    // Painted patterns are vertex colours: their edges move by up to half a vertex spacing.
    float error = patterns.empty() ? Mesh::RoundError(s) : Mathf::PI / static_cast<float>(s);
    details.push_back({error, coarse.Build()});
  }
  mesh->SetDetails(std::move(details));
  return cache[key] = mesh;
}

}  // namespace engine
