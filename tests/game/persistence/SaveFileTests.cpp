// The save file: its bytes, round trips through the store, and what a damaged file does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"
#include "game/persistence/Crc32.h"
#include "game/persistence/SaveFileFormat.h"
#include "tests/game/persistence/SaveFolder.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Appends the checksum, as the game writes it.
Bytes Sealed(Bytes body) {
  // The sum covers all bytes before it and is stored low byte first, so 0x84FAAAD5 ends a file as
  // D5 AA FA 84.
  const uint32_t sum = SaveFileFormat::Checksum(body);
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return body;
}

// Version, section counts and integer values are all stored this way, low byte first: 0x7FFFFFFF
// becomes FF FF FF 7F.
void PutI32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Writes the length as a single byte, which is valid up to 127; from 128 on the format needs a
// second length byte. String values have the same form, so this writes them too.
void PutKey(Bytes& b, std::string_view key) {
  b.push_back(static_cast<uint8_t>(key.size()));
  b.insert(b.end(), key.begin(), key.end());
}

// 0xCBF43926 is the published check value of CRC-32 for these nine digits, so a wrong polynomial,
// start value or final inversion shows up here, apart from the save file's own arithmetic.
TEST(SaveChecksumTest, StartsFromTheStandardCrc32) {
  EXPECT_EQ(Crc32(Text("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Bytes{}), 0u);
  // The empty input leaves only the addend.
  EXPECT_EQ(SaveFileFormat::Checksum(Bytes{}), SaveFileFormat::CHECKSUM_ADDEND);
}

// In C++ converting a float that does not fit the integer type is undefined, so the result is
// pinned for each kind of input: fractions are cut off, negatives and NaN give 0, and 2^32 or more
// gives the largest value.
TEST(SaveChecksumTest, FloatToIntegerSaturatesInsteadOfOverflowing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in;
    uint32_t out;
  } cases[] = {
      {-1.0f, 0u},
      {-0.75f, 0u},
      {nan, 0u},
      {-inf, 0u},
      {0.0f, 0u},
      {1.9f, 1u},
      {4294967040.0f, 4294967040u},  // the largest float below 2^32
      {4294967296.0f, 0xFFFFFFFFu},
      {1e30f, 0xFFFFFFFFu},
      {inf, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveFileFormat::SaturatingToUint32(c.in), c.out) << c.in;
  }
}

class SaveFileTest : public SaveFolder {
 protected:
  // The cast is unchecked and relies on the process-wide store being the file-backed one. The
  // fixture drops that store before each test, so the first call here creates it and loads the
  // file; a test that prepares a file for it must do so before that call.
  BrannokPlayerPrefsSaveToFile& Store() {
    return static_cast<BrannokPlayerPrefsSaveToFile&>(BrannokPlayerPrefs::Get());
  }
  // A second store reading what the first one wrote.
  std::unique_ptr<BrannokPlayerPrefsSaveToFile> Reopen() {
    // The new store shares no values with Store(), so whatever it returns came from the disk.
    // Loading a damaged file has side effects: it logs the reason and moves the file aside.
    auto store = std::make_unique<BrannokPlayerPrefsSaveToFile>();
    store->Initialize();
    return store;
  }
};

TEST_F(SaveFileTest, EmptyStoreIsTwentyBytes) {
  Store().Save();
  const Bytes file = ReadAll(SaveFile());
  // Version 1, then a zero count each for integers, floats and strings, four bytes apiece; with
  // the checksum that makes 20.
  const Bytes body = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(file.size(), 20u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), body);
  // The trailer is pinned: changing the multiplier or the addend would orphan every save.
  EXPECT_EQ(Crc32(body), 0x42D3DAC4u);
  EXPECT_EQ(Bytes(file.begin() + 16, file.end()), (Bytes{0xD5, 0xAA, 0xFA, 0x84}));
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(SaveFile().parent_path()))
    EXPECT_EQ(e.path(), SaveFile());
}

TEST_F(SaveFileTest, ValuesSurviveSaveAndLoad) {
  // Lengths are stored seven bits to a byte, and 128 is the first that needs two bytes.
  const std::string longKey(128, 'k');
  Store().SetFloat("f", 0.1f);
  Store().SetFloat("max", std::numeric_limits<float>::max());
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  Store().SetInt("n", -2147483647 - 1);
  Store().SetInt(longKey, 7);
  Store().SetString("currentlevel", "03_Water");
  Store().SetFloat("currentlevel", 2.5f);  // the three maps are separate key spaces
  Store().Save();

  const Bytes file = ReadAll(SaveFile());
  // The int section starts at byte 8 in key order: "kkk..." (128 = 0x80 0x01), then "n".
  ASSERT_GT(file.size(), 10u);
  EXPECT_EQ(file[8], 0x80);
  EXPECT_EQ(file[9], 0x01);
  EXPECT_EQ(file[10], 'k');

  auto again = Reopen();
  EXPECT_EQ(std::bit_cast<uint32_t>(again->GetFloat("f")), std::bit_cast<uint32_t>(0.1f));
  EXPECT_EQ(again->GetFloat("max"), std::numeric_limits<float>::max());
  EXPECT_EQ(again->GetInt("n"), -2147483647 - 1);
  EXPECT_EQ(again->GetInt(longKey), 7);
  EXPECT_EQ(again->GetString("currentlevel"), "03_Water");
  EXPECT_EQ(again->GetFloat("currentlevel"), 2.5f);
  // Comparing the whole maps also catches an entry that was added or renamed, which the lookups
  // above would miss.
  EXPECT_EQ(again->Data(), Store().Data());
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
}

TEST_F(SaveFileTest, GettersFallBackPerKeySpace) {
  Store().SetFloat("only_float", 3.0f);
  EXPECT_EQ(Store().GetInt("only_float"), 0);
  EXPECT_EQ(Store().GetInt("only_float", 42), 42);
  EXPECT_FALSE(Store().HasKeyInt("only_float"));
  EXPECT_TRUE(Store().HasKeyFloat("only_float"));
  EXPECT_EQ(Store().GetString("missing", "01_Forest"), "01_Forest");
  Store().DeleteFloat("only_float");
  EXPECT_FALSE(Store().HasKeyFloat("only_float"));
}

TEST_F(SaveFileTest, NonAsciiBecomesOneQuestionMarkPerCharacter) {
  // "naïve" (ï is 2 bytes), "Grüße" and a badger emoji (4 bytes) and a stray byte 0xFF.
  Store().SetString("na\xC3\xAFve",
                    "Gr\xC3\xBC\xC3\x9F"
                    "e \xF0\x9F\xA6\xA1 \xFF");
  Store().Save();
  auto again = Reopen();
  EXPECT_EQ(again->GetString("na?ve"), "Gr??e ? ?");

  // Bytes of 0x80 and above in a file read back as '?', one per byte.
  Bytes body;
  // A file made by hand, because Save would already have replaced these bytes: version 1, no
  // integers, no floats, one string.
  PutI32(body, 1);
  PutI32(body, 0);
  PutI32(body, 0);
  PutI32(body, 1);
  PutKey(body, "k");
  PutKey(body, "\xC3\xA9!");
  WriteAll(SaveFile(), Sealed(body));
  // The expected text is two question marks and an exclamation mark. It is split in two because
  // those three characters in a row are a trigraph for | in older C++.
  EXPECT_EQ(Reopen()->GetString("k"),
            "?"
            "?!");
}

TEST_F(SaveFileTest, KeysThatBecomeEqualInAsciiDoNotSpoilTheFile) {
  Store().SetInt("\xC3\xA9", 1);  // é
  Store().SetInt("\xC3\xBC", 2);  // ü: both are written as "?"
  Store().SetInt("plain", 3);
  Store().Save();
  auto again = Reopen();
  EXPECT_FALSE(_log.Contains("Failed CRC")) << _log.All();
  EXPECT_FALSE(_log.Contains("Prefs file not loaded")) << _log.All();
  EXPECT_EQ(again->GetInt("plain"), 3);
  EXPECT_TRUE(again->HasKeyInt("?"));
  // A file with the same key twice is rejected on load, so the two colliding keys must be written
  // as one entry. Which of the values 1 and 2 survives is left open.
  EXPECT_EQ(again->Data().ints.size(), 2u);
}

TEST_F(SaveFileTest, FailedSaveIsLoggedAndKeepsTheValues) {
  // Setting a value first makes the store load while no folder is in the way, so the failure under
  // test is that of the save.
  Store().SetInt("child_0", 1);
  std::filesystem::create_directories(SaveFile());  // a folder where the file should go
  Store().Save();
  EXPECT_TRUE(_log.Contains("Could not save prefs. ")) << _log.All();
  EXPECT_EQ(Store().GetInt("child_0"), 1);
}

// A saved store with one of each kind, to damage.
Bytes GoodFile() {
  // The cases below depend on this layout: version in bytes 0 to 3, integer count in 4 to 7, key
  // length 7 in byte 8, and "child_0" in 9 to 15.
  PrefsData d;
  d.ints["child_0"] = 1;
  d.floats["childsize_0"] = 0.5f;
  d.strings["currentlevel"] = "02_Fire_01";
  return SaveFileFormat::Write(d);
}

// The make member is a plain function pointer, so the lambdas must capture nothing. The message is
// compared as a prefix, which lets a case leave the end of the text open.
struct Damage {
  const char* name;
  Bytes (*make)();
  const char* message;
};

// A wrong checksum is reported ahead of bad contents, so a case aimed at a message about the
// contents must seal its bytes anew.
const Damage DAMAGES[] = {
    {"flipped byte",
     [] {
       Bytes b = GoodFile();
       // This turns the l of "child_0" into an m. The file stays well formed, so nothing but the
       // checksum can tell.
       b[12] ^= 0x01;
       return b;
     },
     "Failed CRC, discarding prefs."},
    {"flipped checksum byte",
     [] {
       Bytes b = GoodFile();
       b.back() ^= 0x80;
       return b;
     },
     "Failed CRC, discarding prefs."},
    {"appended byte",
     [] {
       Bytes b = GoodFile();
       b.push_back(0);
       return b;
     },
     "Failed CRC, discarding prefs."},
    {"bytes between sections and checksum",
     [] {
       Bytes b = GoodFile();
       // The checksum is replaced by one that matches the longer body, so the fault is the extra
       // byte after the last section, reported with the same message.
       b.resize(b.size() - 4);
       b.push_back(0);
       return Sealed(b);
     },
     "Failed CRC, discarding prefs."},
    {"truncated to 3 bytes",
     [] {
       Bytes b = GoodFile();
       b.resize(3);
       return b;
     },
     "Prefs file not loaded: file too short (3 bytes)"},
    {"truncated to 7 bytes",
     [] {
       Bytes b = GoodFile();
       // Eight bytes are the least a file can have, four for the version and four for the
       // checksum.
       b.resize(7);
       return b;
     },
     "Prefs file not loaded: file too short (7 bytes)"},
    {"truncated with a valid checksum",
     [] {
       Bytes b = GoodFile();
       // The cut falls inside "child_0": 14 bytes less the 9 before the key leave 5 of its 7. The
       // new checksum does not count as bytes left.
       b.resize(14);
       return Sealed(b);
     },
     "Prefs file not loaded: string of 7 bytes with only 5 left"},
    {"forged count",
     [] {
       Bytes b;
       PutI32(b, 1);
       // The count promises 2147483647 integers and the file holds one, so reading must stop at
       // the second. Reserving memory by this count would ask for gigabytes.
       PutI32(b, 0x7FFFFFFF);
       PutKey(b, "a");
       PutI32(b, 5);
       return Sealed(b);
     },
     "Prefs file not loaded: file ends inside "},
    {"duplicate key",
     [] {
       Bytes b;
       PutI32(b, 1);
       PutI32(b, 2);
       PutKey(b, "a");
       PutI32(b, 1);
       PutKey(b, "a");
       PutI32(b, 2);
       PutI32(b, 0);
       PutI32(b, 0);
       return Sealed(b);
     },
     "Prefs file not loaded: duplicate integer key \"a\""},
    {"six length bytes",
     [] {
       Bytes b;
       PutI32(b, 1);
       PutI32(b, 0);
       PutI32(b, 0);
       PutI32(b, 1);
       // Each 0x80 carries seven zero bits and says that another byte follows. Five bytes give 35
       // bits, enough for any 32-bit length, so a longer run is refused even though its value is
       // 0.
       for (int i = 0; i < 6; ++i) b.push_back(0x80);
       b.push_back(0);
       return Sealed(b);
     },
     "Prefs file not loaded: string length longer than 5 bytes"},
    {"string longer than the file",
     [] {
       Bytes b;
       PutI32(b, 1);
       PutI32(b, 0);
       PutI32(b, 0);
       PutI32(b, 1);
       b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x07});  // 2^31 - 1 bytes
       return Sealed(b);
     },
     "Prefs file not loaded: string of 2147483647 bytes with only 0 left"},
    {"length past 32 bits",
     [] {
       Bytes b;
       PutI32(b, 1);
       PutI32(b, 1);
       // The fifth byte supplies bits 28 and up, so 0x10 sets bit 32, one past the range.
       b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x10});
       return Sealed(b);
     },
     "Prefs file not loaded: string length out of range"},
};

TEST_F(SaveFileTest, DamagedFileIsDiscardedLoggedAndKept) {
  int rejected = 0;
  Bytes previous;
  for (const Damage& damage : DAMAGES) {
    SCOPED_TRACE(damage.name);
    const Bytes bad = damage.make();
    WriteAll(SaveFile(), bad);
    // The previous round left its message here, and the check below wants exactly one entry.
    _log.Clear();

    auto store = Reopen();
    EXPECT_TRUE(store->Data().Empty());
    ASSERT_EQ(_log.Entries().size(), 1u) << _log.All();
    EXPECT_THAT(_log.Entries()[0].text, ::testing::StartsWith(damage.message));
    // The rejected file is kept aside and survives the next save.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    store->SetInt("child_0", 0);
    store->Save();
    // Each rejected file gets a name of its own: the one before is still there.
    EXPECT_EQ(ReadAll(BadFile(++rejected)), bad);
    if (rejected > 1) {
      EXPECT_EQ(ReadAll(BadFile(rejected - 1)), previous);
    }
    previous = bad;
    // The three outcomes differ: 0 comes from the file just saved, 1 would be the value in
    // GoodFile, and -1 would mean that nothing was loaded.
    EXPECT_EQ(Reopen()->GetInt("child_0", -1), 0);
  }
}

TEST_F(SaveFileTest, MissingFileGivesAnEmptyStoreSilently) {
  EXPECT_TRUE(Store().Data().Empty());
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
  EXPECT_TRUE(std::filesystem::is_directory(engine::Files::GameFolder()));
  EXPECT_EQ(BrannokPlayerPrefsSaveToFile::APPDATA_LOCATION, engine::Files::GameFolder().string());
}

TEST_F(SaveFileTest, FolderInPlaceOfTheFileIsNotLoadedAndNotThrown) {
  std::filesystem::create_directories(SaveFile());
  EXPECT_TRUE(Store().Data().Empty());
  EXPECT_THAT(_log.All(), ::testing::StartsWith("Prefs file not loaded: not a regular file"));
  // Unlike a damaged file, the folder is not moved aside.
  EXPECT_TRUE(std::filesystem::is_directory(SaveFile()));
}

TEST_F(SaveFileTest, VersionBelowOneHasNoSections) {
  Bytes b;
  // The file is just a version of 0 and its checksum, without the three counts. It loads as an
  // empty store, with no message, and stays in place.
  PutI32(b, 0);
  WriteAll(SaveFile(), Sealed(b));
  EXPECT_TRUE(Reopen()->Data().Empty());
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

}  // namespace
}  // namespace game
