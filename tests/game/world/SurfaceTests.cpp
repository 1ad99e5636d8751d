// Generated ground and water: the built grid, heights off the map, published ground values and
// the water's two paths by shader level.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Node.h"
#include "game/world/BlendedTerrain.h"
#include "game/world/WaterGeneration.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// A 2 x 2 height map: red 0 on the left column, 1 on the right.
std::shared_ptr<engine::TextureAsset> Ramp() {
  // The right column is 1 and the left 0, so heights rise along x and are the same along y.
  auto t = std::make_shared<engine::Texture>(2, 2);
  // Clamping keeps a sample at the right edge on the right column. With wrapping, filtering could
  // mix in the left column's 0, and the height of 1 expected at x = 1 would not hold.
  t->SetWrap(engine::Texture::WrapMode::CLAMP);
  for (int y = 0; y < 2; ++y) {
    t->SetPixel(0, y, {0, 0, 0, 1});
    t->SetPixel(1, y, {1, 1, 1, 1});
  }
  return std::make_shared<engine::TextureAsset>(t);
}

// The default grid is 30 by 30 cells: 31 * 31 = 961 vertices and 30 * 30 * 2 = 1800 triangles.
TEST(BlendedTerrain, GridSizesAndHeights) {
  BlendedTerrain terrain;
  terrain._heightmap = Ramp();
  engine::Mesh mesh;
  terrain.Build(mesh);
  EXPECT_EQ(mesh.VertexCount(), 961u);
  EXPECT_EQ(mesh.TriangleCount(), 1800u);
  // No cells along one axis still builds one cell instead of dividing by zero.
  terrain._tesselationX = 0;
  // Building again into the same mesh must replace the old grid, not add to it: one cell along x
  // gives 2 columns of 31 vertices.
  terrain.Build(mesh);
  EXPECT_EQ(mesh.VertexCount(), 2u * 31u);
  for (const engine::Vector3& v : mesh.Vertices()) EXPECT_TRUE(std::isfinite(v.y));
  EXPECT_NEAR(terrain.GetHeight({1, 0.5f}), 1.0f, 1e-3f);
  // Just past the edge the height drops to 0, although the texture itself clamps and would go on
  // giving 1.
  EXPECT_FLOAT_EQ(terrain.GetHeight({1.0001f, 0.5f}), 0.0f);
  terrain._heightmap = nullptr;
  EXPECT_FLOAT_EQ(terrain.GetHeight({0.5f, 0.5f}), 0.0f);
}

TEST(BlendedTerrain, PublishesReciprocalsAndSkipsInfiniteOnes) {
  testing_support::TestWorld t;
  // Shader globals outlive a world, so values left by an earlier test could otherwise satisfy the
  // checks below.
  engine::Shader::ClearGlobals();
  engine::Node* n = t.world.CreateNode("Ground");
  n->SetPosition({1, 2, 3});
  n->SetLocalScale({40, 4, 20});
  auto* terrain = n->AddComponent<BlendedTerrain>();
  terrain->_blendStrength = 0.5f;
  terrain->_blendBias = 0.25f;
  terrain->_buildTerrain = true;
  t.Frame();
  engine::Vector4 s = engine::Shader::GetGlobalVector("_GroundScale");
  // Scale is published as reciprocals, 1 / 40 and 1 / 4, while the offset is the node's plain
  // position.
  EXPECT_FLOAT_EQ(s.x, 1.0f / 40);
  EXPECT_FLOAT_EQ(s.y, 0.25f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_GroundOffset").z, 3.0f);
  engine::Vector4 p = engine::Shader::GetGlobalVector("_GroundParams");
  // Strength 0.5 is published as 1 / 0.5 = 2; the bias goes out unchanged.
  EXPECT_FLOAT_EQ(p.x, 2.0f);
  EXPECT_FLOAT_EQ(p.y, 0.25f);
  EXPECT_EQ(n->GetComponent<engine::MeshFilter>()->GetMesh()->VertexCount(), 961u);
  // The reciprocal of 0 is infinite, so the rebuild must leave the earlier 2 in place.
  terrain->_blendStrength = 0;
  terrain->Rebuild();
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_GroundParams").x, 2.0f);
}

// Water on a plane with the authored strength 0.5, at a given shader level.
struct WaterFixture {
  testing_support::TestWorld t;
  engine::Node* n = nullptr;
  WaterGeneration* water = nullptr;
  std::shared_ptr<engine::Material> authored = std::make_shared<engine::Material>();
  std::shared_ptr<engine::Material> alt = std::make_shared<engine::Material>();
  // The shader level is global state and has to be set before the water node runs its first
  // frames.
  explicit WaterFixture(int level) {
    engine::SystemInfo::SetGraphicsShaderLevel(level);
    authored->SetFloat("_Scale", 0.2f);
    authored->SetFloat("_Strength", 0.5f);
    n = t.world.CreateNode("Water");
    n->AddComponent<engine::MeshFilter>()->SetPrimitive("plane");
    n->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(authored);
    water = n->AddComponent<WaterGeneration>();
    water->_altMaterial = alt;
    t.Frames(3);
  }
  // Puts level 30 back even when a test stops early, so later tests don't inherit 25.
  ~WaterFixture() { engine::SystemInfo::SetGraphicsShaderLevel(30); }
};

TEST(WaterGeneration, TheShaderLevelChoosesWhereTheSurfaceMoves) {
  {
    WaterFixture f(30);
    auto* r = f.n->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->GetMaterial()->GetTexture("_WaterMap").get(), f.water->Water());
    EXPECT_NE(r->SharedMaterial(), f.alt);
    const auto& v = f.n->GetComponent<engine::MeshFilter>()->SharedMesh()->Vertices();
    for (const engine::Vector3& p : v) EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
  {
    WaterFixture f(25);
    auto* r = f.n->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->SharedMaterial(), f.alt);
    bool moved = false;
    for (const engine::Vector3& p :
         f.n->GetComponent<engine::MeshFilter>()->GetMesh()->Vertices()) {
      // The bound is half the authored strength, 0.5 / 2 = 0.25, plus a little for rounding.
      EXPECT_LE(std::fabs(p.y), 0.25f + 1e-4f);
      // One displaced vertex is enough, as single points may lie near zero.
      moved = moved || std::fabs(p.y) > 1e-4f;
    }
    EXPECT_TRUE(moved);
  }
}

TEST(WaterGeneration, TheNoiseTextureChangesWithTime) {
  WaterFixture f(30);
  // A copy of the bytes, so later writes to the texture can't change what is compared.
  std::vector<uint8_t> before = f.water->Water()->Data();
  f.t.RunSeconds(1.0);
  EXPECT_NE(before, f.water->Water()->Data());
  EXPECT_EQ(f.water->Water()->Width(), WaterGeneration::RESOLUTION);
}

TEST(WaterGeneration, FramesThatAreNotDrawnLeaveTheTextureAlone) {
  WaterFixture f(30);
  engine::RenderSystem* render = engine::InstallRender(f.t.world);
  render->SetGatherFrames(false);
  const uint64_t version = f.water->Water()->Version();
  std::vector<uint8_t> before = f.water->Water()->Data();
  f.t.RunSeconds(1.0);
  // The version would also reveal a rewrite that happened to produce the same bytes.
  EXPECT_EQ(f.water->Water()->Version(), version);
  EXPECT_EQ(before, f.water->Water()->Data());
  render->SetGatherFrames(true);
  // A single drawn frame must bring the texture up to date after the second that was skipped.
  f.t.Frames(1);
  EXPECT_GT(f.water->Water()->Version(), version);
  EXPECT_NE(before, f.water->Water()->Data());
}

}  // namespace
}  // namespace game
