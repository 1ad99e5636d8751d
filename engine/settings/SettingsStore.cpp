/*
 * Holds settings in one map from key to a typed value, loaded from a file with one section per
 * type and written back in the same shape. Get builds the shared store on first use, and the
 * constructor loads it at once, so no caller sees an unloaded store. Loading sorts each entry by
 * section and type. A damaged file gives an empty store, while single wrong values are left out
 * and the rest rewritten. Changes made after loading reach the disk only through Save, which
 * writes what ToText builds.
 */
#include "engine/settings/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {
// A function-local static is built when first called, so Get works even from another file's static
// initialisation.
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
  // Destroys the old store, so a reference taken from Get earlier must not be used after this
  // call, and changes that were not saved are lost.
  Instance() = std::make_unique<SettingsStore>(Files::GameFolder() / "settings.json");
}

SettingsStore::SettingsStore(std::filesystem::path file) : _file(std::move(file)) {
  Load();
}

int SettingsStore::GetInt(std::string_view key, int def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  // get_if gives null when the value has another type. Nothing is converted: an int stored under
  // the key makes GetFloat return its default.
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

namespace {
// Moves the file aside and says where it went.
std::string KeepAside(const std::filesystem::path& file) {
  std::filesystem::path kept;
  if (Files::MoveAside(file, &kept)) return "it is kept as " + kept.string();
  return "it could not be moved aside";
}

bool IsSection(const std::string& s) {
  return s == "ints" || s == "floats" || s == "strings";
}
}  // namespace

void SettingsStore::Load() {
  // Clearing first makes a repeated Load replace the values in memory instead of merging with
  // them, and leaves the store empty on each early return below.
  _values.clear();
  std::error_code ec;
  // With the error code given, exists returns false instead of throwing when the path cannot be
  // examined, which then reads as a missing file.
  if (!std::filesystem::exists(_file, ec)) return;
  auto text = Files::ReadText(_file);
  auto reject = [&](const std::string& why) {
    // KeepAside runs while the message's arguments are built, so the file is moved by this very
    // call and the log can name its new place.
    Log::Warning("Settings file ", _file.string(), " is damaged (", why, "); ", KeepAside(_file),
                 " and the defaults are used");
    _values.clear();
  };
  if (!text) return reject("cannot be read");
  DataParseResult r = ParseDataText(*text);
  if (!r.ok) return reject(r.error);
  if (!r.value.IsObject()) return reject("not an object");
  // A file that parses keeps every value that is right; each one that is not is named.
  int dropped = 0;
  auto drop = [&](const std::string& what) {
    Log::Warning("Settings file ", _file.string(), ": ", what, " is dropped");
    ++dropped;
  };
  for (const auto& [section, values] : r.value.Members()) {
    if (!IsSection(section)) {
      drop("unknown section \"" + Utf8Excerpt(section) + "\"");
      continue;
    }
    if (!values.IsObject()) {
      drop("section \"" + section + "\" (not an object)");
      continue;
    }
    for (const auto& [key, v] : values.Members()) {
      // Equality with its floor lets 3.0 through and drops 3.5. The range test must come before
      // the cast, because converting a double outside int's range is undefined: 2147483647 is
      // kept, 2147483648 is dropped.
      if (section == "ints" && v.IsNumber() && v.AsNumber() == std::floor(v.AsNumber()) &&
          v.AsNumber() >= -2147483648.0 && v.AsNumber() <= 2147483647.0) {
        // All sections share one map, so a key found in two of them ends up with the value and
        // type read last.
        _values[key] = static_cast<int>(v.AsNumber());
      } else if (section == "floats" && v.IsNumber() && Mathf::FitsFloat(v.AsNumber())) {
        _values[key] = static_cast<float>(v.AsNumber());
      } else if (section == "strings" && v.IsString()) {
        _values[key] = v.AsString();
      } else {
        drop("\"" + Utf8Excerpt(key) + "\" in \"" + section + "\" (not " +
             (section == "ints"     ? "a whole number a 32-bit int holds"
              : section == "floats" ? "a number a float holds"
                                    : "a string") +
             ")");
      }
    }
  }
  if (dropped == 0) return;
  // The player's file as it was stays beside the store; the store is written back without what
  // it could not read, so the next start reads it clean.
  Log::Warning("Settings file ", _file.string(), ": ", dropped, " value(s) dropped; ",
               KeepAside(_file));
  // Save writes to the path that KeepAside has just vacated. In the reverse order the fresh file
  // would be the one moved away.
  Save();
}

std::string SettingsStore::ToText() const {
  // Written by hand rather than through the generic writer so that every int is written in
  // full (the generic writer uses 9 significant digits, which 10-digit ints do not fit) and
  // every float in the shortest text that reads back as the same float.
  std::string sections[3];
  // The separator goes before each entry, so the last one has no trailing comma. Keys pass through
  // WriteDataText to be quoted and escaped.
  auto add = [](std::string& section, const std::string& key, const std::string& value) {
    section += section.empty() ? "\n" : ",\n";
    section += "    " + WriteDataText(Data::String(key), 0) + ": " + value;
  };
  // The map iterates in key order, so equal contents give equal text whatever order the values
  // were set in.
  for (const auto& [k, v] : _values) {
    if (const int* i = std::get_if<int>(&v)) {
      add(sections[0], k, std::to_string(*i));
    } else if (const float* f = std::get_if<float>(&v)) {
      char buf[32];
      // Infinity and NaN have no JSON form and are written as 0. to_chars adds no terminating
      // zero, so the string is cut at r.ptr; 32 characters exceed the longest shortest-form float.
      auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(*f) ? *f : 0.0f);
      add(sections[1], k, std::string(buf, r.ptr));
    } else {
      add(sections[2], k, WriteDataText(Data::String(std::get<std::string>(v)), 0));
    }
  }
  static const char* NAMES[3] = {"ints", "floats", "strings"};
  std::string out = "{";
  for (int s = 0; s < 3; ++s) {
    out += s == 0 ? "\n" : ",\n";
    // An empty section closes on the same line, as in "ints": {}, so all three sections appear
    // even in an empty store.
    out += std::string("  \"") + NAMES[s] + "\": {" + sections[s] +
           (sections[s].empty() ? "}" : "\n  }");
  }
  return out + "\n}\n";
}

bool SettingsStore::Save() const {
  std::string error;
  if (!Files::WriteAtomic(_file, ToText(), &error)) {
    Log::Error("Could not save the settings: ", error);
    return false;
  }
  return true;
}

}  // namespace engine
