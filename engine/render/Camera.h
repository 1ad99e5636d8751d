#pragma once
// Camera: what the player sees from its node (looking along the node's +z). Field of view
// (vertical, degrees), near and far clip, per-layer cull distances (0 = only the far clip),
// occlusion culling flag, how it clears, an optional target render texture, and a depth that
// orders several cameras. The main camera is the first enabled camera whose node carries the
// project's main-camera tag.
//
// Components on the main camera's node get OnPreRender before the frame is drawn; those that
// also derive from ImageEffect get OnRenderImage afterwards and draw the finished picture to
// the screen with Graphics::Blit.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;
class TypeRegistry;

class Camera : public Component {
 public:
  enum class ClearFlags { SKYBOX, SOLID_COLOR, DEPTH, NOTHING };
  static constexpr int LAYER_COUNT = 32;

  // A one-off render the game asked for (RenderWithReplacement); the renderer takes it.
  struct RenderRequest {
    std::shared_ptr<Material> replacement;  // null: the objects' own materials
    std::string replacementTag;             // "" = every object
  };

  static void Register(TypeRegistry& r);
  // The first enabled camera tagged with ProjectSettings::Get().mainCameraTag, or null.
  static Camera* Main();
  // Every enabled camera on an active node, by depth (then by order of creation).
  static std::vector<Camera*> AllCameras();

  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float NearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float d) { _nearClipPlane = d; }
  float FarClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float d) { _farClipPlane = d; }
  float Depth() const { return _depth; }
  void SetDepth(float d) { _depth = d; }
  uint32_t CullingMask() const { return static_cast<uint32_t>(_cullingMask); }
  void SetCullingMask(uint32_t mask) { _cullingMask = static_cast<int>(mask); }

  // 32 distances, one per layer; 0 means the far clip alone limits that layer.
  std::array<float, LAYER_COUNT> LayerCullDistances() const;
  // Takes up to 32 values; missing layers get 0.
  void SetLayerCullDistances(const std::vector<float>& d);
  // The distance limit that applies to objects on `layer`.
  float CullDistanceFor(int layer) const;

  bool UseOcclusionCulling() const { return _useOcclusionCulling; }
  void SetUseOcclusionCulling(bool on) { _useOcclusionCulling = on; }
  ClearFlags GetClearFlags() const { return _clearFlags; }
  void SetClearFlags(ClearFlags f) { _clearFlags = f; }
  Color BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return _targetTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> t) { _targetTexture = std::move(t); }

  // The size of what it draws into: the target texture, else the screen.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Matrix4 WorldToCameraMatrix() const;
  Matrix4 ProjectionMatrix() const;
  // Screen pixels (x right, y up from the bottom) and z = distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 p) const;
  // Viewport coordinates 0..1 (y up) and z = distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 p) const;

  // Takes the other camera's settings and its node's world pose.
  void CopyFrom(const Camera& other);
  // Asks for one render of the scene from this camera (even a disabled one) into its target,
  // with every object drawn through `replacement` when its material's tag `tag` has the same
  // value as the replacement's; objects without a match are skipped. "" takes every object.
  void RenderWithReplacement(std::shared_ptr<Material> replacement, const std::string& tag);
  void Render() { RenderWithReplacement(nullptr, ""); }
  const std::vector<RenderRequest>& PendingRenders() const { return _requests; }
  std::vector<RenderRequest> TakeRenders();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000;
  float _depth = 0;
  int _cullingMask = -1;
  std::vector<float> _layerCullDistances = std::vector<float>(LAYER_COUNT, 0.0f);
  bool _useOcclusionCulling = true;
  ClearFlags _clearFlags = ClearFlags::SKYBOX;
  Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  std::shared_ptr<RenderTexture> _targetTexture;
  std::vector<RenderRequest> _requests;
};

// A component on the main camera's node that post-processes the picture.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  // `source` holds the rendered frame; draw it (changed or not) into `destination` (null = the
  // screen) with Graphics::Blit. An effect that blits nothing leaves the frame as it is.
  virtual void OnRenderImage(const RenderTexture* source, const RenderTexture* destination) = 0;
};

}  // namespace engine
