// The navigation graph at run time: registration, the cell index and its tie rules, the entry
// node, path queries on components and the steering point with real sight lines.

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/game/world/NavFixture.h"

namespace game {
namespace {

using engine::Vector3;

TEST_F(NavFixture, ManagerRegistersBeforeItsNodesAndUnlinkedNodesStayOut) {
  NavNode* a = Node("A", {0, 0, 0});
  NavNode* b = Node("B", {10, 0, 0});
  NavNode* lonely = Node("Lonely", {20, 0, 0});
  Link(a, b);
  engine::LogCapture log;
  NavManager* m = Wake();  // the manager's node comes last in the tree
  ASSERT_EQ(NavManager::Get().Get(), m);
  ASSERT_EQ(m->AllNodes().size(), 2u);
  EXPECT_EQ(m->AllNodes()[0].Get(), a);
  EXPECT_EQ(m->AllNodes()[1].Get(), b);
  EXPECT_EQ(log.Count("Node without neighbours."), 1);
  EXPECT_TRUE(log.Contains("Graph/Lonely"));
  EXPECT_EQ(m->GetClosestNode({20, 0, 0}, false), b);  // the lonely node is not in the graph
  EXPECT_EQ(lonely->ConnectedNodes().size(), 0u);
}

TEST_F(NavFixture, NodesOfALevelWithoutManagerStayOutOfTheGraph) {
  Link(Node("A", {0, 0, 0}), Node("B", {10, 0, 0}));
  engine::LogCapture log;
  holder->SetActive(true);  // no manager anywhere
  EXPECT_EQ(log.Count("no NavManager"), 2);
  EXPECT_FALSE(NavManager::Get());
}

TEST_F(NavFixture, ContentLinksLoadAndTheSingletonGoesWithItsScene) {
  const char* scene = R"({ "nodes": [
    { "name": "Nav", "children": [
      { "name": "A", "tag": "Node", "position": [0, 0, 0],
        "components": [ { "type": "NavNode", "_connectedNodes": ["Nav/B"] } ] },
      { "name": "B", "tag": "Node", "position": [12, 0, 0],
        "components": [ { "type": "NavNode", "_doesSnap": false, "_exceptions": ["Nav/A"],
                          "_connectedNodes": ["Nav/A"] } ] } ] },
    { "name": "Manager", "components": [ { "type": "NavManager" } ] } ] })";
  std::string error;
  engine::Scene* s = t.LoadSceneText(scene, error);
  ASSERT_NE(s, nullptr) << error;
  NavManager* m = NavManager::Get().Get();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->AllNodes().size(), 2u);
  NavNode* b = s->Find("Nav/B")->GetComponent<NavNode>();
  EXPECT_FALSE(b->_doesSnap);
  EXPECT_TRUE(b->IsException(s->Find("Nav/A")->GetComponent<NavNode>()));
  // A second manager removes its own node at once; the first stays the graph.
  engine::Node* extra = t.world.CreateNode("Extra");
  extra->AddComponent<NavManager>();
  EXPECT_FALSE(extra->IsAlive());
  EXPECT_EQ(NavManager::Get().Get(), m);
  t.world.Destroy(s->Find("Manager"));
  EXPECT_FALSE(NavManager::Get());
}

TEST_F(NavFixture, ClosestNodeSearchesFourCellsAndKeepsTheFirstOfEqualDistances) {
  NavNode* p = Node("P", {10, 0, 0});
  NavNode* q = Node("Q", {-10, 0, 0});
  NavNode* r = Node("R", {24, 0, -26});  // cell (0, -1)
  Link(p, q);
  Link(q, r);
  NavManager* m = Wake();
  // Equal distances: the node registered first in the cell wins.
  EXPECT_EQ(m->GetClosestNode({0, 0, 0}, false), p);
  EXPECT_EQ(m->GetClosestNode({0, 0, 5}, false), p);
  EXPECT_EQ(m->GetClosestNode({-1, 0, 0}, false), q);
  // A wall hides P from the point: with sight lines Q (34 m) wins, though R (28 m) is nearer:
  // R's cell is outside the block of four.
  Wall({12.5f, 0, 0}, {1, 10, 1.2f});
  EXPECT_EQ(m->GetClosestNode({24, 0, 2}, false), p);
  EXPECT_EQ(m->GetClosestNode({24, 0, 2}, true), q);
  EXPECT_EQ(m->GetClosestNode({24, 0, 2}), q);
  // A point that is not finite has no cell.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(m->GetClosestNode({nan, 0, 0}, false), nullptr);
  EXPECT_EQ(m->GetClosestNode({0, 0, std::numeric_limits<float>::infinity()}, false), nullptr);
}

TEST_F(NavFixture, ClosestNodeInSightIsTheNearestClearOneAndTheFirstOfEquals) {
  // Around (200, 0, 200), all in one cell: U 1 m away behind a wall, S and T 5 m away on either
  // side (S registered first), V 8 m away.
  NavNode* u = Node("U", {200, 0, 201});
  NavNode* s = Node("S", {205, 0, 200});
  NavNode* t2 = Node("T", {195, 0, 200});
  NavNode* v = Node("V", {200, 0, 192});
  Link(u, s);
  Link(t2, v);
  NavManager* m = Wake();
  const engine::Vector3 at{200, 0.5f, 200};
  EXPECT_EQ(m->GetClosestNode(at, false), u);
  Wall({200, 0, 200.6f}, {0.6f, 10, 0.1f});
  EXPECT_EQ(m->GetClosestNode(at, true), s);
  // S hidden too: T, the other one at 5 m.
  Wall({202.5f, 0, 200}, {0.1f, 10, 0.6f});
  EXPECT_EQ(m->GetClosestNode(at, true), t2);
  // Every near one hidden: V; then none at all.
  Wall({197.5f, 0, 200}, {0.1f, 10, 0.6f});
  EXPECT_EQ(m->GetClosestNode(at, true), v);
  Wall({200, 0, 197.5f}, {0.6f, 10, 0.1f});
  EXPECT_EQ(m->GetClosestNode(at, true), nullptr);
}

TEST_F(NavFixture, CellLineQueriesTheNodeOnThePositiveSide) {
  NavNode* west = Node("West", {-30, 0, 0});
  NavNode* east = Node("East", {30, 0, 0});
  Link(west, east);
  NavManager* m = Wake();
  // Both 30 m from the origin; the west node registered first but lies in a cell on the far side.
  EXPECT_EQ(m->GetClosestNode({0, 0, 0}, false), east);
  EXPECT_EQ(m->GetClosestNode({-0.01f, 0, 0}, false), west);
  EXPECT_EQ(NavManager::CellKey({125, 3, -75}), (engine::Vector2{2, -2}));
  EXPECT_EQ(NavManager::CellKey({175, 0, 0}), (engine::Vector2{4, 0}));
  ASSERT_EQ(m->NodesInCell({1, 0}).size(), 1u);
  EXPECT_EQ(m->NodesInCell({-1, 0})[0], west);
}

class NavSquare : public NavFixture {
 protected:
  // A square A-B-C-D-A around the origin (links in that order), and a pair E-F far away.
  void Build() {
    a = Node("A", {-10, 0, -10});
    b = Node("B", {10, 0, -10});
    c = Node("C", {10, 0, 10});
    d = Node("D", {-10, 0, 10});
    e = Node("E", {200, 0, 200});
    f = Node("F", {210, 0, 200});
    Link(a, b);
    Link(b, c);
    Link(c, d);
    Link(d, a);
    Link(e, f);
    m = Wake();
  }
  std::vector<NavNode*> Nodes(const NavPath& path) {
    std::vector<NavNode*> out;
    for (const auto& n : path) out.push_back(n.Get());
    return out;
  }
  NavNode *a, *b, *c, *d, *e, *f;
  NavManager* m;
};

TEST_F(NavSquare, PathsFollowLinkOrder) {
  Build();
  // A's links are [B, D].
  EXPECT_EQ(Nodes(m->GetPath(a, c)), (std::vector<NavNode*>{a, b, c}));
  a->_connectedNodes = {d, b};
  NavNode::NoteLinksChanged();  // a direct write says so
  EXPECT_EQ(Nodes(m->GetPath(a, c)), (std::vector<NavNode*>{a, d, c}));
  EXPECT_EQ(Nodes(m->GetPath(a, b)), (std::vector<NavNode*>{a, b}));
  EXPECT_EQ(Nodes(m->GetPath(c, c)), (std::vector<NavNode*>{c}));
  EXPECT_TRUE(m->GetPath(a, e).empty());  // another part of the graph: no path, at once
  EXPECT_TRUE(m->GetPath(a, nullptr).empty());
}

TEST_F(NavSquare, TheKeptGraphFollowsLinkChangesAndDestroyedNodes) {
  Build();
  EXPECT_EQ(Nodes(m->GetPath(a, c)), (std::vector<NavNode*>{a, b, c}));
  // Unlinking A-B: the way round through D.
  a->RemoveNeighbour(b);
  b->RemoveNeighbour(a);
  EXPECT_EQ(Nodes(m->GetPath(a, c)), (std::vector<NavNode*>{a, d, c}));
  // Linking A to the far pair joins the two parts.
  a->AddNeighbour(e);
  e->AddNeighbour(a);
  EXPECT_EQ(Nodes(m->GetPath(c, f)), (std::vector<NavNode*>{c, d, a, e, f}));
  // A destroyed node links nowhere: with D gone, C can no longer reach A.
  t.world.Destroy(&d->GetNode());
  EXPECT_TRUE(m->GetPath(c, a).empty());
  EXPECT_EQ(Nodes(m->GetPath(a, f)), (std::vector<NavNode*>{a, e, f}));
}

TEST_F(NavSquare, NextPathEntersAtTheLaterOfEqualNodesInSight) {
  Build();
  // All four corners are 14.1 m from the centre: the last registered (D) is the entry.
  // D's links are [C, A]; C reaches B first.
  EXPECT_EQ(Nodes(m->GetNextPath({0, 0, 0}, b)), (std::vector<NavNode*>{d, c, b}));
  // A wall between the centre and D: C is the entry, and the path to C is C alone.
  Wall({-5, 0, 5}, {2, 10, 2});
  EXPECT_EQ(Nodes(m->GetNextPath({0, 0, 0}, b)), (std::vector<NavNode*>{c, b}));
  EXPECT_EQ(Nodes(m->GetNextPath({0, 0, 0}, c)), (std::vector<NavNode*>{c}));
  // Nearest to D (10.6 m) but the wall hides it: A (13.9 m) is nearer than C and B.
  EXPECT_EQ(Nodes(m->GetNextPath({-3, 0, 2}, b)), (std::vector<NavNode*>{a, b}));
  EXPECT_TRUE(m->GetNextPath({0, 0, 0}, nullptr).empty());
  EXPECT_TRUE(m->GetNextPath({0, 0, 0}, e).empty());
}

TEST_F(NavSquare, SteeringPointUsesSightLinesLiftedByHalfAMetre) {
  Build();
  const NavPath path = m->GetNextPath({0, 0, 0}, b);  // D, C, B
  // In sight and 50 m away: the goal itself.
  EXPECT_EQ(NavManager::GetPointOnPath(path, {0, 0, 0}, {0, 0, 50}), (Vector3{0, 0, 50}));
  // A low wall (top at 0.3 m) between walker and goal: the goal's sight line is lifted over it.
  Wall({0, 0, -5}, {40, 0.6f, 1});
  EXPECT_EQ(NavManager::GetPointOnPath(path, {0, 0, 0}, {0, 0, -20}), (Vector3{0, 0, -20}));
  // Past 50 m the path decides: a point on the last stretch C-B, ahead towards B.
  Vector3 far = NavManager::GetPointOnPath(path, {0, 0, 0}, {0, 0, -60});
  EXPECT_EQ(far.x, 10.0f);
  EXPECT_GT(far.z, -10.0f);
  EXPECT_LT(far.z, 0.0f);
  // A tall wall hides C-B: the walker steers along D-C instead.
  Wall({7, 0, 0}, {1, 10, 40});
  Vector3 hidden = NavManager::GetPointOnPath(path, {0, 0, 0}, {0, 0, -60});
  EXPECT_EQ(hidden.z, 10.0f);
  EXPECT_GT(hidden.x, 0.0f);
  EXPECT_LT(hidden.x, 6.0f);
}

}  // namespace
}  // namespace game
