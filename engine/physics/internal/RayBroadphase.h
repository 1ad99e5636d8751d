#pragma once
// Internal to engine/physics: Bullet's tree broadphase with a shorter ray walk. Bullet's walk of a
// ray (or of a box swept along a line) through its trees reaches exactly the leaves whose own
// boxes pass its ray-box test, since every node's box holds its children's and the test can only
// widen with the box, and it reaches them in depth-first order (second child first, the moving
// set's tree before the fixed set's). This broadphase keeps every proxy in a grid of cells over x
// and z (proxies whose box spans many cells in a short list of their own), gives the leaves of
// the cells a ray crosses the walk's own test, and hands those that pass to the callback in the
// walk's order, read from each leaf's path to its tree's root (kept until the trees may change
// shape). Anything it cannot vouch for (coordinates out of range, a ray over too many cells, a
// tree too deep for its order keys) takes Bullet's walk. It never touches the trees themselves:
// pairs and their order stay Bullet's.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class RayBroadphase : public btDbvtBroadphase {
 public:
  RayBroadphase();
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void resetPool(btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;

  // Off, every ray takes Bullet's walk (the tests compare the two).
  bool gridRays = true;
  // Off, a leaf's place in the walk is worked out for every ray that reaches it; on, it is kept
  // until the trees may have changed shape.
  bool keepPlaces = true;
  uint64_t gridRayCount = 0;    // rays answered from the grid
  uint64_t walkedRayCount = 0;  // rays that took Bullet's walk

 private:
  // A proxy and the cells its leaf box was entered in.
  struct Held {
    btDbvtProxy* proxy = nullptr;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool wide = false;    // in the short list instead of the cells
    bool unsafe = false;  // a box with a coordinate out of range
    uint32_t seen = 0;    // the ray that last took it
    // Its place in the walk as worked out while the trees were as in `placedIn` (none at 0).
    uint64_t placedIn = 0, place = 0;
  };
  struct Candidate {
    uint64_t order;  // the set, then the path from the root
    btDbvtProxy* proxy;
  };

  void Enter(uint32_t index);
  void Leave(uint32_t index);
  void Place(btDbvtProxy* proxy);
  bool GridRay(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax);
  bool Take(Held& h, const btVector3& from, const btBroadphaseRayCallback& callback,
            const btVector3& aabbMin, const btVector3& aabbMax);
  std::vector<uint32_t>& Bucket(int x, int z);

  std::vector<Held> _held;
  std::vector<uint32_t> _free;        // entries no proxy uses
  std::vector<int32_t> _heldOfProxy;  // by the proxy's unique id, -1 for none
  std::vector<std::vector<uint32_t>> _buckets;
  std::vector<uint32_t> _wide;  // entries in the short list
  int _unsafe = 0;              // entries whose box is out of range
  uint32_t _ray = 0;            // the current ray's mark
  // Counts the changes that may have reshaped the trees: a proxy made or destroyed, a leaf moved
  // or taken to the other set, the broadphase's own work between steps.
  uint64_t _shape = 1;
  std::vector<Candidate> _found;
  btVector3 _reachLo{0, 0, 0}, _reachHi{0, 0, 0};  // the box around the current ray's swept box
};

}  // namespace engine::physics_detail
