// The autoplay: its decisions on their own, and whole runs of the first level through the runner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Autoplay.h"
#include "app/runner/AutoplayBrain.h"
#include "app/runner/Session.h"
#include "tests/app/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using app::AutoplayBrain;
using app::AutoplayMode;
using app::AutoplayView;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float SCREEN_H = 720;

AutoplayView OnTheRoute() {
  AutoplayView v;
  v.mother = Vector3(0, 0, 0);
  v.waypoint = Vector3(0, 0, 5);
  v.goal = Vector3(0, 0, 50);
  v.cubsAlive = 5;
  v.farthestCub = 2;
  return v;
}

}  // namespace

TEST(AutoplayBrain, DragsTowardsTheWaypointInCameraSpace) {
  struct Case {
    Vector3 forward, right, direction;
    Vector2 drag;  // expected, as a unit vector
  };
  const Case cases[] = {
      {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, 3), Vector2(0, 1)},
      {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(-2, 0, 0), Vector2(-1, 0)},
      // The camera looks along +x: a walk north is a drag to the left.
      {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 0, 4), Vector2(-1, 0)},
      // A tilted camera steers by its flat axes; height differences are ignored.
      {Vector3(0, -0.7f, 0.7f), Vector3(1, 0, 0), Vector3(0, 5, 1), Vector2(0, 1)},
  };
  for (const Case& c : cases) {
    const Vector2 d = AutoplayBrain::DragTowards(c.direction, c.forward, c.right, 54);
    EXPECT_NEAR(d.x, c.drag.x * 54, 1e-3);
    EXPECT_NEAR(d.y, c.drag.y * 54, 1e-3);
  }
  EXPECT_EQ(AutoplayBrain::DragTowards(Vector3(), Vector3(0, 0, 1), Vector3(1, 0, 0), 54).x, 0);
}

TEST(AutoplayBrain, LeadsWaitsForTheLitterAndCallsIt) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  auto d = b.Decide(v, SCREEN_H);
  EXPECT_EQ(d.mode, AutoplayMode::LEAD);
  EXPECT_GT(d.drag.y, 0);
  // The drag is a walk: between the sneak and sprint thresholds of the mother's controls.
  EXPECT_GT(d.drag.Magnitude() / SCREEN_H, 0.05f);
  EXPECT_LT(d.drag.Magnitude() / SCREEN_H, 0.1f);
  EXPECT_FALSE(d.tap);

  v.farthestCub = AutoplayBrain::WAIT_DISTANCE + 1;
  v.time = 1;
  d = b.Decide(v, SCREEN_H);
  EXPECT_EQ(d.mode, AutoplayMode::WAIT);
  EXPECT_EQ(d.drag.Magnitude(), 0);
  EXPECT_TRUE(d.tap);
  v.time = 1.5;
  EXPECT_FALSE(b.Decide(v, SCREEN_H).tap) << "calls are spaced";
  // Between the two distances she keeps waiting; within the nearer one she goes on.
  v.farthestCub = (AutoplayBrain::WAIT_DISTANCE + AutoplayBrain::RESUME_DISTANCE) / 2;
  EXPECT_EQ(b.Decide(v, SCREEN_H).mode, AutoplayMode::WAIT);
  v.farthestCub = AutoplayBrain::RESUME_DISTANCE - 1;
  EXPECT_EQ(b.Decide(v, SCREEN_H).mode, AutoplayMode::LEAD);

  v.mother = v.goal + Vector3(0.5f, 3, 0);
  v.time = 10;
  d = b.Decide(v, SCREEN_H);
  EXPECT_EQ(d.mode, AutoplayMode::ARRIVED);
  EXPECT_TRUE(d.tap);
  // No call while a cub eats at her mouth: the tap would bite its food away.
  app::AutoplayCub eating;
  eating.position = v.mother + Vector3(1, 0, 0);
  eating.eating = true;
  v.cubs = {eating};
  v.time = 20;
  EXPECT_FALSE(b.Decide(v, SCREEN_H).tap);
  v.cubs[0].position = v.mother + Vector3(AutoplayBrain::QUIET_NEAR + 1, 0, 0);
  EXPECT_TRUE(b.Decide(v, SCREEN_H).tap);
}

TEST(AutoplayBrain, HidesWhenTheBirdDives) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  v.birdDiving = true;
  v.hasCover = true;
  v.cover = Vector3(-4, 0, 0);
  auto d = b.Decide(v, SCREEN_H);
  EXPECT_EQ(d.mode, AutoplayMode::HIDE);
  EXPECT_LT(d.drag.x, 0) << "towards the cover, not along the route";
  v.motherHidden = true;
  d = b.Decide(v, SCREEN_H);
  EXPECT_EQ(d.mode, AutoplayMode::HIDE);
  EXPECT_EQ(d.drag.Magnitude(), 0) << "under cover she keeps still";
}

namespace {

// One frame of the autoplay: the plan, routed straight (no navigation graph), then the decision.
app::AutoplayDecision Step(AutoplayBrain& b, AutoplayView& v) {
  Vector3 at;
  v.targetRouted = b.Plan(v, at);
  v.targetWaypoint = at;
  return b.Decide(v, SCREEN_H);
}

app::AutoplayCub Cub(Vector3 at, float hunger = 0.05f) {
  app::AutoplayCub c;
  c.position = at;
  c.hunger = hunger;
  return c;
}

app::AutoplayFood Food(app::AutoplayFoodKind kind, Vector3 at, std::uintptr_t id) {
  app::AutoplayFood f;
  f.kind = kind;
  f.position = at;
  f.id = id;
  return f;
}

float DragShare(const app::AutoplayDecision& d) {
  return d.drag.Magnitude() / SCREEN_H;
}

}  // namespace

TEST(AutoplayBrain, GoesToFoodForAHungryCubAndGetsItTheWayItsKindAsks) {
  using K = app::AutoplayFoodKind;
  using Speed = float (*)(float);
  const Speed walk = [](float s) { return s > 0.05f && s < 0.1f ? 1.0f : 0.0f; };
  const Speed sneak = [](float s) { return s > 0 && s < 0.05f ? 1.0f : 0.0f; };
  const Speed sprint = [](float s) { return s > 0.1f ? 1.0f : 0.0f; };
  const Speed still = [](float s) { return s == 0 ? 1.0f : 0.0f; };
  struct Case {
    const char* what;
    K kind;
    Vector3 food;  // the mother stands at the origin facing +z
    Speed speed;
    bool tap;
  };
  const Case cases[] = {
      {"a far root: walk to it", K::ROOT, Vector3(8, 0, 8), walk, false},
      {"a root at her mouth: dig", K::ROOT, Vector3(0, 0, 1), sneak, true},
      {"a tree far off: walk", K::TREE, Vector3(0, 0, 20), walk, false},
      {"a tree within the run-up: sprint at it", K::TREE, Vector3(0, 0, 5), sprint, false},
      {"prey far off: walk", K::PREY, Vector3(0, 0, 25), walk, false},
      {"prey near: stalk it", K::PREY, Vector3(0, 0, 7), sneak, false},
      {"prey in reach ahead: leap", K::PREY, Vector3(0, 0, 3), sneak, true},
      {"prey in reach behind her: turn, no leap", K::PREY, Vector3(0, 0, -3), sneak, false},
      {"lying food nearby: let the cubs eat", K::LYING, Vector3(2, 0, 2), still, false},
      {"lying food farther: walk near it", K::LYING, Vector3(0, 0, 12), walk, false},
  };
  for (const Case& c : cases) {
    AutoplayBrain b;
    b.Reset(0);
    AutoplayView v = OnTheRoute();
    v.cubs = {Cub(Vector3(1, 0, -2)), Cub(Vector3(-1, 0, -2), 0.6f)};
    v.cubsAlive = 2;
    v.food = {Food(c.kind, c.food, 7)};
    const auto d = Step(b, v);
    EXPECT_EQ(d.mode, AutoplayMode::FEED) << c.what;
    EXPECT_EQ(c.speed(DragShare(d)), 1.0f) << c.what << ": drag share " << DragShare(d);
    EXPECT_EQ(d.tap, c.tap) << c.what;
    if (d.drag.Magnitude() > 0) {
      const Vector2 want =
          AutoplayBrain::DragTowards(c.food, Vector3(0, 0, 1), Vector3(1, 0, 0), 1);
      EXPECT_GT(Vector2::Dot(d.drag.Normalized(), want), 0.99f) << c.what << ": towards the food";
    }
  }
}

TEST(AutoplayBrain, FeedsOnlyHungryCubsAndCarriesFoodToTheHungriest) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  v.cubs = {Cub(Vector3(1, 0, -2)), Cub(Vector3(-1, 0, -2))};
  v.cubsAlive = 2;
  v.food = {Food(app::AutoplayFoodKind::ROOT, Vector3(6, 0, 0), 1)};
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::LEAD) << "nobody hungry: the route goes on";
  v.cubs[1].starving = true;
  v.time = 1;
  auto d = Step(b, v);
  EXPECT_EQ(d.mode, AutoplayMode::FEED);
  EXPECT_GT(d.drag.x, 0) << "towards the root";
  // Dug out: the root is in her mouth; she takes it to the starving cub and puts it down there.
  v.food.clear();
  v.motherCarries = true;
  v.cubs[1].position = Vector3(-6, 0, 0);
  v.time = 2;
  d = Step(b, v);
  EXPECT_EQ(d.mode, AutoplayMode::FEED);
  EXPECT_LT(d.drag.x, 0) << "towards the starving cub";
  EXPECT_FALSE(d.tap);
  v.mother = Vector3(-5, 0, 0);
  v.time = 3;
  d = Step(b, v);
  EXPECT_EQ(d.drag.Magnitude(), 0);
  EXPECT_TRUE(d.tap) << "put down at the cub";
  // The cub eats: she stands by.
  v.motherCarries = false;
  v.cubs[1].eating = true;
  v.time = 4;
  d = Step(b, v);
  EXPECT_EQ(d.mode, AutoplayMode::FEED);
  EXPECT_EQ(d.drag.Magnitude(), 0);
}

TEST(AutoplayBrain, GivesUpFoodItCannotGetAndFeedingIsNotStuckButIsBounded) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  v.cubs = {Cub(Vector3(0, 0, -2))};
  v.cubsAlive = 1;
  v.food = {Food(app::AutoplayFoodKind::PREY, Vector3(20, 0, 0), 3),
            Food(app::AutoplayFoodKind::TREE, Vector3(0, 0, AutoplayBrain::FOOD_RANGE + 5), 4)};
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::LEAD);
  // The cub grows hungry; she goes for the prey, which keeps away.
  v.cubs[0].hunger = 0.9f;
  v.time = AutoplayBrain::STUCK_TIME - 20;
  std::string why;
  for (; v.time < AutoplayBrain::STUCK_TIME + 5; v.time += 1) {
    EXPECT_EQ(Step(b, v).mode, AutoplayMode::FEED) << v.time;
    EXPECT_FALSE(b.Stuck(v, why)) << "a hunt is not being stuck: " << why;
  }
  v.time = AutoplayBrain::STUCK_TIME - 20 + AutoplayBrain::FEED_TIMEOUT + 1;
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::LEAD) << "the prey is given up, the tree out of range";
  v.time += AutoplayBrain::STUCK_TIME;
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::LEAD) << "and not taken up again";
  EXPECT_TRUE(b.Stuck(v, why));
}

TEST(AutoplayBrain, BringsTheLightToACubInTheDarkAndWaitsForStragglersInTheLight) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  v.lights = {app::AutoplayLight{Vector3(0, 1, 0), 6}};
  v.cubs = {Cub(Vector3(0, 0, -2)), Cub(Vector3(1, 0, -2))};
  v.cubsAlive = 2;
  v.farthestCub = 2.3f;
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::LEAD);
  // A cub near the edge of the light: she waits, although it is nearer than a daylight wait.
  v.cubs[1].position = Vector3(0, 0, -5);
  v.farthestCub = 5;
  v.time = 1;
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::WAIT);
  // Out of the light (frightened, it stands still): she goes to it, even with food to get.
  v.cubs[1] = Cub(Vector3(-8, 0, -8), 0.9f);
  v.cubs[1].inLight = false;
  v.cubs[1].darkness = 3;
  v.food = {Food(app::AutoplayFoodKind::LYING, Vector3(5, 0, 5), 1)};
  v.farthestCub = 11.3f;
  v.time = 2;
  auto d = Step(b, v);
  EXPECT_EQ(d.mode, AutoplayMode::LIGHT);
  EXPECT_LT(d.drag.x, 0);
  EXPECT_LT(d.drag.y, 0);
  // The darkest of two dark cubs first.
  v.cubs[0].inLight = false;
  v.cubs[0].darkness = 6;
  v.cubs[0].position = Vector3(8, 0, 0);
  d = Step(b, v);
  EXPECT_GT(d.drag.x, 0);
  // Beside it her light reaches it: she stands.
  v.mother = Vector3(7.5f, 0, 0);
  EXPECT_EQ(Step(b, v).drag.Magnitude(), 0);
  // Under a diving bird, hiding still comes first.
  v.birdDiving = true;
  EXPECT_EQ(Step(b, v).mode, AutoplayMode::HIDE);
}

TEST(AutoplayBrain, SeedsGiveDifferentHabitsAndOneSeedTheSameRun) {
  // The habits over twenty seeds differ, each within its harmless range.
  int left = 0, right = 0, second = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const app::AutoplayStyle s = app::AutoplayStyle::FromSeed(seed);
    (s.side < 0 ? left : right) += 1;
    second += s.secondChoice ? 1 : 0;
    EXPECT_LE(std::abs(s.side), 0.6f);
    EXPECT_GE(s.waitScale, 0.85f);
    EXPECT_LE(s.waitScale, 1.1f);
    EXPECT_GE(s.hungry, 0.2f);
    EXPECT_LE(s.hungry, 0.3f);
  }
  EXPECT_GT(left, 2);
  EXPECT_GT(right, 2);
  EXPECT_GT(second, 2);
  EXPECT_LT(second, 18);
  // The same seed walks the same way; the seeds walk the route on different sides of it.
  auto walk = [](std::uint64_t seed) {
    AutoplayBrain b(seed);
    b.Reset(0);
    AutoplayView v = OnTheRoute();
    v.waypoint = Vector3(0, 0, 20);
    return Step(b, v).drag;
  };
  EXPECT_EQ(walk(5).x, walk(5).x);
  float lo = 1e9f, hi = -1e9f;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    lo = std::min(lo, walk(seed).x);
    hi = std::max(hi, walk(seed).x);
  }
  EXPECT_LT(lo, 0);
  EXPECT_GT(hi, 0);
}

TEST(AutoplayBrain, SaysWhereAndWhyItIsStuck) {
  AutoplayBrain b;
  b.Reset(0);
  AutoplayView v = OnTheRoute();
  std::string why;
  for (double t = 0; t < AutoplayBrain::STUCK_TIME; t += 10) {
    v.time = t;
    v.mother.z = static_cast<float>(t / 5);  // two metres closer every 10 s: progress
    b.Decide(v, SCREEN_H);
    EXPECT_FALSE(b.Stuck(v, why)) << t;
  }
  const double lastProgress = v.time;
  v.farthestCub = AutoplayBrain::WAIT_DISTANCE + 5;
  v.time = lastProgress + AutoplayBrain::STUCK_TIME - 1;
  b.Decide(v, SCREEN_H);
  EXPECT_FALSE(b.Stuck(v, why));
  v.time = lastProgress + AutoplayBrain::STUCK_TIME;
  b.Decide(v, SCREEN_H);
  ASSERT_TRUE(b.Stuck(v, why));
  EXPECT_NE(why.find("waiting for the litter"), std::string::npos) << why;
  EXPECT_NE(why.find("(0.0, 0.0, 22.0)"), std::string::npos) << why;
}

namespace {

using app_test::RunResult;
using app_test::RunWith;

fs::path Folder(const std::string& name) {
  static const testing_support::TempFolder root("autoplay");  // removed when the test exits
  fs::path p = root / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The trace rows of a run (the lines that are not headers).
std::string TraceRows(const std::string& out) {
  std::istringstream in(out);
  std::string line, rows;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') rows += line + '\n';
  return rows;
}

}  // namespace

TEST(Autoplay, FinishesTheFirstLevelWithItsCubsOnThreeSeeds) {
  for (const char* seed : {"1", "2", "3"}) {
    const RunResult r = RunWith({"--autoplay", "--scene", "01_Forest", "--levels", "1", "--seed",
                                 seed, "--data-dir", Folder(std::string("data") + seed).string()});
    EXPECT_EQ(r.code, 0) << "seed " << seed << ": " << r.err;
    const size_t at = r.out.find("# autoplay: level=01_Forest ");
    ASSERT_NE(at, std::string::npos) << "seed " << seed << ": " << r.err;
    const size_t cubs = r.out.find(" cubs=", at);
    ASSERT_NE(cubs, std::string::npos);
    EXPECT_GE(std::stoi(r.out.substr(cubs + 6)), 1) << r.out.substr(at, 80);
    // Meals and the deaths by cause follow the older fields on the same line.
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    size_t field = line.find(" deaths=");
    for (const char* f :
         {" meals=", " bird=", " fire=", " wave=", " darkness=", " starving=", " other="}) {
      const size_t next = line.find(f);
      ASSERT_NE(next, std::string::npos) << f << " in " << line;
      EXPECT_GT(next, field) << line;
      field = next;
    }
  }
}

TEST(Autoplay, AJournalReplaysToTheSameTrace) {
  const fs::path journal = Folder("journal") / "autoplay.input";
  // The first minute of the level: the litter called, the first tutorials, a hill climbed.
  const RunResult played = RunWith({"--autoplay", "--scene", "01_Forest", "--levels", "1", "--seed",
                                    "2", "--seconds", "60", "--trace", "Mother,Cub1", "--journal",
                                    journal.string(), "--data-dir", Folder("played").string()});
  ASSERT_EQ(played.code, 0) << played.err;
  const RunResult replayed =
      RunWith({"--scene", "01_Forest", "--seconds", "60", "--input", journal.string(), "--trace",
               "Mother,Cub1", "--data-dir", Folder("replayed").string()});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  const std::string rows = TraceRows(played.out);
  EXPECT_GT(rows.size(), 1000u);
  EXPECT_EQ(rows, TraceRows(replayed.out));
  EXPECT_NE(replayed.out.find(" seed=2 "), std::string::npos) << "the journal brings its seed";
}

TEST(Autoplay, StartsANewGameFromTheBootSceneThroughTheMainMenu) {
  // Past the logos and the menu into the first level, and on into it (playing the level to its
  // end is the three-seed test's part).
  const RunResult r = RunWith({"--autoplay", "--levels", "1", "--seconds", "45", "--trace",
                               "Mother", "--data-dir", Folder("boot").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" scene=01_Forest "), std::string::npos) << r.out << r.err;
  // The mother walked off from her start in the level.
  const size_t last = r.out.rfind("Mother,");
  ASSERT_NE(last, std::string::npos) << r.out;
  const std::string row = r.out.substr(last, r.out.find('\n', last) - last);
  const float z = std::stof(row.substr(row.rfind(',') + 1));
  EXPECT_GT(z, 10.0f) << row;
}

TEST(Autoplay, SaysWhereItIsStuckAndFails) {
  // A scene with neither a level nor a menu: nothing the autoplay can do moves the game on.
  const RunResult r =
      RunWith({"--autoplay", "--scene", "TestScene", "--data-dir", Folder("stuck").string()});
  EXPECT_EQ(r.code, app::Autoplay::EXIT_STUCK);
  EXPECT_NE(r.err.find("autoplay: stuck in TestScene: no level and no main menu"),
            std::string::npos)
      << r.err;
}

TEST(Autoplay, LeadsTheLastLevelToTheHuntAndEndsBackAtTheBootSceneAfterTheCredits) {
  // The last forest has no end trigger: the bird's attack on the mother, the closing scenes and
  // the credits end it, and the game goes back to Menu_00.
  const RunResult r = RunWith({"--autoplay", "--scene", "05_Forest", "--seed", "1", "--data-dir",
                               Folder("ending").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const size_t hunt = r.out.find("# autoplay: the bird turns on the mother in 05_Forest at ");
  const size_t level = r.out.find("# autoplay: level=05_Forest ");
  const size_t end = r.out.find("# autoplay: finished 1 levels, game time ");
  ASSERT_NE(hunt, std::string::npos) << r.out << r.err;
  ASSERT_NE(level, std::string::npos) << r.out << r.err;
  ASSERT_NE(end, std::string::npos) << r.out << r.err;
  EXPECT_LT(hunt, level);
  EXPECT_LT(level, end);
  EXPECT_NE(r.out.find(" scene=Menu_00 "), std::string::npos) << "the run ends at the boot scene";
  // The dives, the white and the closing scenes with the credits take well over a minute.
  const size_t at = r.out.find(" at ", hunt) + 4;
  const size_t time = r.out.find(" time=", level) + 6;
  EXPECT_GT(std::stod(r.out.substr(time)) - std::stod(r.out.substr(at)), 60.0)
      << r.out.substr(hunt, 200);
}
