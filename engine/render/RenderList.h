#pragma once
// What one frame shows, gathered by the RenderSystem for whoever draws it: the views (the main
// camera and one-off renders into textures), the lights, ambient light and fog, the visible mesh
// instances with their world matrices and materials, particles, projector blobs and the blits
// of image effects. Plain values and shared pointers only: it stays valid after the frame.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

struct MeshInstance {
  std::shared_ptr<const Mesh> mesh;
  Matrix4 world;
  std::shared_ptr<const Material> material;  // never null (a default material stands in)
  int layer = 0;
  float distance = 0;  // from the view's camera to the instance's bounds centre
};

struct ParticleQuad {
  Vector3 position;  // world centre of the camera-facing quad
  float size = 1;    // side length
  Color color = Color::White();
};

struct ParticleBatch {
  std::shared_ptr<const Material> material;  // never null
  std::vector<ParticleQuad> quads;
};

struct RenderView {
  Matrix4 view;        // world to camera
  Matrix4 projection;  // camera to clip, depth in [-1, 1]
  Vector3 position, forward, up, right;
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  int pixelWidth = 0, pixelHeight = 0;
  Camera::ClearFlags clear = Camera::ClearFlags::SKYBOX;
  Color background;
  std::optional<RenderTexture> target;          // none: the screen (or the frame source)
  std::shared_ptr<const Material> replacement;  // one-off replacement renders
  std::vector<MeshInstance> meshes;             // visible from this view, culled per layer
  std::vector<ParticleBatch> particles;         // main view only
};

struct LightData {
  enum class Type { DIRECTIONAL, POINT, SPOT };
  Type type = Type::DIRECTIONAL;
  Vector3 position, direction;  // direction: where the light shines to
  Color color = Color::White();
  float intensity = 1, range = 10, spotAngle = 30;
};

struct FogData {
  bool enabled = false;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float start = 0, end = 300;  // linear fog by distance from the camera
};

struct ProjectorBlob {
  Matrix4 viewProjection;  // world to the projector's clip space
  Vector3 position, direction;
  float nearClip = 0.1f, farClip = 100;
  std::shared_ptr<const Material> material;  // may be null: a soft dark blob
};

struct BlitCommand {
  bool sourceIsFrame = false;                // the main view's picture
  std::optional<RenderTexture> source;       // else a render texture
  std::shared_ptr<const Texture> texture;    // else a texture
  std::optional<RenderTexture> destination;  // none: the screen
  std::shared_ptr<const Material> material;  // null: a plain copy
};

struct RenderList {
  bool hasMainView = false;
  RenderView main;
  std::vector<RenderView> extraViews;  // drawn before the main view, into their targets
  std::vector<LightData> lights;
  Color ambient{0.25f, 0.25f, 0.28f, 1};
  FogData fog;
  std::vector<ProjectorBlob> projectors;
  // Image effects: when `useFrameSource`, the main view is drawn into a texture of the screen's
  // size and the blits below put it on the screen.
  bool useFrameSource = false;
  std::vector<BlitCommand> blits;
  int64_t frame = 0;
  size_t TriangleCount() const;
};

}  // namespace engine
