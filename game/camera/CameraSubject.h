#pragma once
// CameraSubject: what the play cameras read of the creature they follow (the mother): her node,
// the way she is heading and her head bone. Her component implements it and makes itself the
// current subject in its creation hook, so the cameras need none of her code; whatever she asks
// of the camera goes through the camera's own operations (shakes, the follow override).

#include "engine/core/Vector.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace game {

class CameraSubject {
 public:
  // The current subject, or null: none was made current, or its component is destroyed.
  static CameraSubject* Current();
  // Makes `component` the current subject; a component that does not implement this interface
  // (or null) leaves none.
  static void MakeCurrent(engine::Component* component);
  // The component of `node` that implements this interface, or null.
  static CameraSubject* On(const engine::Node& node);

  virtual engine::Node& SubjectNode() = 0;
  virtual engine::Vector3 SubjectHeading() const = 0;
  // The bone the camera bobs with, or null.
  virtual engine::Node* SubjectHead() const = 0;

 protected:
  ~CameraSubject() = default;
};

}  // namespace game
