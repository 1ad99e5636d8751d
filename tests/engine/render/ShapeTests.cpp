// The modelling kit: shapes fill their size, face outwards with smooth normals, take their
// patterns where the pattern says, share meshes when equal, and survive nonsense numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"

namespace engine {
namespace {

// Fields not passed in, such as segments, color and patterns, keep their MeshShape defaults. Tests
// that need other values set them on the returned shape before calling Build.
MeshShape Make(MeshShape::Kind kind, Vector3 size, float taper = 1) {
  MeshShape s;
  s.kind = kind;
  s.size = size;
  s.taper = taper;
  return s;
}

struct ShapeCase {
  const char* name;
  MeshShape::Kind kind;
  Vector3 size;
  float taper;
};

class ShapeGeometryTest : public testing::TestWithParam<ShapeCase> {};

// Measures the built mesh's bounds against the requested size, then walks the triangles three
// indices at a time to check winding and normals, counting the bad ones so that a failure shows
// how many there are.
TEST_P(ShapeGeometryTest, FillsItsSizeFacesOutwardsWithUnitNormals) {
  const ShapeCase& c = GetParam();
  auto m = Make(c.kind, c.size, c.taper).Build();
  ASSERT_NE(m, nullptr);
  BoundingBox b = m->GetBounds();
  EXPECT_NEAR(b.Max().y - b.Min().y, c.size.y, 1e-3f);
  // A ring made of straight segments can fall a little short of the full width, so x and z get 2
  // percent: a width of 0.5 may come out anywhere from 0.49 to 0.51. Height gets a fixed 1e-3.
  EXPECT_NEAR(b.Max().x - b.Min().x, c.size.x, c.size.x * 0.02f);
  EXPECT_NEAR(b.Max().z - b.Min().z, c.size.z, c.size.z * 0.02f);
  EXPECT_NEAR(b.center.y, 0, 1e-3f);

  const auto& v = m->Vertices();
  const auto& n = m->Normals();
  const auto& t = m->Triangles();
  // These must stop the test on failure, because the loop below indexes the normals with vertex
  // indices and a shorter array would be read past its end.
  ASSERT_EQ(n.size(), v.size());
  ASSERT_EQ(m->Colors().size(), v.size());
  int inward = 0, badNormals = 0, faces = 0;
  for (size_t k = 0; k < t.size(); k += 3) {
    Vector3 face = Vector3::Cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
    // The cross product's length is twice the triangle's area, so a triangle with two corners in
    // one place gives zero. It has no direction, and without this skip its corners would count as
    // bad normals, since a dot product of 0 fails the check below.
    if (face.Magnitude() < 1e-9f) continue;  // the rings at a pole
    ++faces;
    Vector3 mid = (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0f;
    // All the shapes tested are convex, so the line from the centre to a triangle's middle leans
    // the same way as an outward face. A negative dot product means the triangle's corners run in
    // the reverse order.
    if (Vector3::Dot(face, mid - b.center) < 0) ++inward;
    // Smooth normals lean the same way as the face they belong to.
    for (int i = 0; i < 3; ++i)
      if (Vector3::Dot(n[t[k + i]], face) <= 0) ++badNormals;
  }
  // Without a minimum, an empty mesh would pass the two zero counts that follow.
  EXPECT_GT(faces, 50);
  EXPECT_EQ(inward, 0);
  EXPECT_EQ(badNormals, 0);
  for (const Vector3& nn : n) EXPECT_NEAR(nn.Magnitude(), 1, 1e-4f);
}

// Size means the whole extent whatever the taper: the capsule with taper 1.5 must still measure
// 0.13 across, so widening one end may not push the bounds past the size. Taper 0 brings the cone
// to a point, and 0.5 leaves it cut.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeGeometryTest,
    testing::Values(ShapeCase{"ellipsoid", MeshShape::Kind::ELLIPSOID, {0.5f, 0.3f, 0.9f}, 1},
                    ShapeCase{"capsule", MeshShape::Kind::CAPSULE, {0.2f, 0.6f, 0.2f}, 1},
                    ShapeCase{"tapered", MeshShape::Kind::CAPSULE, {0.24f, 0.36f, 0.19f}, 0.3f},
                    ShapeCase{"widening", MeshShape::Kind::CAPSULE, {0.13f, 0.3f, 0.14f}, 1.5f},
                    ShapeCase{"cone", MeshShape::Kind::CONE, {0.4f, 0.5f, 0.4f}, 0},
                    ShapeCase{"cut cone", MeshShape::Kind::CONE, {0.4f, 0.5f, 0.3f}, 0.5f}),
    [](const auto& info) {
      std::string s = info.param.name;
      // GoogleTest allows only letters, digits and underscores in these names, so "cut cone"
      // becomes "cut_cone".
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(ShapeTest, TaperedCapsuleIsNarrowAtTheTopAndRoundAtBothEnds) {
  auto m = Make(MeshShape::Kind::CAPSULE, {0.4f, 1.0f, 0.4f}, 0.25f).Build();
  float widestTop = 0, widestBottom = 0;
  for (const Vector3& v : m->Vertices()) {
    // Distance from the y axis, which is the radius at that height.
    float r = std::hypot(v.x, v.z);
    (v.y > 0.3f ? widestTop : widestBottom) = std::max(v.y > 0.3f ? widestTop : widestBottom, r);
  }
  // Half the width of 0.4 is the full radius, 0.2. Taper 0.25 brings the top down to about 0.05,
  // and the limit of 0.1 leaves room for the slope between y = 0.3 and the top at 0.5.
  EXPECT_NEAR(widestBottom, 0.2f, 1e-3f);
  EXPECT_LT(widestTop, 0.1f);
  // The very top and bottom are points on the axis, with normals straight along it.
  const auto& n = m->Normals();
  // This relies on build order: the first vertex is the bottom point and the last one is the top.
  EXPECT_TRUE(Vector3::Approximately(n.front(), Vector3::Down()));
  EXPECT_TRUE(Vector3::Approximately(n.back(), Vector3::Up()));
}

TEST(ShapeTest, PatternsPaintStripesAndTipsWhereTheySay) {
  MeshShape s = Make(MeshShape::Kind::ELLIPSOID, {1, 1, 1});
  s.segments = 32;
  s.color = {0.5f, 0.5f, 0.5f, 1};
  ShapePattern stripes;  // two dark stripes either side of the middle, upper half only
  stripes.axis = ShapeAxis::X;
  stripes.from = 0.3f;
  stripes.to = 0.6f;
  stripes.mirror = true;
  stripes.limitAxis = ShapeAxis::Y;
  // Only the lower end of the limit is set, and the expected colours below put no upper bound on
  // y.
  stripes.limitFrom = 0;
  stripes.color = {0, 0, 0, 1};
  ShapePattern tip;  // a white front
  tip.kind = ShapePattern::Kind::TIP;
  tip.axis = ShapeAxis::Z;
  tip.from = 0.9f;
  tip.color = Color::White();
  // Order matters where patterns overlap, and the later one wins. The point near (0.3, 0.1, 0.95)
  // lies in both the stripe and the tip, and must come out white.
  s.patterns = {stripes, tip};
  auto m = s.Build();
  const auto& v = m->Vertices();
  const auto& c = m->Colors();
  int black = 0, white = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    // Patterns are given in half-sizes from the centre, so with size 1 a vertex at x = 0.15 is at
    // 0.3, the inner edge of a stripe.
    Vector3 q = v[i] * 2.0f;  // the box runs from -1 to 1
    bool front = q.z >= 0.9f;
    bool inStripe = std::abs(q.x) >= 0.3f && std::abs(q.x) <= 0.6f && q.y >= 0;
    Color want = front ? Color::White() : inStripe ? Color{0, 0, 0, 1} : s.color;
    ASSERT_EQ(c[i], want) << "vertex " << i << " at " << q.x << ", " << q.y << ", " << q.z;
    black += c[i] == Color{0, 0, 0, 1};
    white += c[i] == Color::White();
  }
  // The minimum counts prove that vertices really fell inside the patterns; otherwise a mesh all
  // in the base colour could hide a wrong expectation.
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 5);
}

TEST(ShapeTest, EqualShapesShareAMeshAndAFilterDrawsItsShape) {
  MeshShape a = Make(MeshShape::Kind::CAPSULE, {0.1f, 0.3f, 0.1f}, 0.7f);
  MeshShape b = a;
  EXPECT_EQ(a.Shared(), b.Shared());
  // Taper is part of what makes shapes equal, so changing it after Shared was called must lead to
  // another mesh and leave the one for a alone.
  b.taper = 0.6f;
  EXPECT_NE(a.Shared(), b.Shared());
  // A default shape has nothing to build, and null is its normal answer. Bad numbers in a real
  // kind are handled differently: they still give a mesh.
  EXPECT_EQ(MeshShape{}.Build(), nullptr);

  MeshFilter f;
  f.SetPrimitive("box");
  f.SetShape(a);
  EXPECT_EQ(f.SharedMesh(), a.Shared()) << "a shape wins over the primitive";
  // The calls are order dependent: a shape set after a primitive takes over, while a primitive set
  // after a shape clears it.
  f.SetPrimitive("sphere");
  EXPECT_EQ(f.Shape().kind, MeshShape::Kind::NONE) << "naming a primitive drops the shape";
}

TEST(ShapeTest, NonsenseNumbersStillGiveAFiniteMesh) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (MeshShape::Kind k :
       {MeshShape::Kind::ELLIPSOID, MeshShape::Kind::CAPSULE, MeshShape::Kind::CONE}) {
    // The first shape mixes NaN, negative and zero sizes, the second has infinities, and the third
    // is finite but extreme: 0.01 high with a taper of 100.
    for (MeshShape s :
         {Make(k, {nan, -1, 0}, nan), Make(k, {inf, 1, 1}, -inf), Make(k, {1, 0.01f, 1}, 100)}) {
      s.segments = -5;
      auto m = s.Build();
      // Bad input is replaced, not refused, so a null mesh is a failure here, as is one without
      // triangles.
      ASSERT_NE(m, nullptr);
      EXPECT_GT(m->TriangleCount(), 0u);
      for (const Vector3& v : m->Vertices())
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
      for (const Vector3& n : m->Normals())
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
  }
}

}  // namespace
}  // namespace engine
