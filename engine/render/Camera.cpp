/*
 * Finds the live cameras, turns a camera's node pose and lens settings into view and projection
 * matrices, and queues its one-off renders. A world point goes through the view matrix, the
 * projection and the divide by w to become viewport fractions, which the pixel size then scales to
 * screen pixels. Enabling and disabling a camera joins it to and takes it from the world's
 * RenderSystem, whose list the camera lookups prefer over a scan of the world.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

// The target texture and the pending requests are not registered, so code working from these
// fields does not see them.
void Camera::Register(TypeRegistry& r) {
  r.AddEnum<ClearFlags>("CameraClearFlags", {{"SKYBOX", ClearFlags::SKYBOX},
                                             {"SOLID_COLOR", ClearFlags::SOLID_COLOR},
                                             {"DEPTH", ClearFlags::DEPTH},
                                             {"NOTHING", ClearFlags::NOTHING}});
  r.AddComponent<Camera, Component>("Camera")
      .Field("_fieldOfView", &Camera::_fieldOfView)
      .Field("_nearClipPlane", &Camera::_nearClipPlane)
      .Field("_farClipPlane", &Camera::_farClipPlane)
      .Field("_depth", &Camera::_depth)
      .Field("_cullingMask", &Camera::_cullingMask)
      .Field("_layerCullDistances", &Camera::_layerCullDistances)
      .Field("_useOcclusionCulling", &Camera::_useOcclusionCulling)
      .Field("_clearFlags", &Camera::_clearFlags)
      .Field("_backgroundColor", &Camera::_backgroundColor);
}

namespace {
// Calls `f` on every enabled camera the render system knows (or, without one, the world's) until
// it returns true.
template <class F>
void ForLiveCameras(F&& f) {
  World* w = World::Current();
  if (!w) return;
  // The system's list is final even when it is empty; the world scan below runs only when there is
  // no render system.
  if (RenderSystem* rs = w->GetSystem<RenderSystem>()) {
    for (Camera* c : rs->Cameras())
      if (c->IsAlive() && c->IsActiveAndEnabled() && f(c)) return;
    return;
  }
  for (Camera* c : w->FindAll<Camera>())
    if (c->IsActiveAndEnabled() && f(c)) return;
}
}  // namespace

Camera* Camera::Main() {
  const std::string& tag = ProjectSettings::Get().mainCameraTag;
  Camera* main = nullptr;
  ForLiveCameras([&](Camera* c) {
    if (!c->GetNode().CompareTag(tag)) return false;
    main = c;
    return true;
  });
  return main;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  ForLiveCameras([&](Camera* c) {
    out.push_back(c);
    return false;
  });
  // The sort must be stable so that equal depths keep the order visited: depths 1, 0, 1 come out
  // as second, first, third.
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->_depth < b->_depth; });
  return out;
}

std::array<float, Camera::LAYER_COUNT> Camera::LayerCullDistances() const {
  std::array<float, LAYER_COUNT> out{};
  for (size_t i = 0; i < out.size() && i < _layerCullDistances.size(); ++i)
    out[i] = _layerCullDistances[i];
  return out;
}

void Camera::SetLayerCullDistances(const std::vector<float>& d) {
  _layerCullDistances.assign(LAYER_COUNT, 0.0f);
  for (size_t i = 0; i < d.size() && i < static_cast<size_t>(LAYER_COUNT); ++i)
    _layerCullDistances[i] = d[i];
}

// With a far clip of 1000, a layer distance of 200 gives 200, while 0, 1500 or a layer outside the
// list gives 1000.
float Camera::CullDistanceFor(int layer) const {
  float limit = _farClipPlane;
  if (layer >= 0 && static_cast<size_t>(layer) < _layerCullDistances.size()) {
    float d = _layerCullDistances[static_cast<size_t>(layer)];
    if (d > 0 && d < limit) limit = d;
  }
  return limit;
}

// The floor of 1 keeps Aspect from dividing by zero when the screen reports no size.
int Camera::PixelWidth() const {
  return _targetTexture ? _targetTexture->Width() : std::max(1, Screen::Width());
}
int Camera::PixelHeight() const {
  return _targetTexture ? _targetTexture->Height() : std::max(1, Screen::Height());
}
float Camera::Aspect() const {
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

// Unit scale keeps the node's own scale out of the view.
Matrix4 Camera::WorldToCameraMatrix() const {
  return Matrix4::TRS(GetNode().Position(), GetNode().Rotation(), Vector3::One()).Inverse();
}

Matrix4 Camera::ProjectionMatrix() const {
  // Guard the projection against degenerate settings instead of producing NaNs.
  float n = std::max(_nearClipPlane, 1e-4f);
  // Far must stay beyond near: near 0.3 with far 0.1 gives a far of 0.3003.
  float f = std::max(_farClipPlane, n * 1.001f);
  float fov = std::clamp(_fieldOfView, 0.01f, 179.0f);
  return Matrix4::Perspective(fov, Aspect(), n, f);
}

// The returned z is taken before the projection, so it stays a distance and turns negative behind
// the camera, where x and y are still filled in. After the divide, -1, 0 and 1 map to 0, 0.5 and
// 1.
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  Vector3 local = WorldToCameraMatrix().MultiplyPoint3x4(p);
  Vector4 clip = ProjectionMatrix() * Vector4(local, 1.0f);
  float w = clip.w != 0 ? clip.w : 1e-6f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  Vector3 v = WorldToViewportPoint(p);
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

// Both cameras then share one target texture; pending requests and the node's scale are not
// copied.
void Camera::CopyFrom(const Camera& o) {
  _fieldOfView = o._fieldOfView;
  _nearClipPlane = o._nearClipPlane;
  _farClipPlane = o._farClipPlane;
  _depth = o._depth;
  _cullingMask = o._cullingMask;
  _layerCullDistances = o._layerCullDistances;
  _useOcclusionCulling = o._useOcclusionCulling;
  _clearFlags = o._clearFlags;
  _backgroundColor = o._backgroundColor;
  _targetTexture = o._targetTexture;
  GetNode().SetPositionAndRotation(o.GetNode().Position(), o.GetNode().Rotation());
}

// The request is stored before the system is told. On a node that is not live, or without a render
// system, it just waits in the queue.
void Camera::RenderWithReplacement(std::shared_ptr<Material> replacement, const std::string& tag) {
  _requests.push_back({std::move(replacement), tag});
  if (GetNode().IsLive())
    if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->QueueRender(this);
}

// Swapping empties the queue, so each request is handed out once, in the order asked.
std::vector<Camera::RenderRequest> Camera::TakeRenders() {
  std::vector<RenderRequest> out;
  out.swap(_requests);
  return out;
}

void Camera::OnEnable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Join(this);
}

void Camera::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetSystem<RenderSystem>()) rs->Leave(this);
}

}  // namespace engine
