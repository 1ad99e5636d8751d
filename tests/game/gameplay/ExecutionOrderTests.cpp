// The execution-order table: every name in the game's table is a registered type, and a name
// that is not is reported loudly instead of being skipped.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ExecutionOrder.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

TEST(ExecutionOrder, TheGamesTableNamesOnlyRegisteredTypes) {
  gameplay_test::RegisterTypes();
  engine::LogCapture log;
  EXPECT_TRUE(game::ApplyExecutionOrder(engine::TypeRegistry::Get()).empty());
  EXPECT_TRUE(log.Entries().empty()) << log.All();
  game::PlayerPhysics mother;
  EXPECT_EQ(engine::TypeRegistry::Get().ExecutionOrderOf(mother), -50);
}

TEST(ExecutionOrder, AnUnknownNameIsAnError) {
  gameplay_test::RegisterTypes();
  const game::ExecutionOrderEntry table[] = {{"PlayerPhysiks", -50}, {"PlayerPhysics", -50}};
  engine::LogCapture log;
  EXPECT_EQ(game::ApplyExecutionOrder(engine::TypeRegistry::Get(), table),
            std::vector<std::string>{"PlayerPhysiks"});
  EXPECT_TRUE(log.Contains("\"PlayerPhysiks\" is registered")) << log.All();
  EXPECT_EQ(log.Entries().size(), 1u);
}
