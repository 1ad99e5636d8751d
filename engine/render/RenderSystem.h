#pragma once
// RenderSystem: the world's rendering pass without any graphics API. Each frame it
//  - advances every playing particle system (animation pass, scaled time);
//  - calls OnPreRender on the components of the main camera's node;
//  - works out which renderers any enabled camera sees and calls the became-visible and
//    became-invisible hooks on their nodes' components;
//  - gathers the frame's RenderList (views, lights, fog, mesh instances, particles, projector
//    blobs) for the front-end, then lets image effects on the main camera record their blits.
// Headless runs do all of this too, so visibility-driven game code behaves as on screen. A run
// whose frames nobody draws (headless, no screenshot) turns gathering off: every hook stays as it
// is (visibility is worked out for the renderers that have a listener, see Renderer), and the
// list is still gathered in a frame with image effects.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/render/VisibilityMemo.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class Camera;
class Renderer;
class Light;
class Projector;
class ParticleSystem;

class RenderSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "render"; }
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  void Animate(float dt) override;
  void Render() override;

  // The list of the last Render() (only its frame number while gathering is off).
  const RenderList& LastFrame() const { return _list; }
  // Whether Render() gathers the list (on by default). One-off renders asked for while it is off
  // are dropped at the frame's end as they would be after drawing.
  void SetGatherFrames(bool on);
  bool GatherFrames() const { return _gatherFrames; }
  // Builds a list for `camera` now, without hooks (benchmarks, tools). `mainView` takes the main
  // view's savings: what the fog hides wholly is left out (the picture stays the same without
  // it), and at the quality level's settings small meshes are drawn simpler or not at all.
  RenderView GatherView(const Camera& camera, bool withParticles, bool mainView = false) const;

  // A list that asks, in one frame, for every kind of draw the loaded scenes make: the main view
  // with one instance of each pair of mesh and material (wherever it stands), the shadow map's
  // casters likewise, one particle of each particle system. A front-end draws it while a level
  // loads, so that the level's first frames build no programs.
  RenderList GatherEveryKind() const;

  // Members join while active and enabled (their OnEnable / OnDisable call these).
  void Join(Camera* c);
  void Leave(Camera* c);
  void Join(Renderer* r);
  void Leave(Renderer* r);
  void Join(Light* l);
  void Leave(Light* l);
  void Join(Projector* p);
  void Leave(Projector* p);
  void Join(ParticleSystem* p);
  void Leave(ParticleSystem* p);
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  // A camera (enabled or not) asked for a one-off render; taken in this frame's Render().
  void QueueRender(Camera* c);

  // The render texture that stands for the main view's picture during image effects.
  const RenderTexture& FrameSource() const { return *_frameSource; }

 private:
  // Every renderer, or (frames not gathered) only those whose visibility someone hears.
  void UpdateVisibility(bool everyRenderer);
  // The renderers a frame not gathered must look at while the renderers and the world's
  // visibility listeners stay as they are: those with a listener, and those not live and enabled
  // when the list was made; the others are marked passed by.
  void FindAttention(uint64_t listeners);
  void Gather();
  void RunImageEffects(Camera& main);
  // The sun's shadow map for the main view and the instances that throw shadows into it.
  void GatherShadow(const Camera& main, const LightData& sun);
  // The shadow map's place and size for `list`'s main view.
  static void FitShadow(RenderList& list, const LightData& sun);
  // The lights, ambient light, fog, sky, quality and projectors; the sun among the lights, if any.
  const LightData* GatherSettings(RenderList& list) const;
  // A projector that only darkens (no material, or a dark one): a creature's blob shadow.
  static bool IsBlobShadow(const Projector& p);
  void DropQueuedRenders();
  const std::vector<Ref<Component>>& ImageEffectsOf(const Camera& main);

  World& _world;
  std::vector<Camera*> _cameras;
  std::vector<Renderer*> _renderers;
  std::vector<Light*> _lights;
  std::vector<Projector*> _projectors;
  std::vector<ParticleSystem*> _particles;
  std::vector<Ref<Camera>> _queued;
  std::vector<Ref<Renderer>> _leftWhileVisible;  // get their became-invisible hooks next frame
  std::unique_ptr<RenderTexture> _frameSource;
  RenderList _list;
  bool _gatherFrames = true;
  // The image effects of the main camera's node, and what they were looked up for.
  std::vector<Ref<Component>> _effects;
  Ref<Node> _effectsOf;
  uint64_t _effectsVersion = 0;
  // Keeps the renderers' answers between frames with one camera.
  VisibilityMemo _visibilityMemo;
  std::vector<Renderer*> _attention;
  uint64_t _attentionListeners = 0;
  bool _attentionValid = false;
};

}  // namespace engine
