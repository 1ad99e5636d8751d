// The Sandbox scene loaded headless from content, steered by scripted drags: she walks up the
// 20-degree slope onto the plateau on the ground all the way, and each drag length gives its
// gait's speed limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Shader.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/Mole.h"
#include "game/gameplay/ParticleDestroyer.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using game::PlayerPhysics;
using MT = game::ZiraMovement::MovementType;

// The height of the Sandbox ground under the mother's line of travel (x = 0).
float GroundHeight(float z) {
  const float slope = std::tan(20.0f * engine::Mathf::DEG2RAD);
  if (z < 8.0f) return 0.0f;
  return std::min((z - 8.0f) * slope, 4.1042f);
}

std::string Drag(float pixels) {
  return "0.5 touch 1 began 300 200\n0.6 touch 1 moved 300 " + std::to_string(200 + pixels) + "\n";
}

// An input script kept with the scenario tests.
std::string Script(const char* name) {
  std::ifstream in(std::string(BRANNOK_SOURCE_DIR) + "/tests/scenarios/" + name);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Sandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
    mother = PlayerPhysics::Get();
    ASSERT_NE(mother, nullptr);
    ASSERT_EQ(mother->GetNode().Name(), "Mother");
    ASSERT_NE(w.world.FindByPath("04_Camera/FollowCamera"), nullptr);
  }
  engine::LogCapture log;
  GameplayWorld w;
  PlayerPhysics* mother = nullptr;
};

TEST_F(Sandbox, SheWalksUpTheSlopeOntoThePlateauAndStaysOnTheGround) {
  w.t.Input(Drag(60));  // 0.083 screen heights: walking
  float top = 0;
  for (int i = 0; i < static_cast<int>(10.0f / FRAME); ++i) {
    w.t.Frame(FRAME);
    if (i < 60) continue;  // the drag begins at 0.5 s
    const engine::Vector3 p = mother->GetNode().Position();
    ASSERT_TRUE(mother->OnGround()) << "t " << i * FRAME << " z " << p.z;
    ASSERT_LE(mother->Velocity().Magnitude(), 2.8f + 1e-4f);
    // The sphere rests on the ground: 0.35 above it on the flat, 0.37 on the slope.
    EXPECT_NEAR(p.y - GroundHeight(p.z), 0.36f, 0.06f) << "z " << p.z;
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    top = std::max(top, p.y);
  }
  EXPECT_EQ(mother->CurrentType(), MT::WALKING);
  EXPECT_GT(mother->GetNode().Position().z, 20.0f);  // on the plateau
  EXPECT_NEAR(top, 4.1042f + 0.35f, 0.06f);
  EXPECT_TRUE(mother->GetAnimation()->IsPlaying("walk_control"));
  for (const engine::LogEntry& e : log.Entries())
    EXPECT_NE(e.level, engine::LogLevel::ERROR) << e.text;
}

TEST_F(Sandbox, CoverProbesFindTallGrassBushAndSafeSpot) {
  struct Case {
    const char* name;
    engine::Vector3 at;
    bool hiding, tallGrass, safe;
  } cases[] = {{"open meadow", {0, 0.35f, 4}, false, false, false},
               {"tall grass", {7, 0.35f, 4}, true, true, false},
               {"bush", {-5, 0.35f, 3}, true, false, false},
               {"under the log", {6, 0.35f, -6}, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mother->GetNode().SetPosition(c.at);
    w.t.Frames(3);
    EXPECT_EQ(mother->Hiding(), c.hiding);
    EXPECT_EQ(mother->InTallGrass(), c.tallGrass);
    EXPECT_EQ(mother->Safe(), c.safe);
  }
}

TEST_F(Sandbox, InTallGrassSheWalksAtThreeQuartersSpeedWithTheRustleLooping) {
  mother->GetNode().SetPosition({7, 0.35f, 2});
  w.t.Input(Drag(60));
  float fastest = 0;
  bool rustling = false;
  for (int i = 0; i < 90; ++i) {
    w.t.Frame(FRAME);
    if (!mother->InTallGrass()) continue;
    fastest = std::max(fastest, mother->Velocity().Magnitude());
    const game::PlayerSoundContainer* grass =
        mother->GetPlayerSound(PlayerPhysics::SoundType::TALL_GRASS);
    ASSERT_NE(grass, nullptr);
    if (mother->CurrentMagnitude() > 0.25f) rustling = rustling || grass->LastAudio();
  }
  EXPECT_NEAR(fastest, 2.8f * 0.75f, 1e-3f);
  EXPECT_TRUE(rustling);
}

TEST_F(Sandbox, RunningFeetRaiseDustThatClearsItselfAway) {
  w.t.Input(Drag(150) + "1.8 touch 1 ended 300 350\n");
  // Every dust cloud raised during the sprint is gone 3 s after it (the cubs, off to the carcass
  // and back to her, may raise more of their own meanwhile).
  std::vector<engine::Ref<game::ParticleDestroyer>> raised;
  for (int i = 0; i < static_cast<int>(1.8f / FRAME); ++i) {
    w.t.Frame(FRAME);
    for (game::ParticleDestroyer* d : w.world.FindAll<game::ParticleDestroyer>())
      raised.emplace_back(d);
  }
  EXPECT_FALSE(raised.empty());
  w.t.RunSeconds(3.0, FRAME);
  for (const auto& d : raised) EXPECT_FALSE(d);
}

TEST_F(Sandbox, PinnedSheIsCarriedAndTheCameraOnlyLooksAtHer) {
  w.t.Frames(5);
  mother->SetState(PlayerPhysics::PlayerState::PINNED);
  game::MouseCamera* cam = mother->Cam();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->FollowOverride(), &mother->GetNode());
  EXPECT_FALSE(mother->GetNode().GetComponent<engine::SphereCollider>()->Enabled());
  EXPECT_FALSE(mother->Body()->DetectCollisions());
  w.t.Frames(30);
  EXPECT_TRUE(mother->GetAnimation()->IsPlaying("birdy_nam_nam"));
}

TEST_F(Sandbox, HerPositionAndSizeReachTheShaders) {
  w.t.Frames(2);
  const engine::Vector4 v = engine::Shader::GetGlobalVector("_PlayerPosition");
  const engine::Vector3 p = mother->GetNode().Position();
  EXPECT_EQ(engine::Vector3(v.x, v.y, v.z), p);
  EXPECT_NEAR(v.w, 1.0f / (3.0f * 0.35f), 1e-5f);
}

TEST_F(Sandbox, ASprintIntoTheFruitTreeShakesTheCameraAndLetsItsFruitFall) {
  engine::Node* trunk = w.world.FindByPath("05_Food/FruitTree/Trunk");
  ASSERT_NE(trunk, nullptr);
  w.t.Frame(FRAME);
  game::TreeHangingFruit* tree = trunk->GetComponent<game::TreeHangingFruit>();
  ASSERT_NE(tree, nullptr);
  std::vector<engine::Ref<game::Food>> fruit = tree->HangingFood();
  ASSERT_EQ(fruit.size(), 5u);
  for (const auto& f : fruit) ASSERT_FALSE(f->Active());

  w.t.Input(Script("SandboxFruitTree.input"));
  bool bashed = false, shaken = false, dust = false;
  for (int i = 0; i < static_cast<int>(5.0f / FRAME); ++i) {
    w.t.Frame(FRAME);
    bashed = bashed || mother->State() == PlayerPhysics::PlayerState::BASHING;
    for (const game::Shake& s : mother->Cam()->Shakes())
      shaken = shaken || s._type == game::Shake::ShakeType::TREE;
    dust = dust || w.world.FindByPath("BashDust");
  }
  EXPECT_TRUE(bashed);
  EXPECT_TRUE(shaken);
  EXPECT_TRUE(dust);
  EXPECT_EQ(trunk->GetComponent<game::TreeHangingFruit>(), nullptr);
  EXPECT_TRUE(w.world.FindByPath("05_Food/FruitTree/Trunk/LeafFall")->ActiveInHierarchy());
  for (const auto& f : fruit) {
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Active());
    EXPECT_EQ(f->GetNode().Parent(), nullptr);
    // Resting on the ground (the tree stands on the 0.1 m step).
    EXPECT_LT(f->GetNode().Position().y, 0.3f) << f->GetNode().Name();
  }
}

TEST(SandboxDrags, DragLengthGivesSneakWalkAndSprintSpeeds) {
  engine::LogCapture quiet;
  struct Case {
    float pixels;
    MT type;
    float limit;
    const char* clip;
  } cases[] = {{10, MT::SNEAKING, 1.0f, "sneak_control"},
               {50, MT::WALKING, 2.8f, "walk_control"},
               {150, MT::SPRINTING, 7.5f, "run_control"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    GameplayWorld fresh;
    fresh.InstallAll();
    ASSERT_NE(fresh.t.LoadScene("Sandbox"), nullptr);
    PlayerPhysics* m = PlayerPhysics::Get();
    ASSERT_NE(m, nullptr);
    fresh.t.Input(Drag(c.pixels));
    float fastest = 0;
    for (int i = 0; i < static_cast<int>(1.5f / FRAME); ++i) {
      fresh.t.Frame(FRAME);
      fastest = std::max(fastest, m->Velocity().Magnitude());
    }
    EXPECT_EQ(m->CurrentType(), c.type);
    EXPECT_NEAR(fastest, c.limit, 1e-3f);
    EXPECT_TRUE(m->GetAnimation()->IsPlaying(c.clip));
  }
}

// A hunt: she walks into the tall grass, lies hidden there while the mole comes along its route,
// and one tap leaps at it; the mole becomes the food she holds.
TEST_F(Sandbox, AHiddenMotherLeapsAtThePassingMoleAndCatchesIt) {
  const engine::Ref<engine::Node> mole = w.world.FindByPath("05_Prey/Mole");
  ASSERT_TRUE(mole);
  ASSERT_NE(mole->GetComponent<game::Mole>(), nullptr);
  w.t.Input(
      "0.5 touch 1 began 300 200\n0.55 touch 1 moved 345 220\n2.3 touch 1 ended 345 220\n"
      "3.4 touch 2 began 900 300\n3.45 touch 2 ended 900 300\n");
  bool hidden = false;
  bool leapt = false;
  for (int i = 0; i < static_cast<int>(5.0f / FRAME); ++i) {
    w.t.Frame(FRAME);
    if (!mole || mole->Parent() == mother->Mouth()) break;
    hidden = hidden || mother->Hiding();
    leapt = leapt || mother->State() == PlayerPhysics::PlayerState::ATTACKING;
  }
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(leapt);
  // The catch is in her mouth: no longer a mole, but food.
  ASSERT_TRUE(mole);
  EXPECT_EQ(mole->Parent(), mother->Mouth());
  EXPECT_EQ(mole->GetComponent<game::Mole>(), nullptr);
  EXPECT_EQ(mole->Tag(), "Food");
  ASSERT_NE(mother->CurrentFood(), nullptr);
  EXPECT_EQ(&mother->CurrentFood()->GetNode(), mole.Get());
  // The cubs pass through the carcass: its new collider, not only the one it had alive.
  for (engine::Collider* c : mole->GetComponents<engine::Collider>())
    for (const auto& cub : mother->Children())
      EXPECT_TRUE(
          engine::Physics::IsCollisionIgnored(c, cub->GetNode().GetComponent<engine::Collider>()))
          << cub->GetNode().Name();
}

}  // namespace
}  // namespace gameplay_test
