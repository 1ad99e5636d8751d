/*
 * Keeps one TypeInfo per C++ type and finds it by content name or by C++ type. Add makes or resets
 * an entry, and the builder calls that follow fill in its fields and methods. Lookups of fields
 * and methods climb the base chain, so a base has to be registered before its derived types: its
 * entry is looked up once, at their registration. Entries stay at one address for the registry's
 * lifetime, which lets components and derived entries hold plain pointers to them.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"

namespace engine {

// The pointers lead into the entries' own vectors, so adding a field or registering a type again
// invalidates them.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // Own fields come first, so a field here hides an inherited one of the same name.
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return base ? base->FindField(n) : nullptr;
}

const std::function<void(void*)>* TypeInfo::FindMethod(std::string_view n) const {
  if (auto it = methods.find(n); it != methods.end()) return &it->second;
  return base ? base->FindMethod(n) : nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(const char* name, std::type_index type, const TypeInfo* base) {
  if (auto it = _byType.find(type); it != _byType.end()) {
    // Registering again (tests, several worlds) refreshes the entry's fields.
    TypeInfo& t = *it->second;
    t.fields.clear();
    t.methods.clear();
    // The execution order is left as it stands, including one set by SetExecutionOrder.
    t.base = base;
    return t;
  }
  auto t = std::make_unique<TypeInfo>();
  t->name = name;
  t->type = type;
  t->base = base;
  // A copy taken now: changing the base's order later does not reach this type.
  if (base) t->executionOrder = base->executionOrder;
  TypeInfo* raw = t.get();
  _byTypeInfo.clear();
  _types.push_back(std::move(t));
  _byName[raw->name] = raw;
  _byType[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
  // A null answer is remembered as well. The lookup writes to the cache although the method is
  // const, so concurrent calls need a lock outside.
  auto [it, made] = _byTypeInfo.try_emplace(&type, nullptr);
  if (made) it->second = Find(std::type_index(type));
  return it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = _enums.find(type);
  return it == _enums.end() ? nullptr : &it->second;
}

bool TypeRegistry::SetExecutionOrder(std::string_view name, int order) {
  auto it = _byName.find(name);
  if (it == _byName.end()) return false;
  it->second->executionOrder = order;
  return true;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& c) const {
  // A component not made through the registry may have no entry set; its dynamic type is looked up
  // instead, giving null if unregistered.
  if (c.Type()) return c.Type();
  return Find(typeid(c));
}

int TypeRegistry::ExecutionOrderOf(const Component& c) const {
  const TypeInfo* t = TypeOf(c);
  return t ? t->executionOrder : 0;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
  const TypeInfo* t = Find(name);
  // Record entries have no component factory, so their names give null here too.
  if (!t || !t->makeComponent) return nullptr;
  auto c = t->makeComponent();
  c->_type = t;
  return c;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : _types) out.push_back(t.get());
  return out;
}

Data TypeRegistry::WriteFields(const TypeInfo& t, const void* obj) const {
  Data d = Data::Object();
  for (const FieldInfo* f : t.AllFields())
    d.Set(f->name, f->codec->Write(f->address(const_cast<void*>(obj))));
  return d;
}

Data TypeRegistry::WriteComponent(const Component& c) const {
  const TypeInfo* t = TypeOf(c);
  Data d = Data::Object();
  // An unregistered type is still written, as "?" and without fields, so a dump does not lose the
  // component.
  d.Set("type", Data::String(t ? t->name : "?"));
  d.Set("enabled", Data::Bool(c.Enabled()));
  if (t) d.Set("fields", WriteFields(*t, &c));
  Data state = c.DebugState();
  if (!state.IsNone()) d.Set("state", std::move(state));
  return d;
}

}  // namespace engine
