// Animation events through the relay: foot dust at the right foot and only when it may appear,
// the action moments of a bash and a bite, and a relay without a creature.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/BadgerAnimationCallbackRelay.h"
#include "game/gameplay/GroundTheme.h"
#include "game/gameplay/ZiraMovement.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;

// Calls the animation callbacks by hand on a relay that sits on a creature's model, and checks
// what reaches the creature. Foot callbacks lead to a copy of the dust template named by the theme
// of the ground below, and the copies are found by their marker component. Bash and bite callbacks
// end in plain counters. The rig has to step the world before a callback is fired, because the
// creature learns of its ground and theme only then.
class Dust : public engine::Component {};

// Counts the bash and bite calls instead of acting on them. The base movement still runs in each
// physics step but gets an empty input, so the creature is not steered away from where the rig
// puts it.
class Creature : public game::ZiraMovement {
 public:
  int bashes = 0, bites = 0;
  void OnPhysicsStep() override { Movement({}, engine::Time::DeltaTime()); }
  void BashTree() override { ++bashes; }
  void PickUpCurrentFood() override { ++bites; }
};

// A creature with four feet and a relay on its model, standing on terrain whose theme makes dust.
struct Rig {
  Rig() {
    // Copies keep only registered components.
    engine::TypeRegistry::Get().AddComponent<Dust, engine::Component>("RelayTestDust");
    engine::BoxCollider* floor = w.Floor();
    dust = w.world.CreateNode("DustTemplate");
    dust->AddComponent<Dust>();
    dust->SetPosition({0, -50, 0});
    theme = floor->GetNode().AddComponent<game::GroundTheme>();
    theme->_effectPrefab.name = "DustTemplate";
    theme->_effectPrefab.root = dust;

    engine::Node* n = w.world.CreateNode("Creature");
    n->SetPosition({0, 0.35f, 0});
    n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    engine::Node* model = w.world.CreateNode("_graphics", n);
    for (int i = 0; i < 4; ++i) {
      engine::Node* foot = w.world.CreateNode("Foot", model);
      // Foot 0 lands at x 0.2, z -0.3 and foot 3 at x -0.2, z 0.3. All four places differ, so the
      // position of a dust copy tells which foot raised it.
      foot->SetLocalPosition({i < 2 ? 0.2f : -0.2f, -0.3f, i % 2 ? 0.3f : -0.3f});
    }
    n->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
    creature = n->AddComponent<Creature>();
    // The feet go in by creation order, because a foot's index in this list is the number that
    // PlayFootEffect takes.
    for (size_t i = 0; i < model->ChildCount(); ++i)
      creature->_feetTransforms.emplace_back(model->Child(i));
    relay = model->AddComponent<game::BadgerAnimationCallbackRelay>();
    // Linked before the first step, since a relay that has no creature removes itself when the
    // world steps.
    relay->_soundSource = creature;
    w.Step(2);  // on the ground, the terrain's theme picked up
  }
  // Copies of the dust template made so far (the template itself sits far below).
  std::vector<Dust*> Copies() {
    std::vector<Dust*> out;
    // The template at y -50 fails this test, while a copy at a foot, about 0.35 - 0.3 = 0.05,
    // passes it.
    for (Dust* d : w.world.FindAll<Dust>())
      if (d->GetNode().Position().y > -10) out.push_back(d);
    return out;
  }

  GameplayWorld w;
  engine::Node* dust = nullptr;
  game::GroundTheme* theme = nullptr;
  Creature* creature = nullptr;
  game::BadgerAnimationCallbackRelay* relay = nullptr;
};

class Relay : public ::testing::Test {
 protected:
  Rig r;
  // These are references to the rig's own pointers, so r must stay declared above them: members
  // are initialized in declaration order.
  Creature*& creature = r.creature;
  game::BadgerAnimationCallbackRelay*& relay = r.relay;
  GameplayWorld& w = r.w;
  std::vector<Dust*> Copies() { return r.Copies(); }
};

TEST_F(Relay, RunningStepsRaiseDustAtTheFrontAndBackFoot) {
  const game::GroundTheme* theme = r.theme;
  ASSERT_EQ(creature->ActiveTheme(), theme);
  // The quiet gaits come first, so the copies counted further down can only be due to the running
  // steps.
  relay->WalkFront();
  relay->WalkBack();
  relay->Sneak();
  EXPECT_TRUE(Copies().empty());
  relay->RunFront();
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(Copies()[0]->GetNode().Position(), creature->_feetTransforms[0]->Position());
  relay->RunBack();
  ASSERT_EQ(Copies().size(), 2u);
  // The front step uses foot 0 and the back step foot 3. Index 1 relies on FindAll listing the
  // older copy first.
  EXPECT_EQ(Copies()[1]->GetNode().Position(), creature->_feetTransforms[3]->Position());
  // Without a parent the dust stays where the foot struck and does not travel with the creature.
  EXPECT_EQ(Copies()[1]->GetNode().Parent(), nullptr);
}

TEST(RelayDust, NoDustWithoutThemeFlagFootOrGround) {
  struct Case {
    const char* name;
    void (*setup)(Rig&);
    size_t copies;
  } cases[] = {
      {"as set up (foot 3 only)", [](Rig&) {}, 1},
      {"footsteps off", [](Rig& g) { g.creature->_footstepsActive = false; }, 0},
      {"foot out of range", [](Rig& g) { g.creature->_feetTransforms.resize(2); }, 0},
      {"in the air", [](Rig& g) { g.creature->SetInAir(); }, 0},
      {"theme without effect", [](Rig& g) { g.theme->_effectPrefab = {}; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig per case keeps changed flags and leftover dust out of the next count.
    Rig fresh;
    c.setup(fresh);
    // With four feet only index 3 is valid here; -1 and 7 must be ignored, so the untouched rig
    // gives one copy, not three. After the resize to 2, only 0 and 1 remain and 3 is out of range
    // as well.
    fresh.creature->PlayFootEffect(3);
    fresh.creature->PlayFootEffect(-1);
    fresh.creature->PlayFootEffect(7);
    EXPECT_EQ(fresh.Copies().size(), c.copies);
  }
}

TEST_F(Relay, BashAndPickUpReachTheCreature) {
  relay->Bash();
  // Called twice against one bash, so swapped callbacks would show in the counts.
  relay->PickUp();
  relay->PickUp();
  EXPECT_EQ(creature->bashes, 1);
  EXPECT_EQ(creature->bites, 2);
}

TEST_F(Relay, ARelayWithoutACreatureRemovesItself) {
  // This model has no parent and its _soundSource is left unset, so there is no creature for it to
  // reach.
  auto* lonely = w.world.CreateNode("Model")->AddComponent<game::BadgerAnimationCallbackRelay>();
  engine::Ref<game::BadgerAnimationCallbackRelay> ref(lonely);
  w.Step();
  EXPECT_FALSE(ref);
  // The rig's relay went through the same step and stays, so the removal depends on the missing
  // creature.
  EXPECT_TRUE(relay->IsAlive());
}

}  // namespace
}  // namespace gameplay_test
