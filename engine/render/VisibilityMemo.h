#pragma once
// VisibilityMemo: whether the one camera of a frame sees a box (inside its frustum and within a
// cull distance), answered from an earlier exact answer while the camera cannot have moved far
// enough since to change it. Each answer keeps how far its deciding values (the planes' reach
// into the box, the distance to the limit) were from flipping. The memo adds up, frame by frame,
// how far at most the planes' normals, the planes' offsets from the eye and the eye itself have
// moved; a plane's reach into a box then moves by at most the normals' move times the box's
// reach from the eye where the answer was taken, plus the eye's and the offsets' moves. An answer
// is reused only while its margin stays above that (with a generous bound on the tests' own
// rounding), so the answer is always the exact test's.

#include <array>
#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/render/BoundingBox.h"
#include "engine/render/Frustum.h"

namespace engine {

class VisibilityMemo {
 public:
  // One exact answer for one box, kept by its owner (a renderer).
  struct Entry {
    uint64_t epoch = 0;  // the memo's epoch when taken; 0: none
    BoundingBox box;
    float limit = 0;
    bool seen = false;
    bool byPlane = false;  // not seen: a plane decided (else the distance)
    double planeMargin = 0, distanceMargin = 0;
    double reach = 0;  // the box's largest coordinate from the eye, plus its largest extent
    double size = 0;   // the box's largest coordinate plus its largest extent
    double normalDrift = 0, offsetDrift = 0, eyeDrift = 0;  // the memo's sums when taken
    double scale = 0, distance = 0;                         // for the rounding bound
    uint64_t reuses = 0;  // answers given from this entry without the test
  };

  // The frame's one camera: its planes and eye. Frames with no camera or several do not call
  // this (nor Sees); the sums carry on from the last frame that did.
  void BeginFrame(const Frustum& frustum, Vector3 eye);
  // frustum.Intersects(box) && Vector3::Distance(eye, box.center) <= limit for this frame's
  // camera, from `e` where it still holds (else worked out and kept in `e`).
  bool Sees(Entry& e, const BoundingBox& box, float limit) const;
  // The same without the memo.
  static bool SeesExactly(const Frustum& frustum, Vector3 eye, const BoundingBox& box, float limit);

 private:
  // Epochs are unique across memos, so that an entry taken by another memo never counts.
  static uint64_t NewEpoch();
  Frustum _frustum{};
  Vector3 _eye;
  std::array<double, 6> _offsets{};  // each plane's value at the eye
  bool _started = false;
  bool _usable = false;  // this frame's planes and eye are finite
  uint64_t _epoch = NewEpoch();
  double _normalDrift = 0, _offsetDrift = 0, _eyeDrift = 0;
  double _scale = 0;  // this frame's largest plane offset and eye coordinate
};

}  // namespace engine
