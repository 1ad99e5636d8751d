#pragma once
// The game's process-wide typed key-value store for progress: integers, floats and strings in
// three separate key spaces. Values change in memory only until Save(). Reach it through Get();
// it is created (and loaded from "save.grt") on first use and lives until the process ends.

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class BrannokPlayerPrefs {
 public:
  virtual ~BrannokPlayerPrefs() = default;

  virtual void Initialize() {}
  virtual void Save() = 0;

  virtual bool HasKeyInt(const std::string& key) const = 0;
  virtual bool HasKeyFloat(const std::string& key) const = 0;
  virtual bool HasKeyString(const std::string& key) const = 0;

  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;

  virtual std::string GetString(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual int32_t GetInt(const std::string& key) const = 0;
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue) const = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;

  virtual void DeleteString(const std::string& key) = 0;
  virtual void DeleteInt(const std::string& key) = 0;
  virtual void DeleteFloat(const std::string& key) = 0;

  // The store; the first call creates a BrannokPlayerPrefsSaveToFile and initializes it.
  static BrannokPlayerPrefs& Get();
  // Replaces the process-wide store (for tests). nullptr makes the next Get() create a fresh
  // file-backed store, which reads the save file again.
  static void SetInstance(std::unique_ptr<BrannokPlayerPrefs> store);

 private:
  static std::unique_ptr<BrannokPlayerPrefs> _instance;
};

}  // namespace game
