/*
 * Answers ray queries from a hashed grid over x and z, falling back to Bullet's tree walk.
 * Creating, moving or destroying a proxy goes through Enter and Leave, which file its `_held`
 * entry by the leaf's box; Leave undoes exactly what Enter noted, so the two must stay paired. A
 * ray then runs GridRay, which gathers candidates through Take, sorts them into the walk's order
 * and only then calls back. Calls that may reshape the trees bump `_shape`, which makes every kept
 * place stale at once.
 */
#include "engine/physics/internal/RayBroadphase.h"

#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/internal/Bits.h"

namespace engine::physics_detail {

namespace {

constexpr double CELL = 4.0;         // metres a side
// Must stay a power of two, since Bucket masks the hash with BUCKETS - 1.
constexpr size_t BUCKETS = 4096;     // cells share buckets by a hash of their place
constexpr int MOST_CELLS = 256;      // a box over more cells goes in the short list
constexpr int MOST_RAY_CELLS = 400;  // a ray over more cells takes Bullet's walk
constexpr double REACH = 1e6;        // coordinates beyond this take Bullet's walk
constexpr double LONGEST_RAY = 1e4;  // and so do rays longer than this
constexpr double PAD = 0.01;         // far beyond the rounding of the ray-box test
constexpr int DEEPEST = 62;          // path bits an order key holds below the set's bit

// The cell of a coordinate within REACH (a floor without a call).
int CellOf(double v) {
  // The cast rounds toward zero, so negative fractions step down one: -0.5 gives c = -0.125, i =
  // 0, cell -1, while -8 gives exactly -2 and stays there.
  const double c = v * (1.0 / CELL);
  const int i = static_cast<int>(c);
  return i - (c < i);
}

bool SameBox(const btDbvtVolume& a, const btDbvtVolume& b) {
  return SameBits(a.Mins(), b.Mins()) && SameBits(a.Maxs(), b.Maxs());
}

bool InReach(const btVector3& v, double reach) {
  // The comparison is negated so that a NaN coordinate counts as out of reach.
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(static_cast<double>(v[i])) < reach)) return false;
  return true;
}

}  // namespace

RayBroadphase::RayBroadphase() : _buckets(BUCKETS) {}

std::vector<uint32_t>& RayBroadphase::Bucket(int x, int z) {
  // Unsigned arithmetic lets negative cells wrap without harm. Distant cells may land in one
  // bucket, so a bucket's entries are only candidates until Take has tested them.
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  return _buckets[h & (BUCKETS - 1)];
}

void RayBroadphase::Enter(uint32_t index) {
  Held& h = _held[index];
  // The leaf's box, not the proxy's own, because that is what the tree walk tests.
  const btDbvtVolume& v = h.proxy->leaf->volume;
  h.wide = false;
  h.unsafe = !InReach(v.Mins(), REACH) || !InReach(v.Maxs(), REACH);
  if (h.unsafe) {
    // While even one such entry exists, GridRay refuses every ray.
    ++_unsafe;
    return;
  }
  h.x0 = CellOf(v.Mins().x());
  h.z0 = CellOf(v.Mins().z());
  h.x1 = CellOf(v.Maxs().x());
  h.z1 = CellOf(v.Maxs().z());
  if ((h.x1 - h.x0 + 1) * (h.z1 - h.z0 + 1) > MOST_CELLS) {
    h.wide = true;
    _wide.push_back(index);
    return;
  }
  // One push per cell: a box with two cells in the same bucket is listed there twice. Leave
  // removes one per cell, and GridRay's `seen` mark skips repeats.
  for (int z = h.z0; z <= h.z1; ++z)
    for (int x = h.x0; x <= h.x1; ++x) Bucket(x, z).push_back(index);
}

void RayBroadphase::Leave(uint32_t index) {
  Held& h = _held[index];
  if (h.unsafe) {
    --_unsafe;
    return;
  }
  if (h.wide) {
    std::erase(_wide, index);
    return;
  }
  for (int z = h.z0; z <= h.z1; ++z)
    for (int x = h.x0; x <= h.x1; ++x) {
      std::vector<uint32_t>& b = Bucket(x, z);
      // The last entry fills the gap; order within a bucket is free because GridRay sorts what it
      // finds.
      auto it = std::find(b.begin(), b.end(), index);
      if (it == b.end()) continue;  // a second cell of the same bucket
      *it = b.back();
      b.pop_back();
    }
}

void RayBroadphase::Place(btDbvtProxy* proxy) {
  const int id = proxy->m_uniqueId;
  if (id < 0 || id >= static_cast<int>(_heldOfProxy.size()) || _heldOfProxy[id] < 0) return;
  const auto index = static_cast<uint32_t>(_heldOfProxy[id]);
  const Held& h = _held[index];
  // Take reads the leaf's current box, so a box that shrank from cells 0..2 to 1..2 can keep its
  // old entry at the cost of a wasted test.
  const btDbvtVolume& v = proxy->leaf->volume;
  // Still within the cells it was entered in: nothing to do.
  if (!h.unsafe && !h.wide && InReach(v.Mins(), REACH) && InReach(v.Maxs(), REACH) &&
      CellOf(v.Mins().x()) >= h.x0 && CellOf(v.Mins().z()) >= h.z0 &&
      CellOf(v.Maxs().x()) <= h.x1 && CellOf(v.Maxs().z()) <= h.z1)
    return;
  Leave(index);
  Enter(index);
}

btBroadphaseProxy* RayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                              int shapeType, void* userPtr,
                                              int collisionFilterGroup, int collisionFilterMask,
                                              btDispatcher* dispatcher) {
  // Bullet goes first: the id and the leaf read below come from it.
  auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  const int id = proxy->m_uniqueId;
  if (id >= static_cast<int>(_heldOfProxy.size())) _heldOfProxy.resize(id + 1, -1);
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<uint32_t>(_held.size());
    _held.emplace_back();
  }
  // Clears a reused entry's old place and ray mark; `placedIn` 0 never matches, as `_shape` starts
  // at 1 and only grows.
  _held[index] = Held{};
  _held[index].proxy = proxy;
  _heldOfProxy[id] = static_cast<int32_t>(index);
  Enter(index);
  ++_shape;
  return proxy;
}

void RayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const int id = proxy->m_uniqueId;
  if (id >= 0 && id < static_cast<int>(_heldOfProxy.size()) && _heldOfProxy[id] >= 0) {
    const auto index = static_cast<uint32_t>(_heldOfProxy[id]);
    // Before Bullet's call, which releases the proxy. Leave works from the noted cells alone.
    Leave(index);
    _held[index].proxy = nullptr;
    _free.push_back(index);
    _heldOfProxy[id] = -1;
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  ++_shape;
}

void RayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                            const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  // The tree changes shape only where the proxy's leaf is made anew or takes a new box.
  const btDbvtNode* leaf = p->leaf;
  // A copy, since Bullet can rewrite the leaf's volume in place.
  const btDbvtVolume box = leaf->volume;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (p->leaf != leaf || !SameBox(p->leaf->volume, box)) ++_shape;
  Place(p);
}

void RayBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet may move a resting leaf to the fixed set here, giving it the proxy's own box. The
  // former leaf box contained that one, so the cells entered still cover it.
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  ++_shape;
}

void RayBroadphase::resetPool(btDispatcher* dispatcher) {
  btDbvtBroadphase::resetPool(dispatcher);
  ++_shape;
}

// False means only that the leaf's place cannot be told and the whole ray must take Bullet's walk;
// a miss returns true like a hit.
bool RayBroadphase::Take(Held& h, const btVector3& from, const btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
  const btDbvtNode* leaf = h.proxy->leaf;
  // Clear of the box around the ray's swept box: the test below fails too.
  const btVector3& lo = leaf->volume.Mins();
  const btVector3& hi = leaf->volume.Maxs();
  if (hi.x() < _reachLo.x() || lo.x() > _reachHi.x() || hi.z() < _reachLo.z() ||
      lo.z() > _reachHi.z() || hi.y() < _reachLo.y() || lo.y() > _reachHi.y())
    return true;
  // The walk's own test of a node, on the leaf.
  btVector3 bounds[2];
  // Growing the leaf's box by the swept box, mirrored, reduces the sweep to a plain ray from
  // `from`.
  bounds[0] = leaf->volume.Mins() - aabbMax;
  bounds[1] = leaf->volume.Maxs() - aabbMin;
  btScalar tmin = 1.f;
  unsigned int signs[3] = {callback.m_signs[0], callback.m_signs[1], callback.m_signs[2]};
  if (!btRayAabb2(from, callback.m_rayDirectionInverse, signs, bounds, tmin, 0.f,
                  callback.m_lambda_max))
    return true;
  if (keepPlaces && h.placedIn == _shape) {
    _found.push_back({h.place, h.proxy});
    return true;
  }
  // Its place in the walk: one bit per level from the root down, 0 for a second child (taken
  // first), below a top bit for the fixed set (walked second).
  uint64_t path = 0;
  int depth = 0;
  const btDbvtNode* n = leaf;
  for (; n->parent; n = n->parent) {
    if (++depth > DEEPEST) return false;
    // Each step up shifts earlier bits down, so the root's choice ends on top. A first child under
    // the root's second child gives 01: after 00, before everything under the root's first child.
    path = (path >> 1) | (static_cast<uint64_t>(n->parent->childs[0] == n) << 63);
  }
  const int set = h.proxy->stage == STAGECOUNT ? 1 : 0;
  // The climb must end at the root of the tree the stage names, or the key would order it in the
  // wrong set.
  if (n != m_sets[set].m_root) return false;
  h.place = static_cast<uint64_t>(set) << 63 | path >> 1;
  h.placedIn = _shape;
  _found.push_back({h.place, h.proxy});
  return true;
}

bool RayBroadphase::GridRay(const btVector3& from, const btVector3& to,
                            btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                            const btVector3& aabbMax) {
  // Bullet gives a zero direction component the inverse BT_LARGE_FLOAT, which the slightly larger
  // limit admits while infinity and NaN fail.
  if (_unsafe > 0 || !InReach(from, REACH) || !InReach(to, REACH) ||
      !InReach(aabbMin, LONGEST_RAY) || !InReach(aabbMax, LONGEST_RAY) ||
      !InReach(callback.m_rayDirectionInverse, BT_LARGE_FLOAT * 1.0001) ||
      !(callback.m_lambda_max >= 0 && callback.m_lambda_max < LONGEST_RAY))
    return false;
  // When the mark wraps, old `seen` values could equal new marks, so all are cleared and 0 stays
  // "never seen".
  if (++_ray == 0) {
    for (Held& h : _held) h.seen = 0;
    _ray = 1;
  }
  _found.clear();
  _reachLo = from;
  _reachLo.setMin(to);
  _reachLo += aabbMin - btVector3(PAD, PAD, PAD);
  _reachHi = from;
  _reachHi.setMax(to);
  _reachHi += aabbMax + btVector3(PAD, PAD, PAD);
  // Wide entries are in no bucket and listed once, so they need no `seen` check.
  for (uint32_t index : _wide)
    if (!Take(_held[index], from, callback, aabbMin, aabbMax)) return false;
  // The cells the ray's swept box crosses, row by row along z.
  const double ax = from.x(), az = from.z();
  const double dx = to.x() - ax, dz = to.z() - az;
  const double loX = aabbMin.x() - PAD, hiX = aabbMax.x() + PAD;
  const double loZ = aabbMin.z() - PAD, hiZ = aabbMax.z() + PAD;
  const int row0 = CellOf(std::min(az, az + dz) + loZ), row1 = CellOf(std::max(az, az + dz) + hiZ);
  if (row1 - row0 >= MOST_RAY_CELLS) return false;
  int cells = 0;
  const bool alongZ = std::fabs(dz) > 1e-9;
  const double byZ = alongZ ? 1 / dz : 0;
  for (int z = row0; z <= row1; ++z) {
    double t0 = 0, t1 = 1;
    if (alongZ && row0 != row1) {
      // The part of the ray whose swept box touches row z. For a bare ray from (0, 0) with dx = dz
      // = 10, row 1 (4 to 8) gives 0.399 to 0.801, so x from 3.98 to 8.02 with the padding,
      // columns 0 to 2.
      double u = (z * CELL - hiZ - az) * byZ, v = ((z + 1) * CELL - loZ - az) * byZ;
      if (u > v) std::swap(u, v);
      t0 = std::max(u, 0.0);
      t1 = std::min(v, 1.0);
      if (t0 > t1) continue;
    }
    const double xa = ax + dx * t0, xb = ax + dx * t1;
    const int col0 = CellOf(std::min(xa, xb) + loX), col1 = CellOf(std::max(xa, xb) + hiX);
    cells += col1 - col0 + 1;
    // Giving up midway is harmless: nothing has reached the callback, and the next grid ray clears
    // `_found`.
    if (cells > MOST_RAY_CELLS) return false;
    for (int x = col0; x <= col1; ++x)
      for (uint32_t index : Bucket(x, z)) {
        Held& h = _held[index];
        if (h.seen == _ray) continue;
        h.seen = _ray;
        if (!Take(h, from, callback, aabbMin, aabbMax)) return false;
      }
  }
  // Few: sorted in place.
  for (size_t i = 1; i < _found.size(); ++i)
    for (size_t k = i; k > 0 && _found[k].order < _found[k - 1].order; --k)
      std::swap(_found[k], _found[k - 1]);
  // Runs after every test has passed, so Bullet's walk never repeats a proxy already reported, and
  // a callback that changes its own limits cannot alter which leaves were found.
  for (const Candidate& c : _found) callback.process(c.proxy);
  return true;
}

void RayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                            btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                            const btVector3& aabbMax) {
  if (gridRays && GridRay(rayFrom, rayTo, callback, aabbMin, aabbMax)) {
    ++gridRayCount;
    return;
  }
  ++walkedRayCount;
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
}

}  // namespace engine::physics_detail
