// The process-wide layer masks of ZiraMovement, from the project's layer names.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "game/gameplay/ZiraMovement.h"

namespace game {
namespace {

// The tests replace the process-wide layer table with a known one, compute the static masks from
// it and compare them bit by bit. Computed masks are kept, so they are reset after every swap of
// the table, both before a test and after the saved names return.
class LayerMasks : public ::testing::Test {
 protected:
  void SetUp() override {
    _saved = engine::ProjectSettings::Get().layers;
    auto& l = engine::ProjectSettings::Get().layers;
    // An index is a layer number and so a bit position; clearing first keeps leftover names from
    // adding bits.
    l.fill("");
    l[0] = "Default";
    l[2] = "Ignore Raycast";
    l[8] = "Terrain";
    l[9] = "Hide";
    l[10] = "HideSlow";
    l[11] = "Foliage";
    l[13] = "Safe";
    l[14] = "NoPlayerCollision";
    ZiraMovement::ResetLayerMasks();
  }
  void TearDown() override {
    engine::ProjectSettings::Get().layers = _saved;
    ZiraMovement::ResetLayerMasks();
  }
  std::array<std::string, 32> _saved;
};

TEST_F(LayerMasks, ComputedFromTheLayerNames) {
  ZiraMovement::ComputeLayerMasks();
  // A complement: the five named layers are cleared, and all other bits stay set, unnamed layers
  // included.
  EXPECT_EQ(ZiraMovement::RAY_MASKS,
            ~((1u << 2) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 13)));
  EXPECT_EQ(ZiraMovement::RAY_FOR_HIDING, (1u << 9) | (1u << 10));
  EXPECT_EQ(ZiraMovement::RAY_FOR_SAFETY, 1u << 13);
  // A plain layer number, unlike the bit masks around it.
  EXPECT_EQ(ZiraMovement::SLOW_MASK, 10);
  EXPECT_EQ(ZiraMovement::FOOD_MASKS, (1u << 2) | (1u << 14));
  // Kept once computed, even when the table changes later.
  engine::ProjectSettings::Get().layers[13] = "";
  ZiraMovement::ComputeLayerMasks();
  EXPECT_EQ(ZiraMovement::RAY_FOR_SAFETY, 1u << 13);
}

TEST_F(LayerMasks, MissingNamesAddNoBitAndAreLoggedOnce) {
  auto& l = engine::ProjectSettings::Get().layers;
  l[10] = "";  // no "HideSlow"
  l[13] = "";  // no "Safe"
  engine::LogCapture log;
  ZiraMovement::ComputeLayerMasks();
  ZiraMovement::ComputeLayerMasks();  // a second creature's creation hook
  // With no name to exclude, bits 10 and 13 stay set here.
  EXPECT_EQ(ZiraMovement::RAY_MASKS, ~((1u << 2) | (1u << 9) | (1u << 11)));
  EXPECT_EQ(ZiraMovement::RAY_FOR_HIDING, 1u << 9);
  EXPECT_EQ(ZiraMovement::RAY_FOR_SAFETY, 0u);
  EXPECT_EQ(ZiraMovement::SLOW_MASK, -1);  // no layer number ever equals it
  EXPECT_EQ(log.Count("\"HideSlow\""), 1);
  EXPECT_EQ(log.Count("\"Safe\""), 1);
  // The quotes keep "HideSlow" from counting as "Hide".
  EXPECT_EQ(log.Count("\"Hide\""), 0);
}

}  // namespace
}  // namespace game
