#pragma once
// Base of every scene object (nodes and components): identity plus the liveness flag that
// Ref<T> handles read. Destroying an object clears the flag at once; its memory lives on until
// the end of the frame so that code running inside it may finish.

#include <memory>

namespace engine {

class Object;

struct ObjectHandle {
  Object* object = nullptr;  // null once the object is destroyed
};

class Object {
 public:
  Object() : _handle(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
  virtual ~Object() { _handle->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return _handle->object != nullptr; }
  const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }

 protected:
  void MarkDestroyed() { _handle->object = nullptr; }

 private:
  std::shared_ptr<ObjectHandle> _handle;
};

}  // namespace engine
