#pragma once
// SceneSingleton<T>: the one idiom for a component that exists once per scene and is reached
// through `T::Get()`, which returns a Ref: it reads as none once the instance is destroyed (with
// its scene), so nothing has to unregister. The instance takes the slot in its creation hook:
//
//   static engine::Ref<NavManager> Get() { return engine::SceneSingleton<NavManager>::Get(); }
//   void NavManager::OnCreate() {
//     if (!engine::SceneSingleton<NavManager>::Claim(this)) GetWorld().Destroy(&GetNode());
//   }

#include "engine/scene/Ref.h"

namespace engine {

template <class T>
class SceneSingleton {
 public:
  static Ref<T> Get() { return Slot(); }
  // Takes the slot for `self` unless another live instance holds it; false when one does (the
  // caller then removes itself).
  static bool Claim(T* self) {
    Ref<T>& slot = Slot();
    if (slot && slot.Get() != self) return false;
    slot = self;
    return true;
  }
  // Takes the slot for `self` even from a live instance (the latest one made wins).
  static void Replace(T* self) { Slot() = self; }

 private:
  static Ref<T>& Slot() {
    static Ref<T> slot;
    return slot;
  }
};

}  // namespace engine
