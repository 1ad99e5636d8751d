#pragma once
// Which fields of a type JSON::LoadObject / SaveObject (and DecodeObject / EncodeObject) copy.
// The fields themselves come from the engine's type registry; a field takes part only when it is
// marked here, next to the type's registration:
//
//   JsonFieldMarks::Mark<CubRecord>("_size", JsonFieldMarks::Marker::JSON_MEMBER);
//   JsonFieldMarks::Mark<Progress>("_firstCub", JsonFieldMarks::Marker::JSON_OBJECT);
//
// JSON_MEMBER copies a plain value (bool, int, float, double, string, or a list of these);
// JSON_OBJECT copies a registered record held by the field as a sub-map. Marks inherit.

#include <string>
#include <string_view>
#include <typeindex>

namespace engine {
struct TypeInfo;
}

namespace game {

class JsonFieldMarks {
 public:
  enum class Marker { JSON_MEMBER, JSON_OBJECT };

  static void Mark(std::type_index type, std::string field, Marker marker);
  template <class T>
  static void Mark(std::string field, Marker marker) {
    Mark(typeid(T), std::move(field), marker);
  }
  // The mark of `field` on `type` or one of its bases, or null when it is not marked.
  static const Marker* Find(const engine::TypeInfo& type, std::string_view field);
};

}  // namespace game
