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
#include "engine/render/QualitySettings.h"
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

// The sky behind a camera that clears to its skybox: a gradient from the horizon to the zenith
// above, the ground colour below, and the disc of the sun (or the moon) where the first
// directional light comes from. With fog on, the horizon takes the fog's colour.
struct SkyData {
  Color zenith{0.25f, 0.45f, 0.8f, 1};
  Color horizon{0.7f, 0.8f, 0.9f, 1};
  Color ground{0.35f, 0.33f, 0.3f, 1};
  Vector3 toSun{0, 1, 0};  // unit vector towards the disc
  bool disc = true;
  bool moon = false;      // a pale, sharp disc without the sun's glow
  float discSize = 2.5f;  // angular radius in degrees
  Color discColor{1, 0.95f, 0.8f, 1};
};

// The sun's shadow map for the main view: where it looks from and what throws shadows into it.
struct ShadowData {
  bool enabled = false;
  Matrix4 viewProjection;    // world to the shadow map's clip space, depth in [-1, 1]
  Vector3 lightDirection;    // where the light shines to
  float texelWorld = 0.05f;  // metres one shadow texel covers
  int mapSize = 1024;
  int filterTaps = 1;
  std::vector<MeshInstance> casters;  // opaque, lit instances inside the shadow's reach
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
  Color ambient{0.25f, 0.25f, 0.28f, 1};        // from the sky: lights faces turned up
  Color groundAmbient{0.16f, 0.15f, 0.13f, 1};  // from the ground: lights faces turned down
  FogData fog;
  SkyData sky;
  ShadowData shadow;
  QualityFeatures quality;  // the level this frame was gathered for
  std::vector<ProjectorBlob> projectors;
  // Image effects: when `useFrameSource`, the main view is drawn into a texture of the screen's
  // size and the blits below put it on the screen.
  bool useFrameSource = false;
  std::vector<BlitCommand> blits;
  int64_t frame = 0;
  size_t TriangleCount() const;
};

}  // namespace engine
