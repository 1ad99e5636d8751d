#pragma once
// Reading and writing the game's relaxed JSON dialect: keys may be unquoted, commas count as
// white space, and a "#" after white space starts a comment that runs to the end of the line.
// Every number reads as a double; null reads as a none value. Written text is indented with
// tabs, keys are written unquoted and strings only escape their line feeds (so a string holding
// a double quote does not read back). No error leaves this class: failures go to the engine log
// and give no map, an empty text or false.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "game/persistence/JsonErrors.h"
#include "game/persistence/JsonValue.h"

namespace game {

class JSON {
 public:
  // Deeper nesting of maps and lists is refused, in reading and in writing.
  static constexpr int MAX_DEPTH = 256;

  static std::optional<JsonMap> Decode(std::string_view text);
  static std::optional<JsonMap> Decode(std::span<const uint8_t> data);
  // Decode without logging: `error` gets the text of the failure (with line and column).
  static std::optional<JsonMap> TryDecode(std::span<const uint8_t> data, std::string& error);
  // The game reads one object from the start of its files and ignores what follows it; this
  // strict form also refuses anything but white space and comments after the object.
  static std::optional<JsonMap> TryDecodeWhole(std::span<const uint8_t> data, std::string& error);

  static std::string Encode(const JsonMap& map);
  static std::optional<std::string> TryEncode(const JsonMap& map, std::string& error);

  // Walks "a/b/c" (a leading "/" is dropped) through nested maps and returns the last value
  // looked up: none for a missing key, or the plain value where the path runs past one.
  static JsonValue Find(const JsonMap& map, std::string_view path);
  // The value if it has `type`; a double also converts to a float, or to an integer (rounded
  // to nearest, halves to even, if it fits). Otherwise logs the mismatch and gives none.
  static JsonValue Find(const JsonMap& map, std::string_view path, JsonValue::Type type);
  // T: double, float, int32_t, bool, std::string, JsonMap or JsonList.
  template <class T>
  static std::optional<T> Find(const JsonMap& map, std::string_view path);

  static std::optional<JsonMap> Load(const std::filesystem::path& file);
  static bool Save(const std::filesystem::path& file, const JsonMap& map);
  static bool ObjectExists(const std::filesystem::path& file);

  // One log line per entry, indented by tabs for depth.
  static void Dump(const JsonMap& map);

  // Copy the fields marked in JsonFieldMarks between an object and a tree; the object's type must
  // be registered in engine::TypeRegistry. A value that does not fit its field fails the whole
  // copy (logged; fields copied before it keep their new values). LoadObject is false when the
  // file does not exist.
  template <class T>
  static bool LoadObject(const std::filesystem::path& file, T& obj) {
    return LoadObject(file, typeid(T), &obj);
  }
  template <class T>
  static bool DecodeObject(std::span<const uint8_t> data, T& obj) {
    return DecodeObject(data, typeid(T), &obj);
  }
  template <class T>
  static bool SaveObject(const std::filesystem::path& file, const T& obj) {
    return SaveObject(file, typeid(T), &obj);
  }
  template <class T>
  static std::string EncodeObject(const T& obj) {
    return EncodeObject(typeid(T), &obj);
  }
  static bool LoadObject(const std::filesystem::path& file, std::type_index type, void* obj);
  static bool DecodeObject(std::span<const uint8_t> data, std::type_index type, void* obj);
  static bool SaveObject(const std::filesystem::path& file, std::type_index type, const void* obj);
  static std::string EncodeObject(std::type_index type, const void* obj);

  template <class T>
  static constexpr JsonValue::Type TypeOf();
};

template <class T>
constexpr JsonValue::Type JSON::TypeOf() {
  using Type = JsonValue::Type;
  if constexpr (std::is_same_v<T, double>)
    return Type::DOUBLE;
  else if constexpr (std::is_same_v<T, float>)
    return Type::FLOAT;
  else if constexpr (std::is_same_v<T, int32_t>)
    return Type::INT;
  else if constexpr (std::is_same_v<T, bool>)
    return Type::BOOL;
  else if constexpr (std::is_same_v<T, std::string>)
    return Type::STRING;
  else if constexpr (std::is_same_v<T, JsonMap>)
    return Type::MAP;
  else if constexpr (std::is_same_v<T, JsonList>)
    return Type::LIST;
  else
    static_assert(!sizeof(T), "not a JSON value type");
}

template <class T>
std::optional<T> JSON::Find(const JsonMap& map, std::string_view path) {
  JsonValue v = Find(map, path, TypeOf<T>());
  if (const T* p = v.If<T>()) return *p;
  return std::nullopt;
}

}  // namespace game
