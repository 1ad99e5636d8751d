#pragma once
// Internal to engine/physics: what a straight line does to a height field, told from the field's
// samples alone where that is certain (the line casts use it to leave a field out of Bullet's ray
// test, or to answer a yes-or-no cast without one).

#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine::physics_detail {

struct ColliderSlot;
class RowMaxima;

// What a straight line does to a height field, told from its samples alone where that is
// certain: it passes clear above the surface everywhere, or it starts clearly above the surface
// and has a point clearly below it (so it crosses the surface, and the ray test hits it). A line
// that comes nearer the surface than the margin anywhere else is left to the ray test. The
// surface is the collision's: each cell two flat triangles split from its (x + 1, z) corner to
// its (x, z + 1) corner.
enum class TerrainLine { CLEAR, CROSSES, UNSURE };

// `rows`, when given, holds the field's row maxima: rows and bands of rows that the line misses
// or crosses well above their highest corners are passed whole (the same answer as without
// them, found sooner).
TerrainLine ProbeTerrainLine(const ColliderSlot& s, const btCollisionObject& o, btVector3 from,
                             btVector3 to, bool crossing, const RowMaxima* rows = nullptr);

}  // namespace engine::physics_detail
