#pragma once
// One value of the game's JSON trees: none (null), a 64-bit float (every decoded number), a
// 32-bit integer or float (written from code), a bool, a string, a map or a list.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace game {

class JsonValue;
using JsonMap = std::map<std::string, JsonValue>;
using JsonList = std::vector<JsonValue>;

class JsonValue {
 public:
  enum class Type { NONE, DOUBLE, INT, FLOAT, BOOL, STRING, MAP, LIST };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(double v) : _v(v) {}
  JsonValue(int32_t v) : _v(v) {}
  JsonValue(float v) : _v(v) {}
  JsonValue(bool v) : _v(v) {}
  JsonValue(std::string v) : _v(std::move(v)) {}
  JsonValue(const char* v) : _v(std::string(v)) {}
  JsonValue(JsonMap v) : _v(std::move(v)) {}
  JsonValue(JsonList v) : _v(std::move(v)) {}

  Type GetType() const { return static_cast<Type>(_v.index()); }
  bool IsNone() const { return GetType() == Type::NONE; }

  // The held value; the type must match (check GetType() or use the If* forms).
  template <class T>
  const T& As() const {
    return std::get<T>(_v);
  }
  template <class T>
  T& As() {
    return std::get<T>(_v);
  }
  template <class T>
  const T* If() const {
    return std::get_if<T>(&_v);
  }

  bool operator==(const JsonValue&) const = default;

  // "null", "double", "int32", "float", "bool", "string", "map", "list".
  static const char* TypeName(Type type);

 private:
  std::variant<std::monostate, double, int32_t, float, bool, std::string, JsonMap, JsonList> _v;
};

}  // namespace game
