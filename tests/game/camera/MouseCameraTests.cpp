// The orbit camera in play: touch orbit, zoom and vertical clamps, smoothing, ground collision,
// locking and shakes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraLens.h"
#include "game/camera/FollowCamera.h"
#include "game/camera/ShakeTrigger.h"
#include "tests/game/camera/CameraFixture.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

using MouseCameraTest = CameraFixture;

TEST_F(MouseCameraTest, StartsBehindTheMother) {
  Steps(30);
  // She faces +z, so the camera settles on her -z side, looking towards her.
  EXPECT_NEAR(camNode->Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(camNode->Position().z, -6.0f, 1e-3f);
  EXPECT_GT(camNode->Forward().z, 0.9f);
  EXPECT_TRUE(cam->InputEnabled());
}

TEST_F(MouseCameraTest, OnlyATouchBeganRightOfTheMiddleTurnsTheCamera) {
  // The screen is 1280 pixels wide: the middle is 640, and the test is strictly greater.
  struct Case {
    float x;
    bool turns;
  } cases[] = {{100, false}, {639, false}, {640, false}, {641, true}, {1200, true}};
  for (const Case& c : cases) {
    Reset();
    Steps(2);
    const float before = cam->Angle().x;
    const std::string x = std::to_string(c.x), x2 = std::to_string(c.x + 40);
    Input("0.1 touch 0 began " + x + " 300\n0.14 touch 0 moved " + x2 + " 300\n");
    Steps(10);
    SCOPED_TRACE(c.x);
    EXPECT_EQ(cam->Angle().x != before, c.turns);
  }
}

TEST_F(MouseCameraTest, TheTurningFingerIsTrackedAcrossPhases) {
  Steps(2);
  Input(
      "0.1 touch 1 began 100 300\n"   // left half: steering, not the camera
      "0.1 touch 2 began 900 300\n"   // right half: this finger turns the camera
      "0.2 touch 3 began 1000 300\n"  // a second finger on the right is ignored
      "0.3 touch 3 moved 1100 300\n"
      "0.3 touch 1 moved 200 300\n"
      "0.4 touch 2 moved 950 250\n"  // the turning finger moves right and down
      "0.5 touch 2 ended 950 250\n"
      "0.6 touch 3 moved 1200 300\n"  // still not the camera's finger
      "0.7 touch 4 began 800 300\n"   // a new finger takes over
      "0.8 touch 4 moved 780 300\n"
      "0.9 touch 4 cancelled 780 300\n");
  Until(0.12);
  EXPECT_EQ(cam->FingerId(), 2);
  Until(0.38);
  const Vector2 still = cam->Angle();
  EXPECT_EQ(cam->FingerId(), 2);
  Until(0.42);
  // Right drag turns the orbit angle down; a downward drag raises the camera.
  EXPECT_LT(cam->Angle().x, still.x);
  EXPECT_GT(cam->Angle().y, still.y);
  Until(0.52);
  EXPECT_EQ(cam->FingerId(), -1);
  const Vector2 released = cam->Angle();
  Until(0.68);
  EXPECT_EQ(cam->Angle(), released);
  Until(0.72);
  EXPECT_EQ(cam->FingerId(), 4);
  Until(0.85);
  EXPECT_GT(cam->Angle().x, released.x);  // a left drag turns it back
  Until(0.92);
  EXPECT_EQ(cam->FingerId(), -1);
}

TEST_F(MouseCameraTest, InvertedFlipsTheVerticalDrag) {
  for (bool inverted : {false, true}) {
    Reset();
    MouseCamera::UpdateInvert(inverted);
    Steps(2);
    Input("0.1 touch 0 began 900 300\n0.14 touch 0 moved 900 290\n");
    Steps(10);
    EXPECT_EQ(cam->Angle().y > 0.0f, !inverted) << inverted;
  }
}

TEST_F(MouseCameraTest, ZoomAndHeightStayWithinTheirBounds) {
  Steps(2);
  Input(
      "0.1 scroll 100\n"
      "0.2 scroll -100\n"
      "0.3 touch 0 began 900 300\n"
      "0.34 touch 0 moved 900 -3000\n"  // far down: the camera rises
      "0.4 touch 0 moved 900 9000\n");  // far up: it sinks
  Until(0.12);
  EXPECT_EQ(cam->_distance, MouseCamera::MIN_DISTANCE);
  Until(0.22);
  EXPECT_EQ(cam->_distance, MouseCamera::MAX_DISTANCE);
  Until(0.38);
  EXPECT_EQ(cam->Angle().y, MouseCamera::MAX_Y);
  Until(0.44);
  EXPECT_EQ(cam->Angle().y, MouseCamera::MIN_Y);
}

TEST_F(MouseCameraTest, SmoothingCoversAShareOfTheGap) {
  Steps(2);
  struct Case {
    float dt;
    float share;
  } cases[] = {{0.01f, 0.25f}, {0.02f, 0.5f}, {0.033333335f, 0.8333334f}, {0.05f, 1.0f}};
  for (const Case& c : cases) {
    motherNode->SetPosition({0, 0.5f, 0});
    cam->SetLastPos(OrbitTarget());
    cam->Step(c.dt);
    EXPECT_LT(Vector3::Distance(camNode->Position(), OrbitTarget()), 1e-5f) << "at rest it stays";
    const Vector3 from = camNode->Position();
    motherNode->SetPosition({1, 0.5f, 0});
    cam->Step(c.dt);
    EXPECT_NEAR(camNode->Position().x - from.x, c.share, 1e-5f) << c.dt;
    EXPECT_NEAR(camNode->Position().z, from.z, 1e-5f);
  }
}

TEST_F(MouseCameraTest, GroundCollisionKeepsTheCameraAboveTheTerrain) {
  ASSERT_GE(engine::Layers::NameToLayer("Terrain"), 0);
  for (bool collide : {false, true}) {
    Reset();
    MakeGround();
    cam->_collideWithGround = collide;
    cam->_height = 0;  // the lowest orbit puts the camera 0.75 below the ground
    Steps(2);
    cam->SetAngle({cam->Angle().x, MouseCamera::MIN_Y});
    Steps(20);
    if (collide)
      EXPECT_GT(camNode->Position().y, 0.0f);
    else
      EXPECT_LT(camNode->Position().y, 0.0f);
  }
}

// A wall behind her nearer than the pull-in distance (10 near clips) keeps the camera on her side
// of it and never puts it past her; a far wall pulls it in by the whole distance.
TEST_F(MouseCameraTest, AWallCloseBehindHerNeverPushesTheCameraPastHer) {
  struct Case {
    float wallZ;  // the wall's near face, behind her (she stands at z = 0, the camera at -6)
  } cases[] = {{-1.0f}, {-2.0f}, {-4.5f}};
  for (const Case& c : cases) {
    Reset();
    engine::Node* wall = tw->world.CreateNode("Wall");
    wall->SetPosition({0, 0, c.wallZ - 0.5f});
    wall->SetLayer(engine::Layers::NameToLayer("Terrain"));
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 1});
    cam->_collideWithGround = true;
    Steps(20);
    SCOPED_TRACE(c.wallZ);
    const float reach = CameraNearClip(*camNode) * 10.0f;
    const float z = camNode->Position().z;
    EXPECT_LT(z, motherNode->Position().z) << "the camera stays behind her";
    EXPECT_GT(z, c.wallZ) << "and in front of the wall";
    if (-c.wallZ > reach + MouseCamera::MIN_WALL_GAP) {
      EXPECT_GT(z, c.wallZ + 0.5f * reach) << "a far wall pulls it in by the whole distance";
    }
  }
}

TEST_F(MouseCameraTest, ALockedCameraStillShakesAndNeverCollides) {
  MakeGround();
  cam->_collideWithGround = true;
  Steps(2);
  const Vector3 locked{0, -1.0f, -6.0f};  // inside the ground
  camNode->SetPosition(locked);
  cam->LockCamera();
  const float lockedRoll = camNode->EulerAngles().z;
  cam->AddShake(Shake::ShakeType::TREE);
  float moved = 0, rolled = 0;
  for (int i = 0; i < 35; ++i) {
    Steps(1);
    const Vector3 p = camNode->Position();
    moved = std::max(moved, Vector3::Distance(p, locked));
    rolled = std::max(rolled,
                      std::fabs(engine::Mathf::DeltaAngle(lockedRoll, camNode->EulerAngles().z)));
    ASSERT_LT(p.y, 0.0f) << "step " << i;
    ASSERT_LT(Vector3::Distance(p, locked), 0.5f) << "step " << i;
  }
  EXPECT_GT(moved, 0.0f);
  EXPECT_GT(rolled, 0.0f);
  EXPECT_TRUE(cam->Shakes().empty());  // the shake ended and was dropped
  Steps(2);
  EXPECT_LT(Vector3::Distance(camNode->Position(), locked), 1e-5f);
}

TEST_F(MouseCameraTest, AnUnknownShakeLeavesTheCameraFinite) {
  Steps(5);
  cam->AddShake(static_cast<Shake::ShakeType>(42));
  Steps(1);
  const Vector3 p = camNode->Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(camNode->Rotation().w));
  EXPECT_TRUE(cam->Shakes().empty());
}

TEST_F(MouseCameraTest, TheFollowOverrideOnlyTurnsTheCamera) {
  Steps(30);
  engine::Node* bird = tw->world.CreateNode("Bird");
  bird->SetPosition({20, 0.5f, -6});
  cam->SetFollowOverride(bird);
  const Vector3 at = camNode->Position();
  Steps(60);
  EXPECT_EQ(camNode->Position(), at);
  EXPECT_GT(camNode->Forward().x, 0.99f);
}

TEST_F(MouseCameraTest, WithoutTheMotherTheCameraStandsStill) {
  tw->world.Destroy(motherNode);
  camNode->SetPosition({3, 4, 5});
  Steps(10);
  EXPECT_EQ(camNode->Position(), Vector3(3, 4, 5));
}

TEST_F(MouseCameraTest, ASecondCameraBehaviourIsReported) {
  engine::LogCapture log;
  camNode->AddComponent<MouseCamera>();
  EXPECT_EQ(log.Count("There are 2 camera scripts enabled. Only one is allowed."), 1);
}

TEST_F(MouseCameraTest, AShakeTriggerFiresOnceForTheMotherAndIgnoresOthers) {
  engine::Node* volume = tw->world.CreateNode("ShakeVolume");
  auto* trigger = volume->AddComponent<ShakeTrigger>();
  trigger->_shakeType = Shake::ShakeType::LOG_SHAKE;
  camNode->SetTag("MainCamera");  // the shake goes to the main camera's orbit camera
  camNode->AddComponent<engine::Camera>();
  engine::Node* cub = tw->world.CreateNode("Cub");
  trigger->OnTriggerEnter(*cub->AddComponent<engine::SphereCollider>());
  EXPECT_TRUE(volume->IsAlive()) << "a cub leaves the trigger in place";
  // A collider tagged "Player" without the mother's component does nothing either.
  engine::Node* tagged = tw->world.CreateNode("Tagged");
  tagged->SetTag("Player");
  trigger->OnTriggerEnter(*tagged->AddComponent<engine::SphereCollider>());
  EXPECT_TRUE(volume->IsAlive());
  // Nor does a "Player" collider on a child node of hers: only her own node carries her.
  engine::Node* part = tw->world.CreateNode("Part", motherNode);
  part->SetTag("Player");
  trigger->OnTriggerEnter(*part->AddComponent<engine::SphereCollider>());
  EXPECT_TRUE(volume->IsAlive());
  EXPECT_TRUE(cam->Shakes().empty());
  motherNode->SetTag("Player");
  trigger->OnTriggerEnter(*motherNode->AddComponent<engine::SphereCollider>());
  EXPECT_FALSE(volume->IsAlive()) << "the mother's entry uses it up";
  ASSERT_EQ(cam->Shakes().size(), 1u);
}

TEST_F(MouseCameraTest, TheFollowCameraKeepsItsLeash) {
  engine::Node* other = tw->world.CreateNode("Leash");
  auto* follow = other->AddComponent<FollowCamera>();
  Steps(1);
  EXPECT_LT(Vector3::Distance(other->Position(), {0, 2.5f, -6}), 1e-5f) << "starts behind her";
  motherNode->SetPosition({0, 1.5f, 10});
  Steps(1);
  const Vector3 p = other->Position();
  EXPECT_NEAR(Vector2(p.x, p.z - 10).Magnitude(), follow->_distance, 1e-4f);
  EXPECT_NEAR(p.y, 1.5f + follow->_height, 1e-5f);
  motherNode->SetPosition({0, 1.5f, 7});  // closer than the leash: the camera stays put
  Steps(1);
  EXPECT_LT(Vector3::Distance(other->Position(), p), 1e-5f);
}

}  // namespace
}  // namespace game::testing
