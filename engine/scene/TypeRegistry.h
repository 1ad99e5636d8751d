#pragma once
// The type registry: one entry per component type (and per plain record type), beside its class.
// An entry names the type as content spells it, its base entry (fields and methods inherit), a
// factory, its content fields and its named methods. The registry drives scene loading, template
// copying (references into the copied subtree are remapped to the copy), copying to and from data
// trees, and debug dumps.
//
//   void Mover::Register(TypeRegistry& r) {
//     r.AddComponent<Mover, Component>("Mover")
//         .Field("_speed", &Mover::_speed)
//         .Field("_target", &Mover::_target)
//         .Method("Footstep", &Mover::Footstep);
//   }

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Data.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Returns the member's address inside an object of the owning type.
  std::function<void*(void*)> address;
  const FieldCodecBase* codec = nullptr;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index type = typeid(void);
  bool isComponent = false;
  int executionOrder = 0;
  uint8_t hooks = 0xFF;  // Component::HooksOf the type
  std::function<std::unique_ptr<Component>()> makeComponent;
  std::function<std::shared_ptr<void>()> makeRecord;
  std::vector<FieldInfo> fields;  // own fields only
  std::map<std::string, std::function<void(void*)>, std::less<>> methods;

  // Own and inherited fields, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view n) const;
  const std::function<void(void*)>* FindMethod(std::string_view n) const;
  bool IsA(const TypeInfo* other) const;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : _t(t) {}
  template <class M>
  TypeBuilder& Field(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.codec = &FieldCodec<M>::Instance();
    f.typeName = f.codec->TypeName();
    f.address = [member](void* obj) -> void* { return &(static_cast<C*>(obj)->*member); };
    _t.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Method(const char* name, void (C::*fn)()) {
    _t.methods[name] = [fn](void* obj) { (static_cast<C*>(obj)->*fn)(); };
    return *this;
  }
  TypeBuilder& ExecutionOrder(int order) {
    _t.executionOrder = order;
    return *this;
  }

 private:
  TypeInfo& _t;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class C, class Base>
  TypeBuilder<C> AddComponent(const char* name) {
    TypeInfo& t = Add(name, typeid(C), Find(typeid(Base)));
    t.isComponent = true;
    t.hooks = Component::HooksOf<C>();
    t.makeComponent = [] { return std::unique_ptr<Component>(new C()); };
    return TypeBuilder<C>(t);
  }
  // A plain record (a struct held by value in components, copied deeply).
  template <class S>
  TypeBuilder<S> AddRecord(const char* name) {
    TypeInfo& t = Add(name, typeid(S), nullptr);
    t.makeRecord = [] { return std::make_shared<S>(); };
    return TypeBuilder<S>(t);
  }
  // Names for an enum's values, as content spells them.
  template <class E>
  void AddEnum(const char* name, std::vector<std::pair<std::string, E>> values) {
    auto& e = _enums[typeid(E)];
    e.name = name;
    e.values.clear();
    for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The same answer as Find(std::type_index), remembered by the type_info's address.
  const TypeInfo* Find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  const EnumInfo* FindEnum(std::type_index type) const;
  // Sets the execution order of a registered type by name (the game's table); false if unknown.
  bool SetExecutionOrder(std::string_view name, int order);
  int ExecutionOrderOf(const Component& c) const;
  // Makes a component by content name, or null.
  std::unique_ptr<Component> Create(std::string_view name) const;
  const TypeInfo* TypeOf(const Component& c) const;
  std::vector<const TypeInfo*> All() const;

  // Field-by-field copying through data trees.
  Data WriteFields(const TypeInfo& t, const void* obj) const;
  Data WriteComponent(const Component& c) const;

 private:
  TypeInfo& Add(const char* name, std::type_index type, const TypeInfo* base);
  std::vector<std::unique_ptr<TypeInfo>> _types;
  std::map<std::string, TypeInfo*, std::less<>> _byName;
  std::map<std::type_index, TypeInfo*> _byType;
  // _byType's answers by type_info address (a pointer hash instead of name compares); entries
  // are never removed, so only a "not registered" answer can go stale: Add forgets them all.
  mutable std::unordered_map<const std::type_info*, const TypeInfo*> _byTypeInfo;
  std::map<std::type_index, EnumInfo> _enums;
};

}  // namespace engine
