// Templates that hold templates: nesting, node depth and the nodes one file makes are bounded,
// with an error naming the chain of templates, before the stack or the memory runs out.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;

namespace {
// A content folder of generated templates.
class TemplateFolder {
 public:
  TemplateFolder() : folder("templates"), lib(folder.Path()) {}
  // "<prefix>0" .. "<prefix><count-1>": each holds `copies` instances of the next, under
  // `levels` nested plain nodes; the last is a single node.
  void Chain(const std::string& prefix, int count, int copies = 1, int levels = 0) {
    for (int k = 0; k < count; ++k) {
      std::string name = prefix + std::to_string(k);
      std::string inner;
      if (k + 1 < count) {
        for (int c = 0; c < copies; ++c)
          inner += std::string(c ? ", " : "") + "{\"template\": \"" + prefix +
                   std::to_string(k + 1) + "\", \"name\": \"c" + std::to_string(c) + "\"}";
      }
      std::string node = "[" + inner + "]";
      for (int l = 0; l < levels; ++l) node = "[{\"name\": \"L\", \"children\": " + node + "}]";
      folder.Write("templates/" + name + ".node",
                   "{\"name\": \"" + name + "\", \"children\": " + node + "}");
    }
  }
  Scene* Load(const std::string& templateName, std::string& error) {
    scene = lib.BuildSceneFromText("S", "{\"nodes\": [{\"template\": \"" + templateName + "\"}]}",
                                   "S.scene", error);
    return scene.get();
  }
  static size_t CountNodes(const Node* n) {
    size_t count = 1;
    for (size_t i = 0; i < n->ChildCount(); ++i) count += CountNodes(n->Child(i));
    return count;
  }

  TempFolder folder;
  ContentLibrary lib;
  std::unique_ptr<Scene> scene;
};
}  // namespace

TEST(TemplateLimits, ALongChainIsRefusedNamingItsTemplates) {
  TemplateFolder t;
  t.Chain("T", 5000);
  std::string error;
  EXPECT_EQ(t.Load("T0", error), nullptr);
  EXPECT_NE(error.find("templates may nest at most 16 deep: T0 > T1 > T2"), std::string::npos)
      << error;
  EXPECT_NE(error.find("T15 > T16"), std::string::npos) << error;
  EXPECT_EQ(error.find("T17"), std::string::npos) << error;
  EXPECT_LT(error.size(), 4000u);
}

TEST(TemplateLimits, AChainLoadedFromItsEndIsRefusedToo) {
  // Loaded one by one from the last, each template holds only templates loaded before: the
  // nesting they carry is what is bounded.
  TemplateFolder t;
  t.Chain("T", 5000);
  std::string error;
  for (int k = 4999; k > 4999 - ContentLibrary::MAX_TEMPLATE_NESTING; --k)
    ASSERT_NE(t.lib.FindTemplate("T" + std::to_string(k), error), nullptr) << k << error;
  EXPECT_EQ(t.lib.FindTemplate("T4983", error), nullptr);
  EXPECT_NE(error.find("nest at most 16 deep: T4983 > T4984 > "), std::string::npos) << error;
  EXPECT_NE(error.find("T4998 > T4999"), std::string::npos) << error;
  for (int k = 4982; k >= 4900; --k)
    EXPECT_EQ(t.lib.FindTemplate(std::string("T").append(std::to_string(k)), error), nullptr) << k;
  // The longest chain allowed instances whole: one node per template.
  ASSERT_NE(t.Load("T4984", error), nullptr) << error;
  EXPECT_EQ(TemplateFolder::CountNodes(t.scene->Root(0)), 16u);
}

TEST(TemplateLimits, AFanOutIsRefusedBeforeItExhaustsMemory) {
  std::string error;
  {
    // Two copies of the next in each of 22 templates: refused for its nesting.
    TemplateFolder t;
    t.Chain("F", 22, 2);
    EXPECT_EQ(t.Load("F0", error), nullptr);
    EXPECT_NE(error.find("nest at most 16 deep"), std::string::npos) << error;
  }
  {
    // Four copies in each of 12 would make 4^12 / 3 nodes: refused for the count, before the
    // nodes are made.
    TemplateFolder t;
    t.Chain("Q", 12, 4);
    EXPECT_EQ(t.Load("Q0", error), nullptr);
    EXPECT_NE(error.find("may make at most 200000 nodes"), std::string::npos) << error;
    EXPECT_NE(error.find("templates/Q0.node"), std::string::npos) << error;
  }
  // A fan-out within the limits loads whole.
  TemplateFolder small;
  small.Chain("G", 10, 2);
  ASSERT_NE(small.Load("G0", error), nullptr) << error;
  EXPECT_EQ(TemplateFolder::CountNodes(small.scene->Root(0)), 1023u);
}

TEST(TemplateLimits, NodeDepthCountsTheLevelsInsideEachTemplate) {
  // Few templates, but each nests 100 plain nodes before holding the next.
  TemplateFolder t;
  t.Chain("D", 4, 1, 100);
  std::string error;
  EXPECT_EQ(t.Load("D0", error), nullptr);
  EXPECT_NE(error.find("nest at most 256 deep"), std::string::npos) << error;
  EXPECT_NE(error.find("templates/D1.node"), std::string::npos) << error;
  TemplateFolder ok;
  ok.Chain("E", 2, 1, 100);
  ASSERT_NE(ok.Load("E0", error), nullptr) << error;
  EXPECT_EQ(TemplateFolder::CountNodes(ok.scene->Root(0)), 202u);
}
