#pragma once
// Area: a region of a level, a polygon on the ground plane (corners as offsets from the node's
// position; the node's rotation and scale are not applied) with a vertical band of `_height`
// centred on the node. It answers whether a point lies inside and how deep: the horizontal
// distance to the outline, 0 outside. The bounding box is computed on first use and cached, so
// an area must not move after it has been asked.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Area : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // Gives an area of fewer than three corners a default shape: a square of radius 10 when it
  // has none, a triangle otherwise.
  void Initialize();
  void GetBoundingBox(engine::Vector3& center, engine::Vector3& extents);
  bool IsPointInside(engine::Vector3 p);
  // The point of the outline horizontally nearest to p, at p's height; the origin without
  // corners.
  engine::Vector3 GetClosestPoint(engine::Vector3 p) const;
  float GetDepth(engine::Vector3 p);

  // Content fields.
  bool _showTriangulation = false;
  float _height = 15.0f;
  engine::Color _debugColor = engine::Color::White();
  std::vector<engine::Vector3> _points;
  engine::Vector3 _boundingBoxCenter;
  engine::Vector3 _boundingBoxExtents;
  bool _boundingBoxCalculated = false;
};

}  // namespace game
