// Template overrides that set the same field more than once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Holds a list of references, which the loader fills by node path.
class Waypoints : public Component {
 public:
  std::vector<Ref<Node>> points;
};
struct RegisterWaypoints {
  RegisterWaypoints() {
    TypeRegistry::Get()
        .AddComponent<Waypoints, Component>("TestWaypoints")
        .Field("_points", &Waypoints::points);
  }
};
// Constructing this global registers the type before main starts, so it is known by the time a
// test parses content that names "TestWaypoints".
RegisterWaypoints registerWaypoints;
}  // namespace

// The second override would rebuild the list while the first one's references still wait to be
// resolved into it: the file is refused instead, naming the field.
TEST(ContentOverrides, AFieldSetTwiceOnOneComponentIsAnError) {
  TestWorld t(false);
  std::string error;
  ASSERT_NE(t.Content().AddTemplateFromText(
                "Route", R"({"name": "Route", "components": [{"type": "TestWaypoints"}]})", error),
            nullptr)
      << error;
  // Neither override gives a path, so both aim at the same component on the instance's root node.
  // The values differ, yet the load fails instead of letting the last one win.
  Scene* s = t.LoadSceneText(R"({"nodes": [{"name": "P1"}, {"name": "P2"}, {"name": "P3"},
      {"template": "Route", "name": "R",
       "overrides": [{"type": "TestWaypoints", "_points": ["P1"]},
                     {"type": "TestWaypoints", "_points": ["P2", "P3"]}]}]})",
                             error);
  EXPECT_EQ(s, nullptr);
  // The message must name the scene and the instance, "R", not the template it was made from.
  EXPECT_NE(error.find("TextScene.scene: node \"R\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"_points\" is set twice"), std::string::npos) << error;
}

// The check for repeats goes by field, not by component: one override sets enabled, the other
// _points, and neither undoes the other.
TEST(ContentOverrides, TwoOverridesOfDifferentFieldsBothApply) {
  TestWorld t(false);
  std::string error;
  ASSERT_NE(
      t.Content().AddTemplateFromText(
          "Route2", R"({"name": "Route2", "components": [{"type": "TestWaypoints"}]})", error),
      nullptr)
      << error;
  Scene* s = t.LoadSceneText(R"({"nodes": [{"name": "P1"},
      {"template": "Route2", "name": "R",
       "overrides": [{"type": "TestWaypoints", "enabled": false},
                     {"type": "TestWaypoints", "_points": ["P1", "P1"]}]}]})",
                             error);
  ASSERT_NE(s, nullptr) << error;
  auto* w = s->Find("R")->GetComponent<Waypoints>();
  // Naming P1 twice within one list is allowed and keeps both entries. The second is the one
  // checked, so resolving must go past the first.
  ASSERT_EQ(w->points.size(), 2u);
  EXPECT_EQ(w->points[1].Get(), s->Find("P1"));
  EXPECT_FALSE(w->Enabled());
}

TEST(ContentOverrides, AnEnabledFlagThatIsNotABooleanIsAnError) {
  TestWorld t(false);
  std::string error;
  ASSERT_NE(
      t.Content().AddTemplateFromText(
          "Route3", R"({"name": "Route3", "components": [{"type": "TestWaypoints"}]})", error),
      nullptr)
      << error;
  // The string "no" is not converted to false. A flag of the wrong type refuses the whole scene,
  // so the component does not quietly stay enabled.
  Scene* s = t.LoadSceneText(R"({"nodes": [{"template": "Route3", "name": "R",
       "overrides": [{"type": "TestWaypoints", "enabled": "no"}]}]})",
                             error);
  EXPECT_EQ(s, nullptr);
  EXPECT_NE(
      error.find("node \"R\": component \"TestWaypoints\": \"enabled\" must be true or false"),
      std::string::npos)
      << error;
}
