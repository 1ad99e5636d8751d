#pragma once
// Internal to engine/physics: bit-for-bit equality of Bullet vectors and poses (-0 and 0 differ,
// a NaN equals itself), for the caches that must give exactly what a computation gave.

#include <LinearMath/btTransform.h>

#include <bit>
#include <cstdint>

namespace engine::physics_detail {

inline bool SameBits(const btVector3& a, const btVector3& b) {
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}

inline bool SameBits(const btTransform& a, const btTransform& b) {
  const btMatrix3x3& p = a.getBasis();
  const btMatrix3x3& q = b.getBasis();
  return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(p[0], q[0]) && SameBits(p[1], q[1]) &&
         SameBits(p[2], q[2]);
}

}  // namespace engine::physics_detail
