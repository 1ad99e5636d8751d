#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"

namespace engine {

Matrix4 FitShadowMap(const RenderView& view, Vector3 lightDirection, float distance, int mapSize,
                     float& texelWorld) {
  mapSize = std::max(mapSize, 16);
  float nearD = std::max(view.nearClip, 0.01f);
  float farD = std::clamp(distance, nearD + 0.1f, std::max(view.farClip, nearD + 0.1f));
  float aspect = view.pixelHeight > 0 && view.pixelWidth > 0
                     ? static_cast<float>(view.pixelWidth) / static_cast<float>(view.pixelHeight)
                     : 16.0f / 9.0f;
  float tanY = std::tan(std::clamp(view.fieldOfView, 1.0f, 170.0f) * 0.5f * Mathf::DEG2RAD);
  float tanX = tanY * aspect;

  // A sphere around the slice of the frustum: its centre lies on the view axis, where it is
  // equally far from the near and far corners (or at the far end when that is nearer).
  float kNear = nearD * nearD * (tanX * tanX + tanY * tanY);
  float kFar = farD * farD * (tanX * tanX + tanY * tanY);
  float c = std::min(farD, ((farD * farD + kFar) - (nearD * nearD + kNear)) / (2 * (farD - nearD)));
  float radius =
      std::sqrt(std::max((farD - c) * (farD - c) + kFar, (c - nearD) * (c - nearD) + kNear));
  radius = std::ceil(radius);  // one size for every direction the camera faces
  Vector3 centre = view.position + view.forward.Normalized() * c;

  Vector3 dir =
      lightDirection.SqrMagnitude() > 1e-8f ? lightDirection.Normalized() : Vector3::Down();
  Vector3 up =
      std::abs(Vector3::Dot(dir, Vector3::Up())) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Matrix4 lightView =
      Matrix4::TRS(Vector3::Zero(), Quaternion::LookRotation(dir, up), Vector3::One()).Inverse();
  Vector3 lc = lightView.MultiplyPoint3x4(centre);
  texelWorld = 2 * radius / static_cast<float>(mapSize);
  lc.x = std::floor(lc.x / texelWorld) * texelWorld;
  lc.y = std::floor(lc.y / texelWorld) * texelWorld;
  Matrix4 proj = Matrix4::Orthographic(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                       lc.z - radius - SHADOW_CASTER_REACH, lc.z + radius);
  return proj * lightView;
}

}  // namespace engine
