#pragma once
// How each kind of content field is read from a data tree, written back, and copied (with
// references into a copied subtree remapped). Supported member types: bool, int, float, double,
// std::string, Vector2/3/4, Quaternion (Euler degrees), Color, Rect, enums and records known to
// the registry, std::vector of any of these, Ref<Node>, Ref<T> of a component type,
// std::shared_ptr<A> of an Asset kind, and TemplateRef.
//
// Content spelling: vectors and colours are arrays ([x, y, z], [r, g, b, a]); a node reference is
// a path relative to the file's root ("" is the root itself); a component reference is the path of
// its node (the first component of the field's type there); assets and templates by name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Data.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"

namespace engine {

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  const std::string* NameOf(long long v) const;
  bool ValueOf(std::string_view n, long long& v) const;
};

// A reference to a template (a node tree in content/templates) by name.
struct TemplateRef {
  std::string name;
  Ref<Node> root;  // the template's prototype root; none when unset
  explicit operator bool() const { return static_cast<bool>(root); }
  Node* Get() const { return root.Get(); }
};

class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  // Resolves `path` (relative to the file's root) once the whole file is built.
  virtual void DeferNode(std::string path, std::function<bool(Node*, std::string&)> assign) = 0;
  virtual std::shared_ptr<Asset> FindAsset(std::string_view kind, std::string_view name,
                                           std::string& error) = 0;
  virtual Node* FindTemplate(std::string_view name, std::string& error) = 0;
  std::string error;  // set by a codec that fails
};

class FieldCopyContext {
 public:
  // Source objects of the copied subtree mapped to their copies.
  std::map<const Object*, Object*> remap;
  Object* Map(Object* o) const {
    auto it = remap.find(o);
    return it == remap.end() ? o : it->second;
  }
};

class FieldCodecBase {
 public:
  virtual ~FieldCodecBase() = default;
  virtual std::string TypeName() const = 0;
  virtual bool Read(void* member, const Data& d, FieldReadContext& ctx) const = 0;
  virtual Data Write(const void* member) const = 0;
  virtual void Copy(void* dst, const void* src, const FieldCopyContext& ctx) const = 0;
};

// Helpers the codecs share (implemented in FieldCodec.cpp).
namespace fieldcodec {
bool Fail(FieldReadContext& ctx, std::string what);
bool ReadFloats(const Data& d, float* out, int n, int minimum, FieldReadContext& ctx,
                const char* what);
Data Floats(const float* v, int n);
const EnumInfo* FindEnum(std::type_index t);
// Record support through the registry (declared here, defined with the registry).
bool ReadRecord(std::type_index t, void* obj, const Data& d, FieldReadContext& ctx);
Data WriteRecord(std::type_index t, const void* obj);
void CopyRecord(std::type_index t, void* dst, const void* src, const FieldCopyContext& ctx);
bool IsRecord(std::type_index t);
std::string RecordName(std::type_index t);
std::string NodePath(const Node* n);
}  // namespace fieldcodec

template <class M, class Enable = void>
class FieldCodec : public FieldCodecBase {
 public:
  // Enums and registered records.
  static const FieldCodec& Instance() {
    static FieldCodec c;
    return c;
  }
  std::string TypeName() const override {
    if constexpr (std::is_enum_v<M>) {
      const EnumInfo* e = fieldcodec::FindEnum(typeid(M));
      return e ? e->name : "enum";
    } else {
      return fieldcodec::RecordName(typeid(M));
    }
  }
  bool Read(void* member, const Data& d, FieldReadContext& ctx) const override {
    if constexpr (std::is_enum_v<M>) {
      const EnumInfo* e = fieldcodec::FindEnum(typeid(M));
      long long v = 0;
      if (!e) return fieldcodec::Fail(ctx, "enum type is not registered");
      if (d.IsString()) {
        if (!e->ValueOf(d.AsString(), v))
          return fieldcodec::Fail(ctx, "unknown " + e->name + " value \"" + d.AsString() + "\"");
      } else {
        return fieldcodec::Fail(ctx, "expected a " + e->name + " name");
      }
      *static_cast<M*>(member) = static_cast<M>(v);
      return true;
    } else {
      return fieldcodec::ReadRecord(typeid(M), member, d, ctx);
    }
  }
  Data Write(const void* member) const override {
    if constexpr (std::is_enum_v<M>) {
      const EnumInfo* e = fieldcodec::FindEnum(typeid(M));
      long long v = static_cast<long long>(*static_cast<const M*>(member));
      const std::string* n = e ? e->NameOf(v) : nullptr;
      return n ? Data::String(*n) : Data::Number(static_cast<double>(v));
    } else {
      return fieldcodec::WriteRecord(typeid(M), member);
    }
  }
  void Copy(void* dst, const void* src, const FieldCopyContext& ctx) const override {
    if constexpr (std::is_enum_v<M>) {
      *static_cast<M*>(dst) = *static_cast<const M*>(src);
    } else {
      fieldcodec::CopyRecord(typeid(M), dst, src, ctx);
    }
  }
};

// Value types with a fixed spelling.
template <class M>
class PlainCodec : public FieldCodecBase {
 public:
  void Copy(void* dst, const void* src, const FieldCopyContext&) const override {
    *static_cast<M*>(dst) = *static_cast<const M*>(src);
  }
};

#define BRANNOK_PLAIN_CODEC(T)                                                    \
  template <>                                                                     \
  class FieldCodec<T> : public PlainCodec<T> {                                    \
   public:                                                                        \
    static const FieldCodec& Instance() {                                         \
      static FieldCodec c;                                                        \
      return c;                                                                   \
    }                                                                             \
    std::string TypeName() const override;                                        \
    bool Read(void* member, const Data& d, FieldReadContext& ctx) const override; \
    Data Write(const void* member) const override;                                \
  };

BRANNOK_PLAIN_CODEC(bool)
BRANNOK_PLAIN_CODEC(int)
BRANNOK_PLAIN_CODEC(float)
BRANNOK_PLAIN_CODEC(double)
BRANNOK_PLAIN_CODEC(std::string)
BRANNOK_PLAIN_CODEC(Vector2)
BRANNOK_PLAIN_CODEC(Vector3)
BRANNOK_PLAIN_CODEC(Vector4)
BRANNOK_PLAIN_CODEC(Quaternion)
BRANNOK_PLAIN_CODEC(Color)
BRANNOK_PLAIN_CODEC(Rect)
BRANNOK_PLAIN_CODEC(TemplateRef)
#undef BRANNOK_PLAIN_CODEC

template <class E>
class FieldCodec<std::vector<E>> : public FieldCodecBase {
 public:
  static const FieldCodec& Instance() {
    static FieldCodec c;
    return c;
  }
  std::string TypeName() const override { return FieldCodec<E>::Instance().TypeName() + "[]"; }
  bool Read(void* member, const Data& d, FieldReadContext& ctx) const override {
    if (!d.IsArray())
      return fieldcodec::Fail(ctx, "expected an array of " + FieldCodec<E>::Instance().TypeName());
    auto& v = *static_cast<std::vector<E>*>(member);
    v.clear();
    v.resize(d.Size());  // sized first: deferred references keep stable addresses
    for (size_t i = 0; i < d.Size(); ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        bool b = false;
        if (!FieldCodec<bool>::Instance().Read(&b, d[i], ctx)) return false;
        v[i] = b;
      } else {
        if (!FieldCodec<E>::Instance().Read(&v[i], d[i], ctx)) {
          ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
          return false;
        }
      }
    }
    return true;
  }
  Data Write(const void* member) const override {
    const auto& v = *static_cast<const std::vector<E>*>(member);
    Data a = Data::Array();
    for (size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        bool b = v[i];
        a.Push(FieldCodec<bool>::Instance().Write(&b));
      } else {
        a.Push(FieldCodec<E>::Instance().Write(&v[i]));
      }
    }
    return a;
  }
  void Copy(void* dst, const void* src, const FieldCopyContext& ctx) const override {
    auto& dv = *static_cast<std::vector<E>*>(dst);
    const auto& sv = *static_cast<const std::vector<E>*>(src);
    dv.clear();
    dv.resize(sv.size());
    for (size_t i = 0; i < sv.size(); ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        dv[i] = sv[i];
      } else {
        FieldCodec<E>::Instance().Copy(&dv[i], &sv[i], ctx);
      }
    }
  }
};

// References to nodes and components.
template <class T>
class FieldCodec<Ref<T>> : public FieldCodecBase {
 public:
  static const FieldCodec& Instance() {
    static FieldCodec c;
    return c;
  }
  std::string TypeName() const override {
    if constexpr (std::is_same_v<T, Node>)
      return "node";
    else
      return "component";
  }
  bool Read(void* member, const Data& d, FieldReadContext& ctx) const override {
    auto* ref = static_cast<Ref<T>*>(member);
    *ref = nullptr;
    if (d.IsNone()) return true;
    if (!d.IsString()) return fieldcodec::Fail(ctx, "expected a node path or null");
    std::string path = d.AsString();
    ctx.DeferNode(path, [ref, path](Node* n, std::string& err) {
      if (!n) {
        err = "no node at \"" + path + "\"";
        return false;
      }
      if constexpr (std::is_same_v<T, Node>) {
        *ref = n;
      } else {
        T* c = n->GetComponent<T>();
        if (!c) {
          err = "node \"" + path + "\" has no component of the referenced type";
          return false;
        }
        *ref = c;
      }
      return true;
    });
    return true;
  }
  Data Write(const void* member) const override {
    T* p = static_cast<const Ref<T>*>(member)->Get();
    if (!p) return Data();
    if constexpr (std::is_same_v<T, Node>)
      return Data::String(fieldcodec::NodePath(p));
    else
      return Data::String(fieldcodec::NodePath(&p->GetNode()));
  }
  void Copy(void* dst, const void* src, const FieldCopyContext& ctx) const override {
    T* p = static_cast<const Ref<T>*>(src)->Get();
    *static_cast<Ref<T>*>(dst) = p ? static_cast<T*>(ctx.Map(p)) : nullptr;
  }
};

// Assets by name.
template <class A>
class FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>>
    : public FieldCodecBase {
 public:
  static const FieldCodec& Instance() {
    static FieldCodec c;
    return c;
  }
  std::string TypeName() const override { return A::KIND; }
  bool Read(void* member, const Data& d, FieldReadContext& ctx) const override {
    auto* p = static_cast<std::shared_ptr<A>*>(member);
    p->reset();
    if (d.IsNone()) return true;
    if (!d.IsString())
      return fieldcodec::Fail(ctx, std::string("expected a ") + A::KIND + " name or null");
    std::string err;
    auto a = ctx.FindAsset(A::KIND, d.AsString(), err);
    *p = std::dynamic_pointer_cast<A>(a);
    if (!*p)
      return fieldcodec::Fail(
          ctx, err.empty() ? std::string("unknown ") + A::KIND + " \"" + d.AsString() + "\"" : err);
    return true;
  }
  Data Write(const void* member) const override {
    const auto& p = *static_cast<const std::shared_ptr<A>*>(member);
    return p ? Data::String(p->Name()) : Data();
  }
  void Copy(void* dst, const void* src, const FieldCopyContext&) const override {
    *static_cast<std::shared_ptr<A>*>(dst) = *static_cast<const std::shared_ptr<A>*>(src);
  }
};

}  // namespace engine
