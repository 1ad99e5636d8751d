// Key bindings: the defaults, rebinding written to the settings store and read back by the next
// scene's bindings, and the key queries through the bound codes.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/settings/SettingsStore.h"
#include "game/persistence/BrannokButton.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

using Action = BrannokButton::Action;

class KeyBindingTest : public ::testing::Test {
 protected:
  // The store of a folder of the test's own, emptied.
  void SetUp() override {
    engine::Files::SetDataRoot(std::filesystem::temp_directory_path() / "brannok-keybindings");
    engine::SettingsStore::Reload();
    engine::SettingsStore::Get().DeleteAll();
  }
  void TearDown() override {
    engine::SettingsStore::Get().DeleteAll();
    engine::Files::SetDataRoot({});
    engine::SettingsStore::Reload();
  }
};

TEST_F(KeyBindingTest, DefaultsWithNothingStored) {
  KeyBindings b;
  b.ReadFromSettings();
  const int expected[] = {119, 115, 97, 100, 304, 306, 323};
  for (int a = 0; a < BrannokButton::ACTION_COUNT; ++a)
    EXPECT_EQ(b.GetKeyCode(static_cast<Action>(a)), expected[a]) << a;
  EXPECT_EQ(b.GetKeyCode(static_cast<Action>(9)), 97);  // no such action: the A key
}

TEST_F(KeyBindingTest, RebindingIsStoredAndReadByTheNextBindings) {
  KeyBindings b;
  b.SetKeyCode(Action::Run, 324);
  EXPECT_EQ(engine::SettingsStore::Get().GetInt("Run_Button", 0), 324);
  EXPECT_EQ(b.GetKeyCode(Action::Run), 324);
  engine::SettingsStore::Get().SetInt("Sneak_Button", 987654);  // a damaged entry
  KeyBindings next;
  next.ReadFromSettings();
  EXPECT_EQ(next.GetKeyCode(Action::Run), 324);
  EXPECT_EQ(next.GetKeyCode(Action::Sneak), 306);
  EXPECT_EQ(next.GetKeyCode(Action::Forward), 119);
}

TEST_F(KeyBindingTest, QueriesAskTheBoundKey) {
  testing_support::TestWorld t;
  KeyBindings b;
  b.SetKeyCode(Action::Forward, static_cast<int>(engine::KeyCode::UP_ARROW));
  t.Input("0 key 273 down\n0.04 key 273 up\n");
  t.Frame();
  EXPECT_TRUE(b.GetKeyDown(Action::Forward));
  EXPECT_TRUE(b.GetKey(Action::Forward));
  EXPECT_FALSE(b.GetKey(Action::Back));
  t.Frames(2);
  EXPECT_FALSE(b.GetKeyDown(Action::Forward));
  EXPECT_TRUE(b.GetKey(Action::Forward));
  t.Frame();
  EXPECT_TRUE(b.GetKeyUp(Action::Forward));
  EXPECT_FALSE(b.GetKey(Action::Forward));
}

}  // namespace
}  // namespace game::test
