/*
 * Turns a projector's pose and lens fields into the matrix its blob is drawn with, and keeps the
 * projector in the render system's list while it is enabled.
 */
#include "engine/render/Projector.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void Projector::Register(TypeRegistry& r) {
  r.AddComponent<Projector, Component>("Projector")
      .Field("_nearClipPlane", &Projector::_nearClipPlane)
      .Field("_farClipPlane", &Projector::_farClipPlane)
      .Field("_fieldOfView", &Projector::_fieldOfView)
      .Field("_aspectRatio", &Projector::_aspectRatio)
      .Field("_orthographic", &Projector::_orthographic)
      .Field("_orthographicSize", &Projector::_orthographicSize)
      .Field("_material", &Projector::_material);
}

void OcclusionPortal::Register(TypeRegistry& r) {
  r.AddComponent<OcclusionPortal, Component>("OcclusionPortal")
      .Field("_open", &OcclusionPortal::_open);
}

Matrix4 Projector::ViewProjection() const {
  // Unit scale: the node's own scale does not resize the projected area.
  Matrix4 view = Matrix4::TRS(GetNode().Position(), GetNode().Rotation(), Vector3::One()).Inverse();
  // The setters store any value, so limits apply here: near 0 and far 0 become 0.0001 and
  // 0.0001001, not an empty range.
  float n = std::max(_nearClipPlane, 1e-4f);
  float f = std::max(_farClipPlane, n * 1.001f);
  float aspect = std::max(_aspectRatio, 1e-3f);
  Matrix4 proj;
  if (_orthographic) {
    // Half the height: size 1 with aspect 2 covers 4 by 2 units.
    float h = std::max(_orthographicSize, 1e-4f);
    proj = Matrix4::Orthographic(-h * aspect, h * aspect, -h, h, n, f);
  } else {
    proj = Matrix4::Perspective(std::clamp(_fieldOfView, 0.01f, 179.0f), aspect, n, f);
  }
  return proj * view;
}

void Projector::OnEnable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
}

void Projector::OnDisable() {
  // The system holds a bare pointer, which must not outlive the projector.
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
}

}  // namespace engine
