#pragma once
// Projector: throws its material onto whatever lies in its view (a blob shadow under a creature
// when it points down). It looks along its node's forward axis; the far clip limits its reach.

#include <memory>

#include "engine/core/Matrix4.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class Projector : public Component {
 public:
  static void Register(TypeRegistry& r);

  float NearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float d) { _nearClipPlane = d; }
  float FarClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float d) { _farClipPlane = d; }
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float d) { _fieldOfView = d; }
  // Width over height of the projected area.
  float AspectRatio() const { return _aspectRatio; }
  void SetAspectRatio(float a) { _aspectRatio = a; }
  bool Orthographic() const { return _orthographic; }
  void SetOrthographic(bool o) { _orthographic = o; }
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float s) { _orthographicSize = s; }
  const std::shared_ptr<Material>& GetMaterial() const { return _material; }
  void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }

  // World to the projector's clip space (depth over [-1, 1]).
  Matrix4 ViewProjection() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _nearClipPlane = 0.1f;
  float _farClipPlane = 100;
  float _fieldOfView = 60;
  float _aspectRatio = 1;
  bool _orthographic = false;
  float _orthographicSize = 1;
  std::shared_ptr<Material> _material;
};

// Occlusion portal: a door the culling may treat as open or closed. Only the flag is kept.
class OcclusionPortal : public Component {
 public:
  static void Register(TypeRegistry& r);
  bool Open() const { return _open; }
  void SetOpen(bool open) { _open = open; }

 private:
  bool _open = true;
};

}  // namespace engine
