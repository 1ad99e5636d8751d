#pragma once
// Ref<T>: a weak handle to a node or component. It reads as none (null) from the moment its
// object is destroyed, so game code never has to unregister references.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : _handle(p ? static_cast<const Object*>(p)->Handle() : nullptr), _ptr(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

  T* Get() const { return (_handle && _handle->object) ? _ptr : nullptr; }
  // Reads as the object, or null once it is gone (so `T* p = ref;` is `ref.Get()`).
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    _handle.reset();
    _ptr = nullptr;
  }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  // A pointer of exactly this type compares here, not through the conversion above.
  template <class U, class = std::enable_if_t<
                         std::is_same_v<std::remove_const_t<U>, std::remove_const_t<T>>>>
  bool operator==(U* p) const {
    return Get() == p;
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  std::shared_ptr<ObjectHandle> _handle;
  T* _ptr = nullptr;
};

}  // namespace engine
