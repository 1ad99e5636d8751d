// Broken content gives an error naming the file, node and field, and builds nothing.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
enum class Mood { CALM, ANGRY };
// Has one field of each kind the tests read: integer, float, enum, vector, reference and list. The
// starting values differ from those in the first test's scene, so a field the loader skipped would
// show.
class Sample : public Component {
 public:
  int count = 0;
  float speed = 1;
  Mood mood = Mood::CALM;
  Vector3 offset;
  Ref<Node> other;
  std::vector<int> numbers;
};
struct RegisterSample {
  RegisterSample() {
    auto& r = TypeRegistry::Get();
    // Content must spell enum values exactly as listed here; "SAD" is not in the list, which the
    // broken-file test uses.
    r.AddEnum<Mood>("Mood", {{"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}});
    r.AddComponent<Sample, Component>("TestSample")
        .Field("_count", &Sample::count)
        .Field("_speed", &Sample::speed)
        .Field("_mood", &Sample::mood)
        .Field("_offset", &Sample::offset)
        .Field("_other", &Sample::other)
        .Field("_numbers", &Sample::numbers);
  }
};
// Registers Mood and TestSample during static initialisation, ahead of any test that loads them.
RegisterSample registerSample;
}  // namespace

TEST(Content, ReadsFieldsAndResolvesReferences) {
  TestWorld t(false);
  std::string error;
  // The comma after the last node is deliberate input: the reader accepts a trailing comma. The
  // reference "A/B" is a path from the top of the scene, here from a component to its own node's
  // child.
  Scene* s = t.LoadSceneText(R"({"nodes": [
    {"name": "A", "position": [1, 2, 3], "children": [{"name": "B"}],
     "components": [{"type": "TestSample", "_count": 3, "_speed": 2.5, "_mood": "ANGRY",
                     "_offset": [0, 1, 0], "_other": "A/B", "_numbers": [1, 2, 3]}]},
  ]})",
                             error);
  ASSERT_NE(s, nullptr) << error;
  Node* a = s->Find("A");
  auto* c = a->GetComponent<Sample>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 3);
  // 2.5 has an exact float value, so plain equality is enough.
  EXPECT_EQ(c->speed, 2.5f);
  EXPECT_EQ(c->mood, Mood::ANGRY);
  EXPECT_EQ(c->other.Get(), s->Find("A/B"));
  EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->Position(), Vector3(1, 2, 3));
}

TEST(Content, BrokenFilesNameFileNodeAndField) {
  // The expected text is a fragment that may stand anywhere in the message. Some cases therefore
  // check the file name and node path, and others only the field or the value. The last case
  // counts columns from 1: in its second line the stray "x" opens at column 14, right after the
  // space that follows "A".
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {R"({"nodes": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
       "TextScene.scene: node \"A\": unknown component \"NoSuchThing\""},
      {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestSample", "_nope": 1}]}]}]})",
       "node \"A/B\": component \"TestSample\": unknown field \"_nope\""},
      {R"({"nodes": [{"name": "A", "components": [{"type": "TestSample", "_count": 1.5}]}]})",
       "field \"_count\" (line 1): expected a 32-bit integer"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "TestSample", "_mood": "SAD"}]}]})",
       "unknown Mood value \"SAD\""},
      {R"({"nodes": [{"name": "A", "components": [{"type": "TestSample", "_other": "A/Missing"}]}]})",
       "field \"_other\" (line 1): no node at \"A/Missing\""},
      {R"({"nodes": [{"name": "A", "layer": "NoSuchLayer"}]})",
       "node \"A\": unknown layer \"NoSuchLayer\""},
      {R"({"nodes": [{"name": "A", "tag": "NoSuchTag"}]})", "unknown tag \"NoSuchTag\""},
      {R"({"nodes": [{"name": "A", "colour": 1}]})", "unknown node key \"colour\""},
      {R"({"nodes": [{"name": "A", "template": "NoSuchTemplate"}]})",
       "unknown template \"NoSuchTemplate\""},
      {R"({"nodes": [{"name": "A",)", "TextScene.scene: line 1"},
      {"{\"nodes\": [\n{\"name\": \"A\" \"x\"}]}", "line 2, column 14: expected ',' or '}'"},
  };
  // Each case gets its own world, so an active scene could only come from the load being tested.
  for (const Case& c : cases) {
    TestWorld t(false);
    std::string error;
    EXPECT_EQ(t.LoadSceneText(c.text, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    // A refused scene must leave nothing behind, even when the error lies in a child or in a
    // reference.
    EXPECT_EQ(t.world.ActiveScene(), nullptr);
  }
}

TEST(Content, TemplateInstancesTakeOverridesAndOnlyKnownScenesLoad) {
  TestWorld t(false);
  std::string error;
  // Inside a template, "Inner" is a path from the template's own root, not from the top of a
  // scene.
  ASSERT_NE(
      t.Content().AddTemplateFromText("Thing", R"({"name": "Thing", "children": [{"name": "Inner"}],
      "components": [{"type": "TestSample", "_count": 1, "_other": "Inner"}]})",
                                      error),
      nullptr)
      << error;
  // The empty path means the instance's root node. The override replaces only _count, 1 becoming
  // 7, and _other keeps the value the template gave it.
  Scene* s = t.LoadSceneText(R"({"nodes": [{"name": "Target"},
      {"template": "Thing", "name": "T1", "position": [4, 0, 0],
       "overrides": [{"path": "", "type": "TestSample", "_count": 7}]}]})",
                             error);
  ASSERT_NE(s, nullptr) << error;
  auto* c = s->Find("T1")->GetComponent<Sample>();
  EXPECT_EQ(c->count, 7);
  EXPECT_EQ(c->other.Get(), s->Find("T1/Inner"));  // remapped into the instance
  // Names that are not plain scene names never reach the file system.
  EXPECT_FALSE(t.Content().Exists("../project"));
  // An unknown scene name is an ordinary failure that returns false.
  EXPECT_FALSE(t.world.LoadScene("NoSuchScene"));
}

TEST(Content, ErrorsQuoteOnlyTheStartOfAHugeName) {
  TestWorld t(false);
  // 1 << 20 is 1,048,576 characters, so quoting the name even once in full would break the 400
  // limit below.
  const std::string huge(1 << 20, 'q');
  // Each text puts the long name in another place: component type, node key, tag, template and
  // node name. In the last one the fault is the tag, and the long name only appears as the node's
  // location.
  const std::string texts[] = {
      R"({"nodes": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})",
      R"({"nodes": [{"name": "A", ")" + huge + R"(": 1}]})",
      R"({"nodes": [{"name": "A", "tag": ")" + huge + R"("}]})",
      R"({"nodes": [{"template": ")" + huge + R"("}]})",
      R"({"nodes": [{"name": ")" + huge + R"(", "tag": "NoSuchTag"}]})",
  };
  for (const std::string& text : texts) {
    std::string error;
    EXPECT_EQ(t.LoadSceneText(text, error), nullptr);
    // The limit covers the whole message, location included. The check for "bytes)" after it makes
    // sure that a shortened name says so by giving a size. Failure output is cut to 400 characters
    // for the same reason.
    EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
    EXPECT_NE(error.find("bytes)"), std::string::npos) << error.substr(0, 400);
  }
}
