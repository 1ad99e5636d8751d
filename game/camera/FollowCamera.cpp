/*
 * Keeps a camera on a leash to a moving subject. At the start it is placed at full distance along
 * the world's back axis; after that, a logic step pulls it in only when she has got further away
 * than the leash. Without a subject the camera stays where it is.
 */
#include "game/camera/FollowCamera.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/camera/CameraSubject.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void FollowCamera::Register(engine::TypeRegistry& r) {
  BaseCamera::Register(r);
  r.AddComponent<FollowCamera, BaseCamera>("FollowCamera")
      .Field("_distance", &FollowCamera::_distance)
      .Field("_height", &FollowCamera::_height)
      .Field("_lookHeight", &FollowCamera::_lookHeight)
      .Field("_rotationSpeed", &FollowCamera::_rotationSpeed);
}

void FollowCamera::OnStart() {
  BaseCamera::OnStart();
  CameraSubject* mother = Subject();
  if (!mother) return;
  const Vector3 p = mother->SubjectNode().Position();
  const Vector3 pos = p + Vector3::Back() * _distance + Vector3::Up() * _height;
  const Vector3 look = p + Vector3::Up() * _lookHeight - pos;
  GetNode().SetPositionAndRotation(pos, Quaternion::LookRotation(look, Vector3::Up()));
}

void FollowCamera::Logic(float dt) {
  CameraSubject* mother = Subject();
  if (!mother) return;
  engine::Node& cam = GetNode();
  const Vector3 p = mother->SubjectNode().Position();
  Vector3 h(cam.Position().x - p.x, 0.0f, cam.Position().z - p.z);
  // Inside the leash the offset is kept, so walking towards the camera does not push it away. With
  // _distance 6 an offset of (6, 0, 8), length 10, becomes (3.6, 0, 4.8).
  if (h.Magnitude() > _distance) h = h.Normalized() * _distance;
  const Vector3 pos(p.x + h.x, p.y + _height, p.z + h.z);
  cam.SetPosition(pos);
  const Vector3 look = p + Vector3::Up() * _lookHeight - pos;
  // A camera at the look point has no direction to turn to.
  if (look.SqrMagnitude() < 1e-10f) return;
  cam.SetRotation(Quaternion::Slerp(cam.Rotation(), Quaternion::LookRotation(look, Vector3::Up()),
                                    _rotationSpeed * dt));
}

}  // namespace game
