// The navigation bake: the linking rule (reach, exceptions, blocked lines), snapping, and the
// command that writes the result into a scene file and keeps everything else of it.

#include <filesystem>
#include <sstream>

#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/world/NavBake.h"
#include "tests/game/world/NavFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;

class NavBake : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    NavNode::SetAuthoring(true);
  }
  void TearDown() override { NavNode::SetAuthoring(false); }
  NavNode* At(const std::string& name, Vector3 p, float scale = 1) {
    NavNode* n = Node(name, p);
    n->GetNode().SetLocalScale({scale, scale, scale});
    n->_doesSnap = false;
    return n;
  }
  navbake::BakeResult Bake() {
    holder->SetActive(true);
    return navbake::Bake(t.world);
  }
  static bool Linked(const NavNode* a, const NavNode* b) {
    bool ab = false, ba = false;
    for (const auto& r : a->ConnectedNodes()) ab = ab || r == b;
    for (const auto& r : b->ConnectedNodes()) ba = ba || r == a;
    EXPECT_EQ(ab, ba) << "links must be symmetric";
    return ab;
  }
};

TEST_F(NavBake, LinksWithinTheSumOfReachesInclusive) {
  NavNode* a = At("A", {0, 0, 0});
  NavNode* b = At("B", {30, 0, 0});                // exactly 15 + 15 m
  NavNode* c = At("C", {-30.01f, 0, 0});           // just out of reach of A
  NavNode* small = At("Small", {0, 0, 22}, 0.5f);  // 7.5 m reach: 22 m from A (22.5 inside)
  NavNode* tiny = At("Tiny", {0, 0, -16}, 0.05f);  // 0.75 m reach: 16 m from A (15.75 outside)
  navbake::BakeResult r = Bake();
  EXPECT_TRUE(Linked(a, b));
  EXPECT_FALSE(Linked(a, c));
  EXPECT_TRUE(Linked(a, small));
  EXPECT_FALSE(Linked(a, tiny));
  EXPECT_FALSE(Linked(b, small));  // 37.2 m
  EXPECT_EQ(r.nodes, 5);
  ASSERT_EQ(r.unlinked.size(), 2u);
  EXPECT_EQ(r.unlinked[0], "Graph/C");
  EXPECT_EQ(r.unlinked[1], "Graph/Tiny");
  // The links are added in the order of the nodes: A meets B, then Small.
  ASSERT_EQ(a->ConnectedNodes().size(), 2u);
  EXPECT_EQ(a->ConnectedNodes()[0].Get(), b);
}

TEST_F(NavBake, ExceptionsOnEitherSideAndBlockedLinesKeepNodesApart) {
  NavNode* a = At("A", {0, 0, 0});
  NavNode* b = At("B", {10, 0, 0});
  NavNode* c = At("C", {0, 0, 10});
  NavNode* d = At("D", {-10, 0, 0});
  NavNode* e = At("E", {0, 0, -10});
  c->_exceptions = {a};         // only C names A
  a->_exceptions = {e};         // only A names E
  Wall({-5, 0, 0}, {1, 4, 4});  // between A and D
  // A stale hand-made link is dropped: links always come from the rule.
  a->AddNeighbour(d);
  d->AddNeighbour(a);
  Bake();
  EXPECT_TRUE(Linked(a, b));
  EXPECT_FALSE(Linked(a, c));
  EXPECT_FALSE(Linked(a, e));
  EXPECT_FALSE(Linked(a, d));
  EXPECT_TRUE(Linked(b, c));  // exceptions concern only the named pair
  EXPECT_TRUE(Linked(d, c));  // the wall does not stand between D and C
}

TEST_F(NavBake, SnapsToOneMetreAboveTheGroundWithinReachOfTheCast) {
  engine::Node* ground = Wall({0, -0.5f, 0}, {100, 1, 100});  // top at y = 0
  (void)ground;
  NavNode* high = Node("High", {0, 1.8f, 0});           // ground 1.8 m below: within 1 + 2 m cast
  NavNode* low = Node("Low", {5, 0.25f, 0});            // inside 1 m: the cast starts above it
  NavNode* floating = Node("Floating", {10, 3.5f, 0});  // cast ends at 1.5 m: no ground
  NavNode* fixed = Node("Fixed", {-5, 1.8f, 0});
  fixed->_doesSnap = false;
  navbake::BakeResult r = Bake();
  EXPECT_FLOAT_EQ(high->GetNode().Position().y, 1.0f);
  EXPECT_FLOAT_EQ(low->GetNode().Position().y, 1.0f);
  EXPECT_FLOAT_EQ(floating->GetNode().Position().y, 3.5f);
  EXPECT_FLOAT_EQ(fixed->GetNode().Position().y, 1.8f);
  EXPECT_EQ(r.snapped, 2);
}

class NavBakeCommand : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    dir = fs::temp_directory_path() / ("navbake-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    file = dir / "NavBakeTest.scene";
    fs::copy_file(fs::path(BRANNOK_SOURCE_DIR) / "tests/game/world/data/NavBakeTest.scene", file,
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Replaces the first `from` of the scene file with `to`.
  void EditFile(const std::string& from, const std::string& to) {
    std::string text = *engine::Files::ReadText(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::string error;
    ASSERT_TRUE(engine::Files::WriteAtomic(file, text, &error)) << error;
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), file.string());
    args.push_back("--content");
    args.push_back(testing_support::ContentFolder());
    return RunNavBakeCommand(args, out, err);
  }
  fs::path dir, file;
  std::ostringstream out, err;
};

TEST_F(NavBakeCommand, WritesLinksAndSnappedPlacesAndKeepsTheRestOfTheFile) {
  const std::string before = *engine::Files::ReadText(file);
  EXPECT_EQ(Run({"--check"}), 3) << err.str();
  EXPECT_EQ(*engine::Files::ReadText(file), before);  // --check writes nothing
  EXPECT_EQ(Run({}), 2) << err.str();                 // Far is left without links
  EXPECT_NE(out.str().find("node without links: Navigation/Far"), std::string::npos) << out.str();
  const std::string after = *engine::Files::ReadText(file);
  // Comments survive; the bake is stable.
  EXPECT_NE(after.find("/* Placed a little high"), std::string::npos);
  EXPECT_EQ(Run({"--check"}), 0) << out.str();

  // The baked file loads as a level whose graph is the rule's result.
  std::string error;
  const engine::DataParseResult parsed = engine::ParseDataText(after);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  engine::LogCapture log;
  engine::Scene* s = t.LoadSceneText(after, error);
  ASSERT_NE(s, nullptr) << error;
  auto nav = [&](const char* path) { return s->Find(path)->GetComponent<NavNode>(); };
  NavNode *n1 = nav("Navigation/N1"), *n2 = nav("Navigation/N2"), *n3 = nav("Navigation/N3"),
          *n4 = nav("Navigation/N4"), *n5 = nav("Navigation/N5");
  EXPECT_FLOAT_EQ(n1->GetNode().Position().y, 1.0f);  // snapped
  ASSERT_EQ(n1->ConnectedNodes().size(), 1u);
  EXPECT_EQ(n1->ConnectedNodes()[0].Get(), n2);
  // N2: N1 and N4 (not N3 behind the wall, and no longer the hand-written Far).
  ASSERT_EQ(n2->ConnectedNodes().size(), 2u);
  EXPECT_EQ(n2->ConnectedNodes()[1].Get(), n4);
  ASSERT_EQ(n3->ConnectedNodes().size(), 1u);
  EXPECT_EQ(n3->ConnectedNodes()[0].Get(), n5);
  EXPECT_TRUE(n4->IsException(n1));
  EXPECT_EQ(log.Count("Node without neighbours."), 1);  // Far only
  EXPECT_TRUE(log.Contains("Navigation/Far"));
}

TEST_F(NavBakeCommand, OneBakeLeavesTheFileUpToDateWhereverANodeWasMoved) {
  // Ground casts from different heights hit a few micrometres apart: a node the bake snapped
  // must not move again on the next pass.
  const char* places[] = {"[0.5, 1.7, 6.3]",    "[-3.25, 2.9, 41.7]", "[77.1, 1.01, -63.9]",
                          "[12.3, 0.4, -0.77]", "[-99.5, 2.5, 99.5]", "[0.001, 1.00001884, 3]"};
  const std::string original = *engine::Files::ReadText(file);
  for (const char* place : places) {
    SCOPED_TRACE(place);
    ASSERT_TRUE(engine::Files::WriteAtomic(file, original, nullptr));
    EditFile("[0, 1.75, 0]", place);
    ASSERT_EQ(Run({}), 2) << err.str();
    const std::string baked = *engine::Files::ReadText(file);
    EXPECT_EQ(Run({"--check"}), 0) << out.str();
    EXPECT_NE(out.str().find(" 0 snapped"), std::string::npos) << out.str();
    EXPECT_EQ(*engine::Files::ReadText(file), baked);
  }
}

TEST_F(NavBakeCommand, NamesWithUnicodeEscapesMatchTheirNodes) {
  // The loader decodes the escape; the write-back reads the file with the same reader.
  EditFile("\"name\": \"N4\"", "\"name\": \"N\\u00f6\\ud83e\\udda1\"");
  EXPECT_EQ(Run({}), 2) << err.str();
  const std::string after = *engine::Files::ReadText(file);
  EXPECT_NE(after.find("\"Navigation/N\xc3\xb6\xf0\x9f\xa6\xa1\""), std::string::npos) << after;
  EXPECT_NE(after.find("\"name\": \"N\\u00f6\\ud83e\\udda1\""), std::string::npos)
      << "the name is kept as written";
  EXPECT_EQ(Run({"--check"}), 0) << out.str() << err.str();
}

TEST_F(NavBakeCommand, UsageAndMessagesNameTheRealCommand) {
  EXPECT_EQ(Run({"--check"}), 3);
  EXPECT_NE(out.str().find("run \"brannok nav bake " + file.string() + "\""), std::string::npos)
      << out.str();
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{}, 2}, {{"frobnicate"}, 2}, {{"--help"}, 0}, {{"bake"}, 1}};
  for (const Case& c : cases) {
    std::ostringstream o, e;
    EXPECT_EQ(RunNavCommand(c.args, o, e), c.code);
    EXPECT_NE((o.str() + e.str()).find("usage: brannok nav bake <scene file>"), std::string::npos)
        << o.str() << e.str();
  }
}

}  // namespace
}  // namespace game
