#pragma once
// BirdAnimationCallbackRelay: sits on the bird's model node that carries its Animation and turns
// the "GrabPrey" event stored in its clips into the bird's GrabPrey (which ignores a second call
// in the same dive and any call on a miss).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Bird;

class BirdAnimationCallbackRelay : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void GrabPrey();

  engine::Ref<Bird> _bird;
};

// BirdSplineDebug: a marker placed on the bird's spline holders (the nodes whose children are
// the points of a flight loop), so that tools and dumps can tell them apart. No behaviour.
class BirdSplineDebug : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
};

}  // namespace game
