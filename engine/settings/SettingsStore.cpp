#include "engine/settings/SettingsStore.h"

#include <cmath>
#include <memory>

#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
std::unique_ptr<SettingsStore>& Instance() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}
}  // namespace

SettingsStore& SettingsStore::Get() {
  if (!Instance())
    Instance() = std::make_unique<SettingsStore>(Files::GameFolder() / "settings.json");
  return *Instance();
}

void SettingsStore::Reload() {
  Instance() = std::make_unique<SettingsStore>(Files::GameFolder() / "settings.json");
}

SettingsStore::SettingsStore(std::filesystem::path file) : _file(std::move(file)) {
  Load();
}

int SettingsStore::GetInt(std::string_view key, int def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(def);
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
}

void SettingsStore::Load() {
  _values.clear();
  std::error_code ec;
  if (!std::filesystem::exists(_file, ec)) return;
  auto text = Files::ReadText(_file);
  auto reject = [&](const std::string& why) {
    Log::Warning("Settings file ", _file.string(), " is damaged (", why, "); it is kept as ",
                 _file.string(), ".bad and the defaults are used");
    _values.clear();
    Files::MoveAside(_file);
  };
  if (!text) return reject("cannot be read");
  DataParseResult r = ParseDataText(*text);
  if (!r.ok) return reject(r.error);
  if (!r.value.IsObject()) return reject("not an object");
  for (const auto& [section, values] : r.value.Members()) {
    if (!values.IsObject()) return reject("section \"" + section + "\" is not an object");
    for (const auto& [key, v] : values.Members()) {
      if (section == "ints" && v.IsNumber() && v.AsNumber() == std::floor(v.AsNumber()) &&
          v.AsNumber() >= -2147483648.0 && v.AsNumber() <= 2147483647.0) {
        _values[key] = static_cast<int>(v.AsNumber());
      } else if (section == "floats" && v.IsNumber() && Mathf::FitsFloat(v.AsNumber())) {
        _values[key] = static_cast<float>(v.AsNumber());
      } else if (section == "strings" && v.IsString()) {
        _values[key] = v.AsString();
      } else {
        return reject("bad value for \"" + key + "\"");
      }
    }
  }
}

bool SettingsStore::Save() const {
  Data ints = Data::Object(), floats = Data::Object(), strings = Data::Object();
  for (const auto& [k, v] : _values) {
    if (const int* i = std::get_if<int>(&v))
      ints.Set(k, Data::Number(*i));
    else if (const float* f = std::get_if<float>(&v))
      floats.Set(k, Data::Number(std::isfinite(*f) ? *f : 0.0f));
    else
      strings.Set(k, Data::String(std::get<std::string>(v)));
  }
  Data root = Data::Object();
  root.Set("ints", std::move(ints));
  root.Set("floats", std::move(floats));
  root.Set("strings", std::move(strings));
  std::string error;
  if (!Files::WriteAtomic(_file, WriteDataText(root) + "\n", &error)) {
    Log::Error("Could not save the settings: ", error);
    return false;
  }
  return true;
}

}  // namespace engine
