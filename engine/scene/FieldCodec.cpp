/*
 * Turns content fields into data trees and back for plain values, vectors, colours, rotations,
 * template references and registered records. The codecs get untyped member pointers and cast
 * them, so each must be paired with a member of exactly its type. A read that fails returns false
 * with the reason in ctx.error. Records look up their fields in the type registry and hand each
 * one to that field's codec, which may lead back here for nested records.
 */
#include "engine/scene/FieldCodec.h"

#include <cmath>

#include "engine/core/Mathf.h"

#include "engine/scene/TypeRegistry.h"

namespace engine {

// The first match wins, so when two names share a value, writing gives the one listed first.
const std::string* EnumInfo::NameOf(long long v) const {
  for (const auto& [n, x] : values)
    if (x == v) return &n;
  return nullptr;
}

// Leaves v untouched when the name is unknown.
bool EnumInfo::ValueOf(std::string_view n, long long& v) const {
  for (const auto& [name, x] : values)
    if (name == n) {
      v = x;
      return true;
    }
  return false;
}

namespace fieldcodec {

// The fixed false result lets a reader record its message and leave in one return statement.
bool Fail(FieldReadContext& ctx, std::string what) {
  ctx.error = std::move(what);
  return false;
}

// Accepts between minimum and n numbers and leaves the rest of out as the caller set it, which is
// how optional trailing values get their defaults. Values are stored as they are checked, so a bad
// third element leaves the first two already written.
bool ReadFloats(const Data& d, float* out, int n, int minimum, FieldReadContext& ctx,
                const char* what) {
  if (!d.IsArray() || static_cast<int>(d.Size()) < minimum || static_cast<int>(d.Size()) > n)
    return Fail(ctx, std::string("expected ") + what);
  for (size_t i = 0; i < d.Size(); ++i) {
    if (!d[i].IsNumber()) return Fail(ctx, std::string("expected ") + what);
    // Checked before the cast, since a double outside float's range has no defined float value.
    if (!Mathf::FitsFloat(d[i].AsNumber())) return Fail(ctx, "number out of range");
    out[i] = static_cast<float>(d[i].AsNumber());
  }
  return true;
}

Data Floats(const float* v, int n) {
  Data a = Data::Array();
  for (int i = 0; i < n; ++i) a.Push(Data::Number(v[i]));
  return a;
}

const EnumInfo* FindEnum(std::type_index t) {
  return TypeRegistry::Get().FindEnum(t);
}

// Components are registered in the same table, so being found there is not enough.
bool IsRecord(std::type_index t) {
  const TypeInfo* info = TypeRegistry::Get().Find(t);
  return info && !info->isComponent;
}

std::string RecordName(std::type_index t) {
  const TypeInfo* info = TypeRegistry::Get().Find(t);
  return info ? info->name : "record";
}

// Only the fields named in the data are touched; the others keep the values the object already
// had. Reading stops at the first unknown key or failing value, with earlier fields already
// stored.
bool ReadRecord(std::type_index t, void* obj, const Data& d, FieldReadContext& ctx) {
  const TypeInfo* info = TypeRegistry::Get().Find(t);
  if (!info) return Fail(ctx, "record type is not registered");
  if (!d.IsObject()) return Fail(ctx, "expected an object for " + info->name);
  for (const auto& [key, value] : d.Members()) {
    const FieldInfo* f = info->FindField(key);
    if (!f) return Fail(ctx, "unknown field \"" + key + "\" of " + info->name);
    if (!f->codec->Read(f->address(obj), value, ctx)) {
      // Each level puts its own key in front as the failure travels outwards. A string as the
      // third element of a float array field "speeds" ends up as "speeds: [2]: expected a number".
      ctx.error = key + ": " + ctx.error;
      return false;
    }
  }
  return true;
}

Data WriteRecord(std::type_index t, const void* obj) {
  const TypeInfo* info = TypeRegistry::Get().Find(t);
  if (!info) return Data();
  return TypeRegistry::Get().WriteFields(*info, obj);
}

// The context is passed down so that references inside the record are remapped too. An
// unregistered type copies nothing.
void CopyRecord(std::type_index t, void* dst, const void* src, const FieldCopyContext& ctx) {
  const TypeInfo* info = TypeRegistry::Get().Find(t);
  if (!info) return;
  // The const_cast is needed because address takes a mutable pointer; Copy then receives the
  // source as const.
  for (const FieldInfo* f : info->AllFields())
    f->codec->Copy(f->address(dst), f->address(const_cast<void*>(src)), ctx);
}

std::string NodePath(const Node* n) {
  return n ? n->Path() : std::string();
}

}  // namespace fieldcodec

using fieldcodec::Fail;

std::string FieldCodec<bool>::TypeName() const {
  return "bool";
}
bool FieldCodec<bool>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  if (!d.IsBool()) return Fail(ctx, "expected true or false");
  *static_cast<bool*>(m) = d.AsBool();
  return true;
}
Data FieldCodec<bool>::Write(const void* m) const {
  return Data::Bool(*static_cast<const bool*>(m));
}

std::string FieldCodec<int>::TypeName() const {
  return "int";
}
bool FieldCodec<int>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  if (!d.IsNumber()) return Fail(ctx, "expected an integer");
  double v = d.AsNumber();
  // NaN fails the floor comparison because it equals nothing, and infinities fail the range
  // checks, so the cast below is defined. 3.0 is accepted, while 2.5 and 2147483648 are refused.
  if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
    return Fail(ctx, "expected a 32-bit integer");
  *static_cast<int*>(m) = static_cast<int>(v);
  return true;
}
Data FieldCodec<int>::Write(const void* m) const {
  return Data::Number(*static_cast<const int*>(m));
}

std::string FieldCodec<float>::TypeName() const {
  return "float";
}
bool FieldCodec<float>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  if (!d.IsNumber()) return Fail(ctx, "expected a number");
  if (!Mathf::FitsFloat(d.AsNumber())) return Fail(ctx, "number out of range");
  *static_cast<float*>(m) = static_cast<float>(d.AsNumber());
  return true;
}
Data FieldCodec<float>::Write(const void* m) const {
  return Data::Number(*static_cast<const float*>(m));
}

std::string FieldCodec<double>::TypeName() const {
  return "double";
}
// Unlike the float codec this needs no range check, as the number is already a double.
bool FieldCodec<double>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  if (!d.IsNumber()) return Fail(ctx, "expected a number");
  *static_cast<double*>(m) = d.AsNumber();
  return true;
}
Data FieldCodec<double>::Write(const void* m) const {
  return Data::Number(*static_cast<const double*>(m));
}

std::string FieldCodec<std::string>::TypeName() const {
  return "string";
}
bool FieldCodec<std::string>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  if (!d.IsString()) return Fail(ctx, "expected a string");
  *static_cast<std::string*>(m) = d.AsString();
  return true;
}
Data FieldCodec<std::string>::Write(const void* m) const {
  return Data::String(*static_cast<const std::string*>(m));
}

std::string FieldCodec<Vector2>::TypeName() const {
  return "Vector2";
}
bool FieldCodec<Vector2>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  // Filling the vector through the address of x relies on its floats lying side by side in the
  // order x, y. The other vector, colour and rectangle codecs use their first member the same way.
  return fieldcodec::ReadFloats(d, &static_cast<Vector2*>(m)->x, 2, 2, ctx, "[x, y]");
}
Data FieldCodec<Vector2>::Write(const void* m) const {
  return fieldcodec::Floats(&static_cast<const Vector2*>(m)->x, 2);
}

std::string FieldCodec<Vector3>::TypeName() const {
  return "Vector3";
}
bool FieldCodec<Vector3>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  return fieldcodec::ReadFloats(d, &static_cast<Vector3*>(m)->x, 3, 3, ctx, "[x, y, z]");
}
Data FieldCodec<Vector3>::Write(const void* m) const {
  return fieldcodec::Floats(&static_cast<const Vector3*>(m)->x, 3);
}

std::string FieldCodec<Vector4>::TypeName() const {
  return "Vector4";
}
bool FieldCodec<Vector4>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  return fieldcodec::ReadFloats(d, &static_cast<Vector4*>(m)->x, 4, 4, ctx, "[x, y, z, w]");
}
Data FieldCodec<Vector4>::Write(const void* m) const {
  return fieldcodec::Floats(&static_cast<const Vector4*>(m)->x, 4);
}

std::string FieldCodec<Quaternion>::TypeName() const {
  return "Rotation";
}
bool FieldCodec<Quaternion>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  // Read into a local array first, so a failure leaves the member's rotation as it was.
  float e[3] = {0, 0, 0};
  if (!fieldcodec::ReadFloats(d, e, 3, 3, ctx, "Euler angles [x, y, z]")) return false;
  *static_cast<Quaternion*>(m) = Quaternion::Euler(e[0], e[1], e[2]);
  return true;
}
// Content holds three angles rather than the four components, so a rotation may come back as
// different angles that mean the same turn.
Data FieldCodec<Quaternion>::Write(const void* m) const {
  Vector3 e = static_cast<const Quaternion*>(m)->EulerAngles();
  return fieldcodec::Floats(&e.x, 3);
}

std::string FieldCodec<Color>::TypeName() const {
  return "Color";
}
bool FieldCodec<Color>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  // Alpha starts at 1 and three values are enough, so [1, 0.5, 0] becomes an opaque colour.
  float c[4] = {0, 0, 0, 1};
  if (!fieldcodec::ReadFloats(d, c, 4, 3, ctx, "[r, g, b] or [r, g, b, a]")) return false;
  *static_cast<Color*>(m) = Color(c[0], c[1], c[2], c[3]);
  return true;
}
// Alpha is written even when it was left out of the content.
Data FieldCodec<Color>::Write(const void* m) const {
  return fieldcodec::Floats(&static_cast<const Color*>(m)->r, 4);
}

std::string FieldCodec<Rect>::TypeName() const {
  return "Rect";
}
bool FieldCodec<Rect>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  return fieldcodec::ReadFloats(d, &static_cast<Rect*>(m)->x, 4, 4, ctx, "[x, y, width, height]");
}
Data FieldCodec<Rect>::Write(const void* m) const {
  return fieldcodec::Floats(&static_cast<const Rect*>(m)->x, 4);
}

std::string FieldCodec<TemplateRef>::TypeName() const {
  return "template";
}
// The reference is cleared first, so both null and a failed lookup leave it unset. The template is
// looked up at once, not deferred as node paths are, and name and root are set together only when
// it was found.
bool FieldCodec<TemplateRef>::Read(void* m, const Data& d, FieldReadContext& ctx) const {
  auto* t = static_cast<TemplateRef*>(m);
  *t = TemplateRef{};
  if (d.IsNone()) return true;
  if (!d.IsString()) return Fail(ctx, "expected a template name or null");
  std::string err;
  Node* root = ctx.FindTemplate(d.AsString(), err);
  // The context's own message is preferred; the general one is for a lookup that gave no reason.
  if (!root) return Fail(ctx, err.empty() ? "unknown template \"" + d.AsString() + "\"" : err);
  t->name = d.AsString();
  t->root = root;
  return true;
}
Data FieldCodec<TemplateRef>::Write(const void* m) const {
  const auto* t = static_cast<const TemplateRef*>(m);
  // The name alone decides what is written, so a reference with a root but no name is written as
  // null.
  return t->name.empty() ? Data() : Data::String(t->name);
}

}  // namespace engine
