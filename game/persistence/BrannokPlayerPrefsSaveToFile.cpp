/*
 * Keeps the progress values in memory and moves them to and from one file as a whole. Initialize()
 * sets the folder and calls Load(), which has Inspect() read and judge the file, then either takes
 * its data or sets the file aside. After that the getters, setters and deletes touch only _data
 * until Save() writes all of it. The file's path depends on APPDATA_LOCATION, so Initialize() has
 * to come before Load() or Save().
 */
#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"

#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/persistence/ReadFile.h"

namespace game {
namespace fs = std::filesystem;

std::string BrannokPlayerPrefsSaveToFile::APPDATA_LOCATION;

namespace {

// Uses find() rather than operator[], so asking for a missing key does not add it to the map. V is
// taken from the default value, hence the explicit int32_t{0} and std::string() in the callers.
template <class Map, class V>
V Lookup(const Map& map, const std::string& key, const V& defaultValue) {
  auto it = map.find(key);
  return it == map.end() ? defaultValue : it->second;
}

}  // namespace

fs::path BrannokPlayerPrefsSaveToFile::DefaultFile() {
  return engine::Files::GameFolder() / FILE_NAME;
}

fs::path BrannokPlayerPrefsSaveToFile::GetFileName() const {
  return fs::path(APPDATA_LOCATION) / FILE_NAME;
}

void BrannokPlayerPrefsSaveToFile::Initialize() {
  APPDATA_LOCATION = engine::Files::GameFolder().string();
  std::error_code ec;
  // The error_code form does not throw on a file system error: the failure is logged and loading
  // still goes ahead.
  fs::create_directories(APPDATA_LOCATION, ec);
  if (ec) engine::Log::Warning("Could not create ", APPDATA_LOCATION, ": ", ec.message());
  _data = PrefsData();
  Load();
}

// Keeps "no save yet" (no result) apart from "a save that cannot be read" (NOT_LOADED with the
// reader's error text), because Load() passes over the first silently but warns about the second.
std::optional<SaveFileFormat::ReadResult> BrannokPlayerPrefsSaveToFile::Inspect(
    const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::string error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) {
    SaveFileFormat::ReadResult result;
    result.status = SaveFileFormat::Status::NOT_LOADED;
    result.error = error;
    return result;
  }
  return SaveFileFormat::Read(*bytes);
}

std::string BrannokPlayerPrefsSaveToFile::DiscardMessage(const SaveFileFormat::ReadResult& result) {
  switch (result.status) {
    case SaveFileFormat::Status::FAILED_CRC:
      return "Failed CRC, discarding prefs.";
    case SaveFileFormat::Status::NOT_LOADED:
      return "Prefs file not loaded: " + result.error;
    case SaveFileFormat::Status::OK:
      break;
  }
  return "";
}

void BrannokPlayerPrefsSaveToFile::Load() {
  // Emptied first, so a missing or rejected file leaves no values from an earlier load.
  Clear();
  const fs::path file = GetFileName();
  auto result = Inspect(file);
  if (!result) return;  // no save yet: an empty store, nothing to say
  if (result->status == SaveFileFormat::Status::OK) {
    _data = std::move(result->data);
    return;
  }
  engine::Log::Warning(DiscardMessage(*result));
  // Keep the rejected file for the player (and support): the next save must not destroy it.
  std::error_code ec;
  // Only a regular file is moved; a folder of that name stays where it is, with no second warning.
  if (fs::is_regular_file(file, ec) && !engine::Files::MoveAside(file)) {
    engine::Log::Warning("Could not move ", file.string(), " aside");
  }
}

// A failed write and a thrown std::exception both end at the shared failure code below, while
// success returns early. If three saves in a row fail, only the first is logged; once one
// succeeds, the next failure is logged again.
void BrannokPlayerPrefsSaveToFile::Save() {
  std::string error;
  try {
    const std::vector<uint8_t> bytes = SaveFileFormat::Write(_data);
    if (engine::Files::WriteAtomic(GetFileName(), bytes.data(), bytes.size(), &error)) {
      _saveFailing = false;
      return;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // A full disk or a read-only folder fails every save: the player is told once, and again
  // only after a save has worked in between.
  if (!_saveFailing) engine::Log::Error("Could not save prefs. ", error);
  _saveFailing = true;
}

// Affects memory only; the file keeps its contents until the next Save().
void BrannokPlayerPrefsSaveToFile::Clear() {
  _data = PrefsData();
}

bool BrannokPlayerPrefsSaveToFile::HasKeyInt(const std::string& key) const {
  return _data.ints.contains(key);
}
bool BrannokPlayerPrefsSaveToFile::HasKeyFloat(const std::string& key) const {
  return _data.floats.contains(key);
}
bool BrannokPlayerPrefsSaveToFile::HasKeyString(const std::string& key) const {
  return _data.strings.contains(key);
}

void BrannokPlayerPrefsSaveToFile::SetInt(const std::string& key, int32_t value) {
  _data.ints[key] = value;
}
void BrannokPlayerPrefsSaveToFile::SetFloat(const std::string& key, float value) {
  _data.floats[key] = value;
}
void BrannokPlayerPrefsSaveToFile::SetString(const std::string& key, const std::string& value) {
  _data.strings[key] = value;
}

// A missing key and a stored empty string look the same here; HasKeyString() tells them apart.
std::string BrannokPlayerPrefsSaveToFile::GetString(const std::string& key) const {
  return Lookup(_data.strings, key, std::string());
}
std::string BrannokPlayerPrefsSaveToFile::GetString(const std::string& key,
                                                    const std::string& defaultValue) const {
  return Lookup(_data.strings, key, defaultValue);
}
int32_t BrannokPlayerPrefsSaveToFile::GetInt(const std::string& key) const {
  return Lookup(_data.ints, key, int32_t{0});
}
int32_t BrannokPlayerPrefsSaveToFile::GetInt(const std::string& key, int32_t defaultValue) const {
  return Lookup(_data.ints, key, defaultValue);
}
float BrannokPlayerPrefsSaveToFile::GetFloat(const std::string& key) const {
  return Lookup(_data.floats, key, 0.0f);
}
float BrannokPlayerPrefsSaveToFile::GetFloat(const std::string& key, float defaultValue) const {
  return Lookup(_data.floats, key, defaultValue);
}

// Deleting a key that is not there does nothing.
void BrannokPlayerPrefsSaveToFile::DeleteString(const std::string& key) {
  _data.strings.erase(key);
}
void BrannokPlayerPrefsSaveToFile::DeleteInt(const std::string& key) {
  _data.ints.erase(key);
}
void BrannokPlayerPrefsSaveToFile::DeleteFloat(const std::string& key) {
  _data.floats.erase(key);
}

}  // namespace game
