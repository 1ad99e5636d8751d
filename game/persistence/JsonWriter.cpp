// JSON::Encode, the path lookups, the file helpers and the log dump.

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/persistence/JSON.h"
#include "game/persistence/ReadFile.h"

namespace game {

const char* JsonValue::TypeName(Type type) {
  switch (type) {
    case Type::NONE:
      return "null";
    case Type::DOUBLE:
      return "double";
    case Type::INT:
      return "int32";
    case Type::FLOAT:
      return "float";
    case Type::BOOL:
      return "bool";
    case Type::STRING:
      return "string";
    case Type::MAP:
      return "map";
    case Type::LIST:
      return "list";
  }
  return "?";
}

namespace {

// Shortest text that reads back to the same number, independent of the locale.
template <class N>
std::string NumberText(N value) {
  char buffer[64];
  // The number keeps its own type here, since the shortest text depends on it: the float 0.1 gives
  // "0.1", but widened to a double it would give "0.10000000149011612". The shortest form of a
  // double takes at most 24 characters, well within the buffer.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// Appends the tree to one string by recursion. `depth` is the number of containers around the one
// being written; its entries are indented one tab more and its closing bracket lines up with
// `depth`.
class Writer {
 public:
  std::string& Text() { return _out; }

  void Map(const JsonMap& map, int depth) {
    Check(depth);
    _out += "{\n";
    // The map is sorted, so equal trees give equal text. An entry a = 1.0 at depth 0 becomes a
    // tab, then `a : 1,` and a line break. The comma also follows the last entry, which the reader
    // skips as white space.
    for (const auto& [key, value] : map) {
      Tabs(depth + 1);
      _out += key;
      _out += " : ";
      Value(value, depth + 1);
      _out += ",\n";
    }
    Tabs(depth);
    _out += "}";
  }

 private:
  void Check(int depth) {
    // The outermost map has depth 0, so `>=` lets MAX_DEPTH nested containers through, as many as
    // the reader takes back. A looser test would write files that cannot be loaded.
    if (depth >= JSON::MAX_DEPTH) {
      throw std::runtime_error("JSON tree nested deeper than " + std::to_string(JSON::MAX_DEPTH));
    }
  }

  void Tabs(int depth) { _out.append(static_cast<size_t>(depth), '\t'); }

  void List(const JsonList& list, int depth) {
    Check(depth);
    _out += "[\n";
    for (const JsonValue& value : list) {
      Tabs(depth + 1);
      Value(value, depth + 1);
      _out += ",\n";
    }
    Tabs(depth);
    _out += "]";
  }

  // `depth` matters only to maps and lists, which use it for their own closing bracket; the line's
  // indent has already been written by the caller.
  void Value(const JsonValue& value, int depth) {
    using Type = JsonValue::Type;
    switch (value.GetType()) {
      case Type::NONE:
        _out += "null";
        break;
      case Type::DOUBLE:
        _out += NumberText(value.As<double>());
        break;
      case Type::INT:
        _out += NumberText(value.As<int32_t>());
        break;
      case Type::FLOAT:
        _out += NumberText(value.As<float>());
        break;
      case Type::BOOL:
        _out += value.As<bool>() ? "true" : "false";
        break;
      case Type::STRING:
        _out += '"';
        for (char c : value.As<std::string>()) {
          if (c == '\n') {
            _out += "\\n";
          } else {
            _out += c;
          }
        }
        _out += '"';
        break;
      case Type::MAP:
        Map(value.As<JsonMap>(), depth);
        break;
      case Type::LIST:
        List(value.As<JsonList>(), depth);
        break;
    }
  }

  std::string _out;
};

// Text for the log only, not meant to be read back: strings have no quotes, and maps and lists
// show a fixed word because DumpValue prints their contents on the lines below.
std::string ValueText(const JsonValue& value) {
  using Type = JsonValue::Type;
  switch (value.GetType()) {
    case Type::NONE:
      return "null";
    case Type::DOUBLE:
      return NumberText(value.As<double>());
    case Type::INT:
      return NumberText(value.As<int32_t>());
    case Type::FLOAT:
      return NumberText(value.As<float>());
    case Type::BOOL:
      return value.As<bool>() ? "true" : "false";
    case Type::STRING:
      return value.As<std::string>();
    case Type::MAP:
      return "Hashtable";
    case Type::LIST:
      return "ArrayList";
  }
  return "";
}

// Declared ahead because DumpMap and DumpValue call each other.
void DumpValue(const std::string& key, const JsonValue& value, int depth);

void DumpMap(const JsonMap& map, int depth) {
  for (const auto& [key, value] : map) DumpValue(key, value, depth);
}

void DumpValue(const std::string& key, const JsonValue& value, int depth) {
  engine::Log::Info(std::string(static_cast<size_t>(depth), '\t'), "Key: ", key,
                    ", value: ", ValueText(value));
  if (const JsonMap* map = value.If<JsonMap>()) DumpMap(*map, depth + 1);
  if (const JsonList* list = value.If<JsonList>()) {
    // List items have no key, so their index is printed in its place, starting at 0.
    for (size_t i = 0; i < list->size(); ++i) DumpValue(std::to_string(i), (*list)[i], depth + 1);
  }
}

}  // namespace

std::optional<std::string> JSON::TryEncode(const JsonMap& map, std::string& error) {
  try {
    Writer writer;
    writer.Map(map, 0);
    // Text returns a reference, so without the move the whole text would be copied into the
    // result.
    return std::move(writer.Text());
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

// For callers that want no reason back: it goes to the log, and the result is empty. An encoded
// map is never empty, so the two cases stay apart.
std::string JSON::Encode(const JsonMap& map) {
  std::string error;
  auto text = TryEncode(map, error);
  if (!text) {
    engine::Log::Error(error);
    return "";
  }
  return std::move(*text);
}

// Follows the parts of a path through nested maps. For "/a/b" the leading slash goes, "a" is
// looked up and must be a map to go on, then "b" is looked up in it. A missing key and a stored
// null both give a null value.
JsonValue JSON::Find(const JsonMap& map, std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  const JsonMap* current = &map;
  for (;;) {
    const size_t cut = path.find('/');
    // On the last part `cut` is npos, and substr then takes all that is left of the path.
    auto it = current->find(std::string(path.substr(0, cut)));
    if (it == current->end()) return JsonValue();
    const JsonMap* next = it->second.If<JsonMap>();
    // The walk also ends at a value that is not a map, and returns that value even if parts of the
    // path remain: with a = 5, "a/b" gives 5.
    if (cut == std::string_view::npos || !next) return it->second;
    current = next;
    path.remove_prefix(cut + 1);
  }
}

JsonValue JSON::Find(const JsonMap& map, std::string_view path, JsonValue::Type type) {
  using Type = JsonValue::Type;
  JsonValue value = Find(map, path);
  // Null passes through without a log line, so an absent optional value is not reported as a type
  // mismatch.
  if (value.IsNone() || value.GetType() == type) return value;
  // Each decoded number is a double, so a request for an int or a float from a loaded file relies
  // on this conversion. Numbers set from code as int32 or float are not converted and must match
  // the type asked for.
  if (const double* d = value.If<double>()) {
    if (type == Type::FLOAT) return static_cast<float>(*d);
    if (type == Type::INT) {
      const double r = std::nearbyint(*d);  // the default rounding: nearest, halves to even
      // The range test must come before the cast, which is undefined for a number that does not
      // fit; NaN fails it as well. 2.5 rounds to 2 and 3.5 to 4.
      if (r >= -2147483648.0 && r <= 2147483647.0) return static_cast<int32_t>(r);
      engine::Log::Info("Arg[", JsonValue::TypeName(type), "] != Result[",
                        JsonValue::TypeName(value.GetType()), "] (", NumberText(*d),
                        " does not fit)");
      return JsonValue();
    }
  }
  engine::Log::Info("Arg[", JsonValue::TypeName(type), "] != Result[",
                    JsonValue::TypeName(value.GetType()), "]");
  return JsonValue();
}

std::optional<JsonMap> JSON::Load(const std::filesystem::path& file) {
  std::string error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) {
    engine::Log::Error("Could not read JSON file: ", error);
    return std::nullopt;
  }
  return Decode(*bytes);
}

bool JSON::Save(const std::filesystem::path& file, const JsonMap& map) {
  std::string error;
  auto text = TryEncode(map, error);
  // The text is complete before the file is touched, so a tree that cannot be encoded leaves the
  // old file in place. Both steps put their reason in the same `error`, which is logged once.
  if (text && engine::Files::WriteAtomic(file, *text, &error)) return true;
  engine::Log::Error("Could not save ", file.string(), ": ", error);
  return false;
}

bool JSON::ObjectExists(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error_code the call does not throw; a path that cannot be examined counts as not
  // existing.
  return std::filesystem::exists(file, ec);
}

void JSON::Dump(const JsonMap& map) {
  DumpMap(map, 0);
}

}  // namespace game
