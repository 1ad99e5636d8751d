// Mesh files read straight from their text against the data parser's reading of them: every
// content mesh, and plain and broken variants, give the same mesh bit for bit or the same error.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Runs each text through two readers and compares the results, once over the content folder and
// once over a table of small hand-written texts. Arrays are compared as bytes because float
// equality would take 0 and -0 as the same and would never match a NaN with itself. Both tests
// also call the direct reader on its own, since agreement alone does not tell whether it took the
// text.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // The empty case is settled before memcmp, as data() of an empty vector may be null and memcmp
  // must not be given null even for zero bytes.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Parse (the direct reader where it applies) and ParseData agree on `text`.
void ExpectSameMesh(const std::string& text, const std::string& what) {
  std::string fastError, dataError;
  std::shared_ptr<Mesh> fast = Mesh::Parse(text, fastError);
  std::shared_ptr<Mesh> data = Mesh::ParseData(text, dataError);
  // Either both readers give a mesh or neither does, so the single null check below covers both
  // pointers. A failed ASSERT leaves only this helper, and the caller's loop goes on to its next
  // text.
  ASSERT_EQ(fast == nullptr, data == nullptr) << what << ": " << fastError << " / " << dataError;
  if (!data) {
    EXPECT_EQ(fastError, dataError) << what;
    return;
  }
  EXPECT_TRUE(SameBits(fast->Vertices(), data->Vertices())) << what;
  EXPECT_TRUE(SameBits(fast->Normals(), data->Normals())) << what;
  EXPECT_TRUE(SameBits(fast->Uv(), data->Uv())) << what;
  EXPECT_TRUE(SameBits(fast->Colors(), data->Colors())) << what;
  EXPECT_TRUE(SameBits(fast->Triangles(), data->Triangles())) << what;
  const BoundingBox a = fast->GetBounds(), b = data->GetBounds();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what;
}

TEST(MeshTextTest, ContentMeshesAreReadDirectlyIntoTheSameMesh) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BRANNOK_CONTENT_DIR) + "/meshes")) {
    // Binary mode keeps line endings as they are in the file, so both readers see its exact bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    Mesh::MeshArrays arrays;
    // Every entry directly in the folder has to be a mesh the direct reader accepts; a file it
    // declines fails here even if both parses agree.
    EXPECT_TRUE(Mesh::ReadMeshArrays(text, arrays)) << entry.path();
    EXPECT_GT(arrays.vertices.size(), 0u) << entry.path();
    ExpectSameMesh(text, entry.path().string());
    ++files;
  }
  // Without this an empty folder would pass with nothing compared.
  EXPECT_GE(files, 1);
}

TEST(MeshTextTest, VariantsGiveTheDataParsersMeshOrError) {
  struct Case {
    const char* text;
    bool direct;  // the direct reader takes it
  } cases[] = {
      {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,2]})", true},
      {"// a comment\n{ /* block */ \"vertices\" : [ [0, 0, 0] , [1,0,0],[0,0,1], ] ,\r\n"
       "\t\"triangles\": [2, 1, 0,], \"uv\": [[0,0],[1,0],[0,1]], }  // end",
       true},
      {R"({"vertices":[[0,0,0],[1e0,-0,0],[0,0,1.5E-1]],"normals":[[0,1,0],[0,1,0],[0,1,0]],
          "colors":[[1,0,0,1],[0,1,0,1],[0,0,1,0.5]],"triangles":[0,2,1]})",
       true},
      {R"({})", true},
      {R"({"vertices":[]})", true},
      {R"({"vertices":[[0.1,0.2,0.30000000000000004],[1,2,3],[4,5,6]],"triangles":[0,1,2]})", true},
      // Broken or unusual: the data parser reads or reports them.
      {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,3]})", false},
      {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1]})", false},
      {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,1.5]})", false},
      {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,-1]})", false},
      {R"({"vertices":[[0,0,0],[1,0],[0,0,1]]})", false},
      {R"({"vertices":[[0,0,0,0]]})", false},
      {R"({"vertices":[[0,0,"x"]]})", false},
      {R"({"vertices":[[0,0,0]],"uv":[[0,0],[1,1]]})", false},
      {R"({"vertices":[[0,0,0]],"vertices":[[0,0,0]]})", false},
      {R"({"vertices":[[0,0,0]],"extra":1})", false},
      {R"({"vert\u0069ces":[[0,0,0]]})", false},
      {R"({"vertices":[[0,0,1e999]]})", false},
      {R"({"vertices":[[0,0,1-2]]})", false},
      {R"({"vertices":[[0,0,0]]} x)", false},
      {R"({"vertices":[[0,0,0],,]})", false},
      {"{\"vertices\":[[0,0,0]]} /* open", false},
      {R"([1,2,3])", false},
      {"", false},
  };
  for (const Case& c : cases) {
    Mesh::MeshArrays arrays;
    // The flag is matched both ways: taking a text marked false fails just as declining one marked
    // true does. For example, index 3 with three vertices must be declined, since the last valid
    // index is 2.
    EXPECT_EQ(Mesh::ReadMeshArrays(c.text, arrays), c.direct) << c.text;
    // Declined texts are compared too, whether they end in a mesh or an error; the text doubles as
    // the label in failure messages.
    ExpectSameMesh(c.text, c.text);
  }
}

}  // namespace
}  // namespace engine
