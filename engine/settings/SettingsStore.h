#pragma once
// The settings store: player settings (volumes, language, screen, key bindings) as typed values
// by key, kept in <data>/Tollmere/Brannok/settings.json. Changes stay in memory until Save().
// A file that does not parse is logged, moved aside ("settings.json.bad.N", see
// Files::MoveAside) and read as empty. In a file that parses, every value of the right type is
// kept and each other one is logged and dropped; the file as it was is moved aside and the store
// written back without them. Ints are written in full, floats so that they read back exactly.
// Reading a key with the wrong type gives the default.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  // The process-wide store, loaded from the data folder on first use.
  static SettingsStore& Get();

  explicit SettingsStore(std::filesystem::path file);

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int v) { _values[std::string(key)] = v; }
  void SetFloat(std::string_view key, float v) { _values[std::string(key)] = v; }
  void SetString(std::string_view key, std::string_view v) {
    _values[std::string(key)] = std::string(v);
  }
  bool HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }
  void DeleteKey(std::string_view key);
  void DeleteAll() { _values.clear(); }

  // Writes the store (temporary file, flush, rename); false and a log line on failure.
  bool Save() const;
  // The file's text as Save() writes it.
  std::string ToText() const;
  // Re-reads the file; a missing file is an empty store.
  void Load();
  const std::filesystem::path& File() const { return _file; }
  // Points the process-wide store at the current data folder again (after --data-dir).
  static void Reload();

 private:
  using Value = std::variant<int, float, std::string>;
  std::filesystem::path _file;
  std::map<std::string, Value, std::less<>> _values;
};

}  // namespace engine
