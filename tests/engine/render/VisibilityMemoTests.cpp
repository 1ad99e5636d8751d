// The visibility memo against the exact test it stands for: cameras that drift, turn, zoom and
// jump over boxes placed anywhere, and boxes placed right on the frustum's planes and on the
// cull distance, where a wrong bound would show first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/render/VisibilityMemo.h"

namespace engine {
namespace {

struct View {
  Vector3 eye;
  Quaternion turn;
  float fov = 60;
  Frustum frustum;
};

View MakeView(Vector3 eye, const Quaternion& turn, float fov, float farClip = 500) {
  Matrix4 vp = Matrix4::Perspective(fov, 16.0f / 9.0f, 0.3f, farClip) *
               Matrix4::TRS(eye, turn, {1, 1, 1}).Inverse();
  return {eye, turn, fov, Frustum::FromMatrix(vp)};
}

struct Item {
  BoundingBox box;
  float limit;
  VisibilityMemo::Entry entry;
};

// Boxes around `around`: anywhere, touching a plane of `v` (reach within a few ulps of the
// slack), at the cull distance, flat, huge and far.
std::vector<Item> MakeItems(std::mt19937& rng, const View& v, int count) {
  std::uniform_real_distribution<float> u(-1, 1), pos(0, 1);
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    Vector3 c = v.eye + Vector3{u(rng), u(rng) * 0.3f, u(rng)} * 120.0f;
    Vector3 e{pos(rng) * 3, pos(rng) * 3, pos(rng) * 3};
    float limit = i % 5 == 0 ? std::numeric_limits<float>::infinity() : 20 + pos(rng) * 150;
    switch (i % 7) {
      case 0: {  // centre moved onto a plane, so the reach is about -SLACK
        const Vector4& p = v.frustum.planes[static_cast<size_t>(i) % 6];
        Vector3 n = p.XYZ();
        float reach = Frustum::Reach(p, {c, e});
        c = c - n * (reach + Frustum::SLACK);
        break;
      }
      case 1:  // at the cull distance
        limit = Vector3::Distance(v.eye, c);
        break;
      case 2:
        e = {};
        break;
      case 3:
        c = c * 1000.0f;
        e = e * 100.0f;
        break;
      default:
        break;
    }
    items.push_back({{c, e}, limit, {}});
  }
  return items;
}

TEST(VisibilityMemoTest, EveryAnswerIsTheExactTestsWhileCamerasMove) {
  struct Path {
    const char* name;
    float step;   // metres per frame
    float turn;   // degrees per frame
    float zoom;   // field of view change per frame
    float reach;  // far clip change per frame
    int jumpEvery;
  } paths[] = {
      {"still", 0, 0, 0, 0, 0},        {"walk", 0.1f, 0, 0, 0, 0},
      {"pan", 0, 0.7f, 0, 0, 0},       {"walk and pan", 0.1f, 0.5f, 0, 0, 0},
      {"zoom", 0, 0, 0.05f, 0, 0},     {"far clip", 0, 0, 0, 0.02f, 0},
      {"run, turn", 0.4f, 3, 0, 0, 0}, {"jumps", 0.05f, 0.2f, 0, 0, 37},
  };
  for (const Path& path : paths) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    Vector3 eye{10, 2, -5};
    float yaw = 20, pitch = -5, fov = 60;
    View v = MakeView(eye, Quaternion::Euler(pitch, yaw, 0), fov);
    std::vector<Item> items = MakeItems(rng, v, 700);
    VisibilityMemo memo;
    uint64_t reused = 0, flips = 0;
    std::vector<char> last(items.size(), 2);
    for (int frame = 0; frame < 400; ++frame) {
      if (path.jumpEvery && frame % path.jumpEvery == path.jumpEvery - 1) {
        eye = eye + Vector3{u(rng), 0, u(rng)} * 30.0f;
        yaw += u(rng) * 90;
      }
      eye = eye +
            Vector3{std::sin(frame * 0.01f), 0.1f * u(rng), std::cos(frame * 0.013f)} * path.step;
      yaw += path.turn * (1 + 0.3f * u(rng));
      pitch = -5 + 10 * std::sin(frame * path.turn * 0.002f);
      fov = 60 + 20 * std::sin(frame * path.zoom);
      const float farClip = path.reach > 0 ? 110 + 60 * std::sin(frame * path.reach) : 500;
      v = MakeView(eye, Quaternion::Euler(pitch, yaw, 0), fov, farClip);
      memo.BeginFrame(v.frustum, v.eye);
      for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (frame == 150 && i % 3 == 0) it.box.center.x += 0.25f;  // a box that moved
        const bool exact = VisibilityMemo::SeesExactly(v.frustum, v.eye, it.box, it.limit);
        ASSERT_EQ(memo.Sees(it.entry, it.box, it.limit), exact)
            << path.name << ", frame " << frame << ", box " << i;
        if (last[i] != 2 && last[i] != exact) ++flips;
        last[i] = exact;
      }
    }
    for (const Item& it : items) reused += it.entry.reuses;
    // The memo answers most tests, and the paths that move make boxes come and go.
    EXPECT_GT(reused, 400u * items.size() / 2) << path.name;
    if (path.step > 0 || path.turn > 0 || path.zoom > 0 || path.reach > 0) {
      EXPECT_GT(flips, 50u) << path.name;
    }
  }
}

TEST(VisibilityMemoTest, UnboundedValuesAreTestedEveryTime) {
  View v = MakeView({0, 0, 0}, Quaternion::Identity(), 60);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Case {
    BoundingBox box;
    float limit;
  } cases[] = {
      {{{0, 0, 10}, {1, 1, 1}}, nan},
      {{{0, 0, 10}, {inf, 1, 1}}, 50},
      {{{nan, 0, 10}, {1, 1, 1}}, 50},
      {{{0, 0, inf}, {1, 1, 1}}, inf},
  };
  for (Case& c : cases) {
    VisibilityMemo memo;
    VisibilityMemo::Entry e;
    for (int frame = 0; frame < 3; ++frame) {
      memo.BeginFrame(v.frustum, v.eye);
      EXPECT_EQ(memo.Sees(e, c.box, c.limit),
                VisibilityMemo::SeesExactly(v.frustum, v.eye, c.box, c.limit));
    }
    EXPECT_EQ(e.reuses, 0u);
  }
  // A camera at a position that is not finite keeps nothing either.
  VisibilityMemo memo;
  VisibilityMemo::Entry e;
  const BoundingBox box{{0, 0, 10}, {1, 1, 1}};
  for (float x : {0.0f, nan, 0.0f, 0.0f}) {
    View w = MakeView({x, 0, 0}, Quaternion::Identity(), 60);
    memo.BeginFrame(w.frustum, w.eye);
    EXPECT_EQ(memo.Sees(e, box, 100), VisibilityMemo::SeesExactly(w.frustum, w.eye, box, 100));
  }
  EXPECT_EQ(e.reuses, 1u) << "only the last frame follows a bounded one";
}

}  // namespace
}  // namespace engine
