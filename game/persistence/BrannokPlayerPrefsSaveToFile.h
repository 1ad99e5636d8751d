#pragma once
// The store kept in "save.grt" in the game's data folder. Initialize() loads the whole file;
// Save() rewrites it whole through a temporary file, so an interrupted save keeps the previous
// one. A file that fails its checksum or cannot be parsed is moved aside as "save.grt.bad.N" and
// the store starts empty ("Failed CRC, discarding prefs." / "Prefs file not loaded: ...").
// A failed save logs "Could not save prefs. " once, until a save works again; the values stay in
// memory. No error reaches the caller.

#include <filesystem>
#include <optional>
#include <string>

#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/persistence/SaveFileFormat.h"

namespace game {

class BrannokPlayerPrefsSaveToFile : public BrannokPlayerPrefs {
 public:
  static constexpr int32_t VERSION = SaveFileFormat::VERSION;
  static constexpr const char* FILE_NAME = "save.grt";
  // The save folder, set by Initialize(): the per-user data folder + "/Tollmere/Brannok".
  static std::string APPDATA_LOCATION;

  void Initialize() override;
  void Save() override;
  void Load();
  void Clear();

  bool HasKeyInt(const std::string& key) const override;
  bool HasKeyFloat(const std::string& key) const override;
  bool HasKeyString(const std::string& key) const override;

  void SetInt(const std::string& key, int32_t value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;

  std::string GetString(const std::string& key) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;
  int32_t GetInt(const std::string& key) const override;
  int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
  float GetFloat(const std::string& key) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;

  void DeleteString(const std::string& key) override;
  void DeleteInt(const std::string& key) override;
  void DeleteFloat(const std::string& key) override;

  const PrefsData& Data() const { return _data; }

  // "save.grt" in the current data folder (engine::Files::GameFolder()).
  static std::filesystem::path DefaultFile();
  // Reads a save file as the game would, logging nothing and moving nothing; no result when
  // the file does not exist.
  static std::optional<SaveFileFormat::ReadResult> Inspect(const std::filesystem::path& file);
  // The log text for a file that is discarded ("Failed CRC, ..." or "Prefs file not loaded: ").
  static std::string DiscardMessage(const SaveFileFormat::ReadResult& result);

 private:
  std::filesystem::path GetFileName() const;

  PrefsData _data;
  // The last save failed (its error was logged; further failures are not).
  bool _saveFailing = false;
};

}  // namespace game
