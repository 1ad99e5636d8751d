// Trigger and collision hooks: sequence, one-shot triggers, relative velocity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

struct Recorder : Component {
  std::vector<std::string> log;
  std::vector<Collision> stays;
  std::vector<int64_t> stayStepsList;
  void OnTriggerEnter(Collider& o) override { log.push_back("enter " + o.GetNode().Name()); }
  void OnTriggerStay(Collider& o) override { log.push_back("stay " + o.GetNode().Name()); }
  void OnTriggerExit(Collider& o) override { log.push_back("exit " + o.GetNode().Name()); }
  void OnCollisionEnter(const Collision& c) override {
    log.push_back("hit " + c.GetNode()->Name());
  }
  void OnCollisionStay(const Collision& c) override {
    stays.push_back(c);
    stayStepsList.push_back(Time::PhysicsStepCount());
  }
  void OnCollisionExit(const Collision& c) override {
    log.push_back("leave " + c.GetNode()->Name());
  }
};

struct OneShot : Component {
  int* count = nullptr;
  void OnTriggerEnter(Collider&) override {
    ++*count;
    GetWorld().Destroy(&GetNode());
  }
};

struct Pusher : Component {
  Vector3 velocity;
  void OnPhysicsStep() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

using EventTest = PhysicsFixture;

// Collapses the log to its phases: "enter", "stay" (once per run), "exit".
std::vector<std::string> Phases(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& s : log) {
    std::string p = s.substr(0, s.find(' '));
    if (out.empty() || out.back() != p || p != "stay") out.push_back(p);
  }
  return out;
}

TEST_F(EventTest, TriggerEnterStayExitInOrderOnBothSides) {
  Rigidbody* ball = MakeBall("Ball", {0, 1, -5}, 0.4f);
  ball->SetUseGravity(false);
  ball->SetVelocity({0, 0, -5});
  auto* onTrigger = trigger->GetNode().AddComponent<Recorder>();
  auto* onBall = ball->GetNode().AddComponent<Recorder>();
  Steps(150);  // travels 15 m: through the trigger and out
  EXPECT_EQ(Phases(onTrigger->log), (std::vector<std::string>{"enter", "stay", "exit"}));
  EXPECT_EQ(onTrigger->log.front(), "enter Ball");
  EXPECT_EQ(onBall->log.front(), "enter Trigger");
  EXPECT_EQ(Phases(onBall->log), Phases(onTrigger->log));
  // 2 m of trigger plus the 0.8 m ball at 0.1 m per step: about 28 steps of overlap.
  EXPECT_NEAR(static_cast<double>(onTrigger->log.size()), 28.0, 2.0);
}

TEST_F(EventTest, DisabledTriggerStopsAtOnceWithoutExit) {
  Rigidbody* ball = MakeBall("Ball", {0, 1, -10}, 0.4f);
  ball->SetKinematic(true);
  auto* onTrigger = trigger->GetNode().AddComponent<Recorder>();
  Steps(3);
  ASSERT_EQ(Phases(onTrigger->log), (std::vector<std::string>{"enter", "stay"}));
  size_t before = onTrigger->log.size();
  trigger->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(onTrigger->log.size(), before);
}

// Pins a body when it enters: detection off from inside the trigger hook.
struct Pinner : Component {
  void OnTriggerEnter(Collider& other) override {
    if (Rigidbody* rb = other.AttachedRigidbody()) rb->SetDetectCollisions(false);
  }
};

// A body whose detection goes off inside a trigger hears nothing more, not even an exit, nor the
// other side of the entry queued in the same step; on again, it enters again.
TEST_F(EventTest, DetectCollisionsOffInsideATriggerEndsItsEventsWithoutExit) {
  Rigidbody* ball = MakeBall("Ball", {0, 1, -10}, 0.4f);
  ball->SetKinematic(true);
  auto* onTrigger = trigger->GetNode().AddComponent<Recorder>();
  auto* onBall = ball->GetNode().AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(Phases(onTrigger->log), (std::vector<std::string>{"enter", "stay"}));
  ball->SetDetectCollisions(false);
  onTrigger->log.clear();
  onBall->log.clear();
  Steps(3);
  EXPECT_TRUE(onTrigger->log.empty());
  EXPECT_TRUE(onBall->log.empty());
  ball->SetDetectCollisions(true);
  Steps(1);
  EXPECT_EQ(onTrigger->log, (std::vector<std::string>{"enter Ball"}));

  // Switched off by the trigger's own enter hook: the ball's side of that entry is not heard.
  ball->GetNode().SetActive(false);
  trigger->GetNode().AddComponent<Pinner>();
  onTrigger->log.clear();
  onBall->log.clear();
  ball->GetNode().SetActive(true);
  Steps(3);
  EXPECT_FALSE(ball->DetectCollisions());
  EXPECT_EQ(onTrigger->log, (std::vector<std::string>{"enter Ball"}));
  EXPECT_TRUE(onBall->log.empty());
}

// The keyboard rig's controller: the same rule for its own detect-collisions flag.
TEST_F(EventTest, ControllerWithDetectionOffLeavesATriggerWithoutExit) {
  Node* rig = world.CreateNode("Rig");
  rig->SetPosition({0, 1, -10});
  auto* cc = rig->AddComponent<CharacterController>();
  cc->SetRadius(0.3f);
  cc->SetHeight(1.0f);
  auto* onTrigger = trigger->GetNode().AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(Phases(onTrigger->log), (std::vector<std::string>{"enter", "stay"}));
  onTrigger->log.clear();
  cc->SetDetectCollisions(false);
  Steps(3);
  EXPECT_TRUE(onTrigger->log.empty());
  cc->SetDetectCollisions(true);
  Steps(1);
  EXPECT_EQ(onTrigger->log, (std::vector<std::string>{"enter Rig"}));
}

TEST_F(EventTest, OneShotTriggerFiresOnceEvenWithTwoEntriesInOneStep) {
  int fired = 0;
  auto* shot = trigger->GetNode().AddComponent<OneShot>();
  shot->count = &fired;
  Ref<Node> node(&trigger->GetNode());
  Rigidbody* a = MakeBall("A", {-0.5f, 1, -10}, 0.3f);
  Rigidbody* b = MakeBall("B", {0.5f, 1, -10}, 0.3f);
  a->SetKinematic(true);
  b->SetKinematic(true);
  auto* ra = a->GetNode().AddComponent<Recorder>();
  auto* rb = b->GetNode().AddComponent<Recorder>();
  Steps(5);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(node);
  // The destroyed trigger reached nobody else, not even the ball of the same pair.
  EXPECT_TRUE(ra->log.empty());
  EXPECT_TRUE(rb->log.empty());
}

// A trigger made solid while a body is inside it (the frog at the kill): the trigger contact
// ends with an exit, and the solid contact starts with an enter before any stay; and back.
TEST_F(EventTest, TriggerFlagChangedWhileTouchingEndsOneContactAndStartsTheOther) {
  Rigidbody* ball = MakeBall("Ball", {0.2f, 1.2f, -10}, 0.3f);
  ball->SetUseGravity(false);
  auto* onBall = ball->GetNode().AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(Phases(onBall->log), (std::vector<std::string>{"enter", "stay"}));
  onBall->log.clear();
  trigger->SetTrigger(false);
  Steps(2);
  ASSERT_GE(onBall->log.size(), 2u);
  EXPECT_EQ(onBall->log[0], "exit Trigger");
  EXPECT_EQ(onBall->log[1], "hit Trigger");
  EXPECT_EQ(onBall->stays.size(), 1u);  // the stay of the second step only
  onBall->log.clear();
  ball->GetNode().SetPosition({0.2f, 1.2f, -10});
  ball->SetVelocity(Vector3::Zero());
  trigger->SetTrigger(true);
  Steps(1);
  ASSERT_GE(onBall->log.size(), 2u);
  EXPECT_EQ(onBall->log[0], "leave Trigger");
  EXPECT_EQ(onBall->log[1], "enter Trigger");
}

TEST_F(EventTest, TriggerOnAChildFollowsItsBodyAndReportsToTheBodyNode) {
  Rigidbody* rb = MakeBall("Creature", {0, 2, 6}, 0.3f);
  rb->SetKinematic(true);
  Node* sense = world.CreateNode("Sense", &rb->GetNode());
  auto* s = sense->AddComponent<SphereCollider>();
  s->SetRadius(1.0f);
  s->SetTrigger(true);
  EXPECT_EQ(s->AttachedRigidbody(), rb);
  BoxCollider* food = MakeBox("Food", {0, 2, 9}, {0.5f, 0.5f, 0.5f});
  auto* onBody = rb->GetNode().AddComponent<Recorder>();
  Steps(2);
  EXPECT_TRUE(onBody->log.empty());  // 2.75 m apart: the sense sphere does not reach
  rb->GetNode().SetPosition({0, 2, 8.0f});
  ASSERT_EQ(Physics::OverlapSphere({0, 2, 8.0f}, 0.1f, Layers::ALL).size(), 2u);  // moved at once
  Steps(1);
  ASSERT_FALSE(onBody->log.empty());
  EXPECT_EQ(onBody->log.front(), "enter Food");
  (void)food;
}

TEST_F(EventTest, CollisionStayAgainstAWallHasOtherMinusOwnVelocity) {
  Rigidbody* ball = MakeBall("Ball", {8.9f, 1, 0}, 0.5f);
  ball->SetUseGravity(false);
  ball->GetNode().AddComponent<Pusher>()->velocity = {3, 0, 0};
  auto* onBall = ball->GetNode().AddComponent<Recorder>();
  auto* onWall = wall->GetNode().AddComponent<Recorder>();
  Steps(20);
  EXPECT_EQ(onBall->log.front(), "hit Wall");
  ASSERT_GE(onBall->stays.size(), 10u);
  for (size_t i = 1; i < onBall->stayStepsList.size(); ++i)
    EXPECT_EQ(onBall->stayStepsList[i], onBall->stayStepsList[i - 1] + 1);  // once per step
  const Collision& c = onBall->stays.back();
  EXPECT_EQ(c.collider, wall);
  EXPECT_EQ(c.thisCollider, ball->GetComponent<SphereCollider>());
  EXPECT_FLOAT_EQ(c.relativeVelocity.x, -3.0f);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-3f);  // away from the wall
  EXPECT_NEAR(c.contacts[0].point.x, 9.5f, 2e-2f);    // on the wall's face
  EXPECT_GT(Vector3::Dot(c.relativeVelocity, c.contacts[0].normal), 0.0f);
  ASSERT_FALSE(onWall->stays.empty());
  const Collision& w = onWall->stays.back();
  EXPECT_EQ(w.collider, ball->GetComponent<SphereCollider>());
  EXPECT_EQ(w.rigidbody, ball);
  EXPECT_FLOAT_EQ(w.relativeVelocity.x, 3.0f);
  EXPECT_NEAR(w.contacts[0].normal.x, 1.0f, 1e-3f);
  // The ball is held at the wall's face.
  EXPECT_NEAR(ball->GetNode().Position().x, 9.0f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
