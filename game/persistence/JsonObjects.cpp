// JSON::LoadObject, DecodeObject, SaveObject and EncodeObject: marked fields of registered
// types copied to and from trees.

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/persistence/JSON.h"
#include "game/persistence/JsonFieldMarks.h"
#include "game/persistence/ReadFile.h"

namespace game {
namespace {

using engine::Data;
using engine::FieldInfo;
using engine::TypeInfo;
using Marker = JsonFieldMarks::Marker;

// Built on the first call, so a Mark call that runs during static initialisation still finds the
// map ready. `std::less<>` lets a field be looked up by string_view without building a string.
std::map<std::type_index, std::map<std::string, Marker, std::less<>>>& Marks() {
  static std::map<std::type_index, std::map<std::string, Marker, std::less<>>> marks;
  return marks;
}

// Plain values only: nothing in a JSON tree names a node, an asset or a template.
class PlainValuesOnly : public engine::FieldReadContext {
 public:
  // This callback has no error parameter, so the reason goes into the context's own `error`, which
  // DecodeObjectInternal reports when a codec's Read fails.
  void DeferNode(std::string, std::function<bool(engine::Node*, std::string&)>) override {
    error = "a node reference cannot be read from JSON";
  }
  std::shared_ptr<engine::Asset> FindAsset(std::string_view, std::string_view,
                                           std::string& e) override {
    e = "an asset cannot be read from JSON";
    return nullptr;
  }
  engine::Node* FindTemplate(std::string_view, std::string& e) override {
    e = "a template cannot be read from JSON";
    return nullptr;
  }
};

// The reason reaches only the log, since the exception is thrown without it. Callers rely on this
// never returning: RecordOf dereferences its pointer right after the check that calls it.
[[noreturn]] void Fail(const TypeInfo& type, const FieldInfo& f, const std::string& why) {
  engine::Log::Error("JSON field ", type.name, ".", f.name, ": ", why);
  throw ParseErrorExeption();
}

// These names must stay in step with the branches of ToFieldData; a name added only here would
// pass IsMemberType and then fail on each value read.
bool IsPlain(std::string_view typeName) {
  return typeName == "bool" || typeName == "int" || typeName == "float" || typeName == "double" ||
         typeName == "string";
}

// One "[]" is stripped, so "int[]" is accepted, while "int[][]" leaves "int[]", which is not
// plain, and is refused.
bool IsMemberType(std::string_view typeName) {
  if (typeName.ends_with("[]")) typeName.remove_suffix(2);
  return IsPlain(typeName);
}

// A fresh object of the type, to take a field's value on construction from.
std::shared_ptr<void> Fresh(const TypeInfo& type) {
  if (type.makeRecord) return type.makeRecord();
  if (type.makeComponent) {
    // The returned pointer shares ownership with `c`, so the object is still deleted as a
    // Component, but it points at the start of the complete object, which can differ from the
    // address of its Component base.
    std::shared_ptr<engine::Component> c(type.makeComponent().release());
    return std::shared_ptr<void>(c, dynamic_cast<void*>(c.get()));
  }
  return nullptr;
}

// Handles a null in the JSON: the field goes back to the value a newly made object has, which need
// not be zero. If the type has no maker, Fresh gives nullptr and the field keeps its value.
void ClearField(const TypeInfo& type, const FieldInfo& f, void* obj) {
  if (auto fresh = Fresh(type)) f.codec->Copy(f.address(obj), f.address(fresh.get()), {});
}

// A tree value in the shape the field's codec reads, or why it does not fit.
bool ToFieldData(const JsonValue& v, std::string_view typeName, Data& out, std::string& why) {
  // Lists recurse with the element type, and each failing level puts its index in front of the
  // reason: [1, "a"] for an "int[]" gives "[1]: a string does not fit a int field". A null inside
  // a list fails the same way; only a null for the whole field resets it.
  if (typeName.ends_with("[]")) {
    const JsonList* list = v.If<JsonList>();
    if (!list) {
      why = std::string("a list was expected, not a ") + JsonValue::TypeName(v.GetType());
      return false;
    }
    out = Data::Array();
    typeName.remove_suffix(2);
    for (size_t i = 0; i < list->size(); ++i) {
      Data item;
      if (!ToFieldData((*list)[i], typeName, item, why)) {
        why = "[" + std::to_string(i) + "]: " + why;
        return false;
      }
      out.Push(std::move(item));
    }
    return true;
  }
  // Numbers are matched as double only, which is what the reader produces; a value held as int32
  // or float would fall through to the mismatch message.
  const double* d = v.If<double>();
  if (typeName == "int" && d) {
    const double r = std::nearbyint(*d);  // nearest, halves to even
    // The negated test also refuses NaN, which fails both comparisons. It runs on the rounded
    // number: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes 2147483648 and does
    // not.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
      return why = "the number " + std::to_string(*d) + " does not fit an int", false;
    }
    out = Data::Number(r);
    return true;
  }
  if (typeName == "float" && d) {
    // Too large for a float: an infinity, as IEEE narrowing gives.
    const float inf = std::numeric_limits<float>::infinity();
    float f = *d > 0 ? inf : -inf;
    // Casting a finite double beyond float range is undefined, so the cast runs only for values
    // that fit and for infinities and NaN. 1e39 skips it and stays the infinity chosen by sign.
    if (!std::isfinite(*d) || std::fabs(*d) <= std::numeric_limits<float>::max()) {
      f = static_cast<float>(*d);
    }
    out = Data::Number(f);
    return true;
  }
  if (typeName == "double" && d) return out = Data::Number(*d), true;
  if (const bool* b = v.If<bool>(); b && typeName == "bool") return out = Data::Bool(*b), true;
  if (const std::string* s = v.If<std::string>(); s && typeName == "string") {
    return out = Data::String(*s), true;
  }
  why = std::string("a ") + JsonValue::TypeName(v.GetType()) + " does not fit a " +
        std::string(typeName) + " field";
  return false;
}

// Integers and floats come out of the codecs as numbers: they are written as doubles.
JsonValue FromData(const Data& d) {
  switch (d.GetKind()) {
    case Data::Kind::NONE:
      return JsonValue();
    case Data::Kind::BOOL:
      return d.AsBool();
    case Data::Kind::NUMBER:
      return d.AsNumber();
    case Data::Kind::STRING:
      return d.AsString();
    case Data::Kind::ARRAY: {
      JsonList list;
      for (const Data& item : d.Items()) list.push_back(FromData(item));
      return list;
    }
    case Data::Kind::OBJECT: {
      JsonMap map;
      for (const auto& [key, value] : d.Members()) map[key] = FromData(value);
      return map;
    }
  }
  // Reached only if the kind is none of the enumerators above.
  return JsonValue();
}

// Finds the type of a field marked JSON_OBJECT. Only registered non-component types will do, and
// both directions call this before they touch the value, so a wrong mark fails even when the JSON
// holds null.
const TypeInfo& RecordOf(const TypeInfo& type, const FieldInfo& f) {
  const TypeInfo* record = engine::TypeRegistry::Get().Find(std::string_view(f.typeName));
  if (!record || record->isComponent) {
    Fail(type, f, "marked as an object but holds a " + f.typeName);
  }
  return *record;
}

// Walks the fields of the type, not the keys of the map: unknown keys are ignored, and an unmarked
// field or one without a key keeps its value. Values go straight into `obj`, so when a later field
// throws, the earlier ones have already changed.
void DecodeObjectInternal(const JsonMap& map, const TypeInfo& type, void* obj, int depth) {
  if (depth > JSON::MAX_DEPTH) throw ParseErrorExeption();
  for (const FieldInfo* f : type.AllFields()) {
    const Marker* marker = JsonFieldMarks::Find(type, f->name);
    auto it = map.find(f->name);
    if (!marker || it == map.end()) continue;
    const JsonValue& value = it->second;
    if (*marker == Marker::JSON_OBJECT) {
      const TypeInfo& record = RecordOf(type, *f);
      if (value.IsNone()) {
        ClearField(type, *f, obj);
      } else if (const JsonMap* sub = value.If<JsonMap>()) {
        // The sub-object is filled in place, so its fields missing from the JSON survive. A value
        // that is neither null nor a map leaves the whole field alone.
        DecodeObjectInternal(*sub, record, f->address(obj), depth + 1);
      }
      continue;
    }
    if (!IsMemberType(f->typeName)) Fail(type, *f, "a " + f->typeName + " cannot be a JSON member");
    if (value.IsNone()) {
      ClearField(type, *f, obj);
      continue;
    }
    // Two steps: the tree value is first checked against the field's type name, which gives a
    // precise reason, and then the codec stores it.
    Data data;
    std::string why;
    if (!ToFieldData(value, f->typeName, data, why)) Fail(type, *f, why);
    PlainValuesOnly context;
    if (!f->codec->Read(f->address(obj), data, context)) Fail(type, *f, context.error);
  }
}

// The mirror of DecodeObjectInternal: each marked field gets a key, nested objects become
// sub-maps, and unmarked fields leave no trace in the output.
void EncodeObjectInternal(JsonMap& map, const TypeInfo& type, const void* obj, int depth) {
  if (depth > JSON::MAX_DEPTH) throw ParseErrorExeption();
  void* target = const_cast<void*>(obj);  // the codecs only read through it here
  for (const FieldInfo* f : type.AllFields()) {
    const Marker* marker = JsonFieldMarks::Find(type, f->name);
    if (!marker) continue;
    if (*marker == Marker::JSON_OBJECT) {
      JsonMap sub;
      EncodeObjectInternal(sub, RecordOf(type, *f), f->address(target), depth + 1);
      map[f->name] = std::move(sub);
      continue;
    }
    if (!IsMemberType(f->typeName)) Fail(type, *f, "a " + f->typeName + " cannot be a JSON member");
    map[f->name] = FromData(f->codec->Write(f->address(target)));
  }
}

const TypeInfo* Registered(std::type_index type) {
  const TypeInfo* info = engine::TypeRegistry::Get().Find(type);
  if (!info) engine::Log::Error("JSON: the type ", type.name(), " is not registered");
  return info;
}

}  // namespace

// Marking the same field of the same type again replaces the earlier marker.
void JsonFieldMarks::Mark(std::type_index type, std::string field, Marker marker) {
  Marks()[type][std::move(field)] = marker;
}

const JsonFieldMarks::Marker* JsonFieldMarks::Find(const engine::TypeInfo& type,
                                                   std::string_view field) {
  // Goes from the type itself up through its bases, so a mark on a derived type wins over one for
  // the same name on a base, and marks made on a base also hold for its derived types.
  for (const TypeInfo* t = &type; t; t = t->base) {
    auto marks = Marks().find(t->type);
    if (marks == Marks().end()) continue;
    if (auto it = marks->second.find(field); it != marks->second.end()) return &it->second;
  }
  return nullptr;
}

bool JSON::DecodeObject(std::span<const uint8_t> data, std::type_index type, void* obj) {
  const TypeInfo* info = Registered(type);
  if (!info) return false;
  // The text is parsed completely before `obj` is touched, so a syntax error leaves the object as
  // it was; a field that does not fit can leave it partly filled.
  auto map = Decode(data);
  if (!map) return false;
  try {
    DecodeObjectInternal(*map, *info, obj, 0);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  return false;
}

bool JSON::LoadObject(const std::filesystem::path& file, std::type_index type, void* obj) {
  // A missing file is a quiet false, so a first run logs no error; the failures after this point
  // are logged.
  if (!ObjectExists(file)) return false;
  std::string error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) {
    engine::Log::Error("Could not read JSON file: ", error);
    return false;
  }
  return DecodeObject(*bytes, type, obj);
}

// An empty string means failure and cannot be confused with a result, because even an object
// without marked fields encodes as a pair of braces.
std::string JSON::EncodeObject(std::type_index type, const void* obj) {
  const TypeInfo* info = Registered(type);
  if (!info) return "";
  try {
    JsonMap map;
    EncodeObjectInternal(map, *info, obj, 0);
    return Encode(map);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  return "";
}

bool JSON::SaveObject(const std::filesystem::path& file, std::type_index type, const void* obj) {
  const std::string text = EncodeObject(type, obj);
  // Stopping here keeps the existing file untouched when the object could not be encoded.
  if (text.empty()) return false;  // already logged
  std::string error;
  if (engine::Files::WriteAtomic(file, text, &error)) return true;
  engine::Log::Error("Could not save ", file.string(), ": ", error);
  return false;
}

}  // namespace game
