#pragma once
// Internal to engine/physics: the step's contact algorithm for a convex shape (or a compound's
// convex part) against a height field. It is Bullet's own, with one difference: when the pair's
// inputs (both objects' poses, the part's pose, both shapes and their sizes, the manifold) are
// bit for bit those of its last run, the contact points that run found are added again in the
// same order instead of walking the field's triangles and running a contact test per triangle.
// Adding them and refreshing the manifold are Bullet's own, so the manifold, its points and the
// contact callbacks come out as they would have; only the triangle walk is left out.

#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace engine::physics_detail {

// Whether the algorithms add a run's points again, and how many runs did.
struct GroundContactCount {
  bool keep = true;  // off, every run walks the triangles (the tests compare the two)
  uint64_t kept = 0;
};

// Makes the algorithms, the convex object first or the height field first.
struct GroundContacts : btCollisionAlgorithmCreateFunc {
  GroundContacts(bool swapped, GroundContactCount& count) : swapped(swapped), count(&count) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;
  // The size the dispatcher's algorithm pool needs for these algorithms.
  static int AlgorithmSize();
  // Registers both orders for every convex shape type against height fields.
  static void Register(btCollisionDispatcher& dispatcher, GroundContacts& convexFirst,
                       GroundContacts& fieldFirst);

  bool swapped;
  GroundContactCount* count;
};

}  // namespace engine::physics_detail
