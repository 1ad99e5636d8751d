// The frame profile: off by default, each system's time under its own name, the hooks under
// "scripts", and the shares line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/FrameProfile.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class NamedSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "named"; }
  void Animate(float) override { ++animated; }
  int animated = 0;
};

bool HasPart(const FrameProfile& p, std::string_view name) {
  return std::any_of(p.Parts().begin(), p.Parts().end(),
                     [&](const auto& part) { return part.first == name; });
}

}  // namespace

TEST(FrameProfile, RecordsNothingUntilEnabledThenEverySystemUnderItsName) {
  TestWorld t;
  auto* named = t.world.AddSystem(std::make_unique<NamedSystem>());
  t.Frames(2);
  EXPECT_TRUE(t.world.Profile().Parts().empty());
  EXPECT_EQ(t.world.Profile().Shares(), "");

  t.world.Profile().Enable(true);
  t.Frames(2);
  EXPECT_EQ(named->animated, 4);  // timed calls still run, once each
  const FrameProfile& p = t.world.Profile();
  for (const char* part : {"named", "scripts", "input", "loads", "gui", "world"})
    EXPECT_TRUE(HasPart(p, part)) << part;
  for (const auto& [name, seconds] : p.Parts()) EXPECT_GE(seconds, 0.0) << name;
}

TEST(FrameProfile, SharesListLargestFirstAndAddUpToTheWhole) {
  FrameProfile p;
  p.Add("physics", 1.0);
  p.Add("scripts", 2.5);
  p.Add("physics", 0.5);  // the same part again adds up
  p.Add("audio", 1.0);
  EXPECT_DOUBLE_EQ(p.TotalSeconds(), 5.0);
  EXPECT_EQ(p.Shares(), "scripts=50.0% physics=30.0% audio=20.0%");
}
