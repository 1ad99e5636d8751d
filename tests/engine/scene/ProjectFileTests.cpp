// content/project.json: a missing folder, a file that is not an object and a physics step
// outside its range are errors of their own; the settings keep their values.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;

namespace {
// Keeps the process-wide project settings as they were.
struct KeepProjectSettings {
  ProjectSettings saved = ProjectSettings::Get();
  ~KeepProjectSettings() { ProjectSettings::Get() = saved; }
};
}  // namespace

TEST(ProjectFile, BrokenSettingsGetTheirOwnError) {
  KeepProjectSettings keep;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[1, 2]", "must be an object"},
      {"\"layers\"", "must be an object"},
      {"{\"fixedDeltaTime\": 1e-50}", "from 0.001 to 1"},
      {"{\"fixedDeltaTime\": 1e-7}", "from 0.001 to 1"},
      {"{\"fixedDeltaTime\": 0}", "from 0.001 to 1"},
      {"{\"fixedDeltaTime\": 1.5}", "from 0.001 to 1"},
      {"{\"fixedDeltaTime\": \"fast\"}", "from 0.001 to 1"},
  };
  for (const Case& c : cases) {
    TempFolder folder("project");
    folder.Write("project.json", c.text);
    ContentLibrary lib(folder.Path());
    std::string error;
    EXPECT_FALSE(lib.LoadProject(error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(ProjectSettings::Get().fixedDeltaTime, keep.saved.fixedDeltaTime) << c.text;
  }
  for (double step : {0.001, 0.02, 1.0}) {
    TempFolder folder("project");
    folder.Write("project.json", "{\"fixedDeltaTime\": " + std::to_string(step) + "}");
    ContentLibrary lib(folder.Path());
    std::string error;
    EXPECT_TRUE(lib.LoadProject(error)) << step << ": " << error;
    EXPECT_EQ(ProjectSettings::Get().fixedDeltaTime, static_cast<float>(step));
  }
}

TEST(ProjectFile, AMissingContentFolderIsNamedAsSuch) {
  KeepProjectSettings keep;
  TempFolder folder("project");
  ContentLibrary lib(folder / "nowhere");
  std::string error;
  EXPECT_FALSE(lib.LoadProject(error));
  EXPECT_EQ(error, "no content folder at " + (folder / "nowhere").string());
}

TEST(Layers, AMaskLeavesOutAnUnknownNameAndSaysSoOnce) {
  // A name of its own each time the test runs: the warning is given once a process.
  static int run = 0;
  const std::string name = "No Such Layer " + std::to_string(++run);
  LogCapture log;
  uint32_t mask = Layers::GetMask({"Default", name, "Water"});
  EXPECT_EQ(mask, (1u << 0) | (1u << 4));
  EXPECT_EQ(Layers::GetMask({name}), 0u);
  EXPECT_EQ(log.Count("\"" + name + "\" is not one of the project's layers"), 1);
}
