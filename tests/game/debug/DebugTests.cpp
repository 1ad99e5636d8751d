// Development aids: failed assertions reach the log, passing ones and the drawing calls do not.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/debug/BrannokGizmos.h"
#include "game/debug/DebugExt.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// The capture begins after the node is made, so the count of two covers just the assertions and
// the drawing call. The size check is fatal because the lines after it index the entries.
TEST(DebugExt, FailedAssertionsAreLoggedAsErrorsWithTheirContext) {
  testing_support::TestWorld t;
  engine::Node* n = t.world.CreateNode("Probe");
  engine::LogCapture log;
  DebugExt::Assert(true, "never shown");
  DebugExt::Assert(false, "first failure");
  DebugExt::Assert(false, "second failure", n);
  DebugExt::Get().DrawWireSphere({}, 1, {}, 8);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::ERROR);
  EXPECT_EQ(log.Entries()[0].text, "first failure");
  EXPECT_NE(log.Entries()[1].text.find("Probe"), std::string::npos);
  EXPECT_FALSE(log.Contains("never shown"));
}

// Both switches exist before the frame runs. Afterwards the shared instance must still be the
// first one: a later switch may not take its place, and neither may turn the gizmos on.
TEST(BrannokGizmos, ASecondSwitchRemovesItselfAndGizmosStayOff) {
  testing_support::TestWorld t;
  auto* first = t.world.CreateNode("A")->AddComponent<BrannokGizmos>();
  t.world.CreateNode("B")->AddComponent<BrannokGizmos>();
  t.Frame();
  EXPECT_EQ(BrannokGizmos::Get().Get(), first);
  EXPECT_FALSE(BrannokGizmos::DisplayGizmos());
  EXPECT_FALSE(first->AreGizmosVisible());
}

}  // namespace
}  // namespace game
