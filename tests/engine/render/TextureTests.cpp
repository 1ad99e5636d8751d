/*
 * Checks that textures sample, store, load and refuse pixels as expected. Colours pass through
 * four 8-bit channels per pixel, so expected values are multiples of 1/255 wherever a stored
 * colour is not exactly 0 or 1. The file tests write bytes into a folder of their own and load
 * them back, and a failed load must give null and one log line. Each LogCapture has to be alive
 * before the call whose message it checks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// A 2 x 1 PNG: opaque red, then blue at alpha 128.
const std::vector<uint8_t> TWO_PIXEL_PNG = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One 8-bit step is about 0.0039, far above this tolerance, so a channel that is off by a single
// step fails.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
  EXPECT_NEAR(c.r, r, 1e-6f);
  EXPECT_NEAR(c.g, g, 1e-6f);
  EXPECT_NEAR(c.b, b, 1e-6f);
  EXPECT_NEAR(c.a, a, 1e-6f);
}

// 2 x 2: black, red / green, white.
Texture Checker(Texture::WrapMode wrap) {
  Texture t(2, 2, "checker");
  // Pixels go in row by row from y = 0, so index y * 2 + x puts green, at index 2, in column 0 of
  // the second row.
  t.SetPixels(std::vector<Color>{Color(0, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1),
                                 Color(1, 1, 1, 1)});
  t.SetWrap(wrap);
  return t;
}

TEST(TextureTest, BilinearSamplesTexelCentresExactlyAndBlendsBetween) {
  struct Case {
    Texture::WrapMode wrap;
    float u, v;
    Color expected;
  };
  // Texel centres lie at half steps, so u falls at u * 2 - 0.5 in texels: 0.25 gives 0, 0.75 gives
  // 1, and 0.375 gives 0.25, a quarter of the way to red. With REPEAT, u = 0 gives -0.5, halfway
  // between texel 0 and the last texel of the row, hence half red. The corners are all 0 or 1, so
  // 8-bit storage loses nothing and the blends can be compared closely.
  const Case cases[] = {
      {Texture::WrapMode::CLAMP, 0.25f, 0.25f, Color(0, 0, 0, 1)},          // texel (0, 0) centre
      {Texture::WrapMode::CLAMP, 0.75f, 0.25f, Color(1, 0, 0, 1)},          // texel (1, 0) centre
      {Texture::WrapMode::CLAMP, 0.25f, 0.75f, Color(0, 1, 0, 1)},          // texel (0, 1) centre
      {Texture::WrapMode::CLAMP, 0.5f, 0.25f, Color(0.5f, 0, 0, 1)},        // between the top two
      {Texture::WrapMode::CLAMP, 0.5f, 0.5f, Color(0.5f, 0.5f, 0.25f, 1)},  // all four
      {Texture::WrapMode::CLAMP, 0.375f, 0.25f, Color(0.25f, 0, 0, 1)},     // a quarter across
      {Texture::WrapMode::CLAMP, 0.0f, 0.25f, Color(0, 0, 0, 1)},           // edge held by clamping
      {Texture::WrapMode::REPEAT, 0.0f, 0.25f, Color(0.5f, 0, 0, 1)},       // edge blends around
      {Texture::WrapMode::REPEAT, 1.25f, 0.25f, Color(0, 0, 0, 1)},         // wraps to texel (0, 0)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    Texture t = Checker(c.wrap);
    ExpectColor(t.GetPixelBilinear(c.u, c.v), c.expected.r, c.expected.g, c.expected.b,
                c.expected.a);
  }
}

TEST(TextureTest, PixelsRoundTripAndApplyBumpsTheVersion) {
  Texture t(3, 2, "t");
  // A new texture starts as clear black, alpha included.
  ExpectColor(t.GetPixel(2, 1), 0, 0, 0, 0);
  t.SetPixel(2, 1, Color(1, 0.5f, 0, 1));
  t.SetPixel(3, 1, Color(1, 1, 1, 1));  // outside: ignored
  // The byte index is (y * width + x) * 4 + channel, here 21, the green of the last pixel. 0.5 *
  // 255 is 127.5 and is stored rounded up as 128, so it reads back as 128 / 255 and not as 0.5.
  EXPECT_EQ(t.Data()[(1 * 3 + 2) * 4 + 1], 128);
  ExpectColor(t.GetPixel(2, 1), 1, 128 / 255.0f, 0, 1);
  EXPECT_EQ(t.Data()[(1 * 3 + 0) * 4 + 3], 0);  // the ignored write did not spill into row 1

  // Only growth is checked, so callers may compare versions but should not count on the size of
  // the step.
  uint64_t before = t.Version();
  t.Apply();
  EXPECT_GT(t.Version(), before);
  // Two textures of the same size and content still have different ids.
  EXPECT_NE(Texture(1, 1).Id(), Texture(1, 1).Id());

  LogCapture log;
  // A 3 x 2 texture needs six colours. With five the whole call is refused, so not even the first
  // five pixels change.
  t.SetPixels(std::vector<Color>(5, Color::White()));  // wrong count: pixels kept
  EXPECT_TRUE(log.Contains("SetPixels"));
  ExpectColor(t.GetPixel(2, 1), 1, 128 / 255.0f, 0, 1);
}

TEST(TextureTest, BadSizesAreClampedAndEmptyTexturesSampleClear) {
  // The capture comes first because the message about clamping is logged by the constructor.
  LogCapture log;
  Texture t(-4, 3);
  EXPECT_EQ(t.Width(), 0);
  EXPECT_TRUE(t.Data().empty());
  // With a width of 0 there are no texels to blend or index, so both ways of reading must answer
  // clear black without touching the empty data.
  ExpectColor(t.GetPixelBilinear(0.5f, 0.5f), 0, 0, 0, 0);
  ExpectColor(t.GetPixel(0, 0), 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains("clamped"));
}

class TextureFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that happen at the same time out of each
    // other's folders, since TearDown deletes the whole folder.
    _folder = std::filesystem::temp_directory_path() /
              ("brannok_texture_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(_folder);
  }
  void TearDown() override { std::filesystem::remove_all(_folder); }
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto path = _folder / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned. An empty vector still creates a file, of zero
    // length.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path _folder;
};

TEST_F(TextureFileTest, LoadsPngAsRgbaNamedAfterTheFile) {
  auto t = Texture::Load(Write("Credits.png", TWO_PIXEL_PNG));
  ASSERT_NE(t, nullptr);
  // The name is the file name without folder or extension.
  EXPECT_EQ(t->Name(), "Credits");
  EXPECT_EQ(t->Width(), 2);
  EXPECT_EQ(t->Height(), 1);
  ExpectColor(t->GetPixel(0, 0), 1, 0, 0, 1);
  // Blue stays at 1 although alpha is about half: colours are not multiplied by alpha on loading.
  ExpectColor(t->GetPixel(1, 0), 0, 0, 1, 128 / 255.0f);
}

TEST_F(TextureFileTest, MissingOrBrokenFilesGiveNullAndALogLine) {
  // A PNG opens with an 8-byte signature and a 25-byte header chunk, so 40 bytes keep a readable
  // size but end before any pixel data.
  std::vector<uint8_t> cut(TWO_PIXEL_PNG.begin(), TWO_PIXEL_PNG.begin() + 40);
  std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  std::vector<uint8_t> huge = TWO_PIXEL_PNG;  // header claims 20000 x 10 pixels
  // PNG stores the width as four bytes, highest first, at offsets 16 to 19: 0x4e20 is 20000. Byte
  // 23 is the lowest byte of the height.
  huge[18] = 0x4e;
  huge[19] = 0x20;
  huge[23] = 10;
  const std::filesystem::path paths[] = {_folder / "missing.png", Write("cut.png", cut),
                                         Write("garbage.png", garbage), Write("empty.png", {}),
                                         Write("huge.png", huge)};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.string());
    // A fresh capture for each path keeps the count at exactly one, with no lines left from the
    // path before.
    LogCapture log;
    EXPECT_EQ(Texture::Load(path), nullptr);
    EXPECT_EQ(log.Count("Texture not loaded: " + path.string()), 1);
  }
  LogCapture log;
  // The loop above checks only the general line with the path. Decoding the bytes directly checks
  // that the reason names the size.
  EXPECT_EQ(Texture::Decode(huge, "huge"), nullptr);
  EXPECT_TRUE(log.Contains("20000x10 not supported"));
}

}  // namespace
}  // namespace engine
