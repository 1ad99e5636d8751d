// Simpler stand-ins for round meshes that cover few pixels, leaving out what covers less than
// a pixel, and the warm-up list that holds one draw of every kind a scene makes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float DETAIL_DT = 1.0f / 60.0f;

// ---- the stand-ins of one mesh ----

TEST(MeshDetailTest, SegmentCountsHalveThenThirdThenSix) {
  struct Case {
    int segments;
    std::vector<int> details;
  } cases[] = {{24, {12, 8, 6}}, {32, {16, 10, 6}}, {16, {8, 6}}, {12, {6}}, {6, {}}, {3, {}}};
  for (const Case& c : cases) EXPECT_EQ(Mesh::DetailSegments(c.segments), c.details) << c.segments;
  // Fewer segments stray further from the round surface.
  EXPECT_LT(Mesh::RoundError(24), Mesh::RoundError(12));
  EXPECT_LT(Mesh::RoundError(12), Mesh::RoundError(6));
  EXPECT_NEAR(Mesh::RoundError(4), 1 - std::cos(3.14159265f / 4), 1e-6f);
}

TEST(MeshDetailTest, RoundPrimitivesCarryCoarserStandInsChosenByScreenSize) {
  for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
    auto m = Primitives::ByName(name);
    ASSERT_FALSE(m->Details().empty()) << name;
    size_t last = m->TriangleCount();
    for (const Mesh::Detail& d : m->Details()) {
      EXPECT_LT(d.mesh->TriangleCount(), last) << name << ": coarser each step";
      EXPECT_TRUE(d.mesh->Details().empty()) << name;
      last = d.mesh->TriangleCount();
    }
  }
  EXPECT_TRUE(Primitives::ByName("box")->Details().empty());
  auto sphere = Primitives::ByName("sphere");
  const auto& d = sphere->Details();
  // Large on screen: none is close enough; small: the coarsest; in between, the one that fits.
  EXPECT_EQ(sphere->StandIn(500, 1), nullptr);
  EXPECT_EQ(sphere->StandIn(2, 1), d.back().mesh);
  float r = 1.0f / d[0].error;  // the first stand-in strays exactly one pixel here
  EXPECT_EQ(sphere->StandIn(r * 0.99f, 1), d[0].mesh);
  EXPECT_EQ(sphere->StandIn(r * 1.01f, 1), nullptr);
}

TEST(MeshDetailTest, EditsAndCopiesDropTheStandIns) {
  auto m = Primitives::ByName("sphere");
  Mesh copy(*m);
  EXPECT_TRUE(copy.Details().empty());
  std::vector<Vector3> v = m->Vertices();
  m->SetVertices(v);
  EXPECT_TRUE(m->Details().empty()) << "stand-ins of the old surface";
  m = Primitives::ByName("sphere");
  m->SetColors(std::vector<Color>(m->VertexCount(), Color::White()));
  EXPECT_TRUE(m->Details().empty());
}

TEST(MeshDetailTest, PaintedShapesKeepTheirFullMeshLargerOnScreen) {
  MeshShape plain;
  plain.kind = MeshShape::Kind::ELLIPSOID;
  plain.size = {0.3f, 0.2f, 0.4f};
  MeshShape painted = plain;
  painted.patterns.push_back({});  // a stripe round the middle
  auto a = plain.Shared(), b = painted.Shared();
  ASSERT_EQ(a->Details().size(), 3u);
  ASSERT_EQ(b->Details().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LT(a->Details()[i].mesh->TriangleCount(), a->TriangleCount());
    // The painted stripe's edges move by up to half a vertex spacing.
    EXPECT_GT(b->Details()[i].error, a->Details()[i].error);
  }
  EXPECT_NE(a->StandIn(10, 1), nullptr);
  EXPECT_EQ(b->StandIn(10, 1), nullptr);
}

// ---- the main view at a quality level ----

struct DetailWorld {
  World world;
  RenderSystem* system;
  DetailWorld() {
    world.CreateScene("Test");
    system = InstallRender(world);
    Node* cam = world.CreateNode("Main Camera");
    cam->SetTag(ProjectSettings::Get().mainCameraTag);
    cam->AddComponent<Camera>();
  }
  ~DetailWorld() { QualitySettings::Reset(); }
  MeshRenderer* Sphere(Vector3 at, float size, const char* primitive = "sphere") {
    Node* n = world.CreateNode("S");
    n->SetPosition(at);
    n->SetLocalScale(Vector3::One() * size);
    n->AddComponent<MeshFilter>()->SetPrimitive(primitive);
    return n->AddComponent<MeshRenderer>();
  }
  // The triangles drawn of the instance at `z` metres.
  size_t TrianglesAt(float z) const {
    for (const MeshInstance& mi : system->LastFrame().main.meshes)
      if (std::abs(mi.world.At(2, 3) - z) < 1e-3f) return mi.mesh->TriangleCount();
    return 0;
  }
};

TEST(MainViewDetailTest, GoodDrawsFarSpheresSimplerAndLeavesOutSpecksFantasticDrawsAll) {
  const size_t full = Primitives::ByName("sphere")->TriangleCount();
  struct Case {
    float z, size;
  } cases[] = {{3, 1}, {40, 1}, {300, 1}, {600, 0.1f}};
  for (int level : {3, 5}) {
    DetailWorld w;
    QualitySettings::SetQualityLevel(level);
    std::vector<MeshRenderer*> r;
    for (const Case& c : cases) r.push_back(w.Sphere({0, 0, c.z}, c.size));
    w.world.Frame(DETAIL_DT);
    for (MeshRenderer* m : r) EXPECT_TRUE(m->IsVisible()) << "the hooks see every sphere";
    if (level == 5) {
      for (const Case& c : cases) EXPECT_EQ(w.TrianglesAt(c.z), full) << c.z;
      continue;
    }
    EXPECT_EQ(w.TrianglesAt(3), full) << "near: in full";
    EXPECT_LT(w.TrianglesAt(40), full);
    EXPECT_GT(w.TrianglesAt(40), w.TrianglesAt(300));
    EXPECT_GT(w.TrianglesAt(300), 0u);
    EXPECT_EQ(w.TrianglesAt(600), 0u) << "a speck under a pixel is left out";
    EXPECT_EQ(w.system->LastFrame().main.meshes.size(), 3u);
  }
}

// A caster's stand-in keeps its shadow's outline within the limit on screen or within a texel of
// the shadow map, whichever is coarser: near the camera a texel spans several pixels and the
// caster is drawn simpler than the view draws it; never in more detail.
TEST(MainViewDetailTest, ShadowCastersAreAsSimpleAsTheMapsTexelsAllowButNoFinerThanTheView) {
  DetailWorld w;
  Node* sun = w.world.CreateNode("Sun");
  sun->SetRotation(Quaternion::Euler(50, 30, 0));
  sun->AddComponent<Light>()->SetType(Light::Type::DIRECTIONAL);
  w.Sphere({0, 0, 4}, 1);
  w.Sphere({0, 0, 18}, 0.2f);
  w.world.Frame(DETAIL_DT);
  const RenderList& l = w.system->LastFrame();
  ASSERT_TRUE(l.shadow.enabled);
  ASSERT_EQ(l.shadow.casters.size(), 2u);
  ASSERT_EQ(l.main.meshes.size(), 2u);
  auto drawnAt = [](const std::vector<MeshInstance>& list, float z) -> const Mesh* {
    for (const MeshInstance& mi : list)
      if (std::abs(mi.world.At(2, 3) - z) < 1e-3f) return mi.mesh.get();
    return nullptr;
  };
  const size_t full = Primitives::ByName("sphere")->TriangleCount();
  for (float z : {4.0f, 18.0f}) {
    const Mesh *seen = drawnAt(l.main.meshes, z), *caster = drawnAt(l.shadow.casters, z);
    ASSERT_TRUE(seen && caster) << z;
    EXPECT_LE(caster->TriangleCount(), seen->TriangleCount()) << z;
  }
  EXPECT_EQ(drawnAt(l.main.meshes, 4)->TriangleCount(), full) << "near: the view draws it in full";
  EXPECT_LT(drawnAt(l.shadow.casters, 4)->TriangleCount(), full)
      << "a texel of the map spans more than the limit in pixels there";
}

// ---- one draw of every kind ----

TEST(WarmUpListTest, HoldsEachMeshAndMaterialPairOnceWhereverItStands) {
  DetailWorld w;
  auto red = std::make_shared<Material>("Standard");
  auto glass = std::make_shared<Material>("Standard");
  glass->SetRenderType("Transparent");
  MeshRenderer* behind = w.Sphere({0, 0, -10}, 1);  // out of the view
  behind->SetSharedMaterial(red);
  w.Sphere({0, 0, 10}, 1)->SetSharedMaterial(red);
  w.Sphere({1, 0, 10}, 1)->SetSharedMaterial(glass);
  w.Sphere({2, 0, 10}, 1, "box")->SetSharedMaterial(red);
  w.Sphere({3, 0, 900}, 0.01f)->SetSharedMaterial(glass);  // a speck, past every view
  w.world.Frame(DETAIL_DT);
  RenderList l = w.system->GatherEveryKind();
  ASSERT_TRUE(l.hasMainView);
  std::set<std::pair<const Mesh*, const Material*>> pairs;
  for (const MeshInstance& mi : l.main.meshes) pairs.insert({mi.mesh.get(), mi.material.get()});
  EXPECT_EQ(l.main.meshes.size(), 3u);  // sphere and red, sphere and glass, box and red
  EXPECT_EQ(pairs.size(), 3u);
  EXPECT_EQ(l.quality.shadowMapSize, QualitySettings::Current().shadowMapSize);
}

}  // namespace
}  // namespace engine
