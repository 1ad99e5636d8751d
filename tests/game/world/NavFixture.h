#pragma once
// A small world with physics and the navigation types, for the navigation tests. Graph nodes are
// built under an inactive holder, linked, and then woken together, as a loaded level would be.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ExecutionOrder.h"
#include "game/world/NavManager.h"
#include "game/world/RegisterWorld.h"
#include "tests/support/TestWorld.h"

namespace game {

class NavFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    engine::RegisterPhysicsTypes(r);
    RegisterWorldTypes(r);
    // Only the world's types are registered here: the table's other names are reported.
    engine::LogCapture othersUnregistered;
    ApplyExecutionOrder(r);
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(t.Content().LoadProject(error)) << error;
    engine::InstallPhysics(t.world);
    holder = t.world.CreateNode("Graph");
    holder->SetActive(false);
  }

  NavNode* Node(const std::string& name, engine::Vector3 at) {
    engine::Node* n = t.world.CreateNode(name, holder);
    n->SetTag("Node");
    n->SetPosition(at);
    return n->AddComponent<NavNode>();
  }
  static void Link(NavNode* a, NavNode* b) {
    a->AddNeighbour(b);
    b->AddNeighbour(a);
  }
  // A manager after the nodes in the tree; wakes everything (creation hooks) and runs one frame
  // (start hooks: the cell index).
  NavManager* Wake() {
    NavManager* m = t.world.CreateNode("Manager", holder)->AddComponent<NavManager>();
    holder->SetActive(true);
    t.Frame();
    return m;
  }
  // A solid box that blocks sight lines.
  engine::Node* Wall(engine::Vector3 centre, engine::Vector3 size) {
    engine::Node* w = t.world.CreateNode("Wall");
    w->SetPosition(centre);
    w->AddComponent<engine::BoxCollider>()->SetSize(size);
    return w;
  }

  testing_support::TestWorld t;
  engine::Node* holder = nullptr;
};

}  // namespace game
