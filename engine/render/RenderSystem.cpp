#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/VisibilityMemo.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

const std::shared_ptr<const Material>& DefaultMaterial() {
  static const std::shared_ptr<const Material> m = [] {
    auto d = std::make_shared<Material>("Standard");
    d->SetName("Default");
    d->SetMainColor({0.8f, 0.8f, 0.8f, 1});
    return d;
  }();
  return m;
}

const std::shared_ptr<const Material>& DefaultParticleMaterial() {
  static const std::shared_ptr<const Material> m = [] {
    auto d = std::make_shared<Material>("Particles");
    d->SetName("Default-Particle");
    d->SetRenderType("Transparent");
    return d;
  }();
  return m;
}

template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

template <class T>
void Remove(std::vector<T*>& v, T* x) {
  std::erase(v, x);
}

// Components of a node that should hear a hook now, taken before any hook runs.
std::vector<Ref<Component>> Listeners(const Node& n) {
  std::vector<Ref<Component>> out;
  for (size_t i = 0; i < n.ComponentCount(); ++i)
    if (Component* c = n.ComponentAt(i)) out.emplace_back(c);
  return out;
}

struct CameraCull {
  Camera* camera;
  Frustum frustum;
  Vector3 position;
  float layerDistanceScale = 1;  // the quality level's stretch of per-layer cull distances
};

bool InMask(const CameraCull& cc, int layer) {
  return cc.camera->CullingMask() & (1u << static_cast<unsigned>(layer & 31));
}

// How far the camera draws things of `layer`.
float CullLimit(const CameraCull& cc, int layer) {
  float limit = cc.camera->CullDistanceFor(layer);
  if (cc.layerDistanceScale != 1 && limit < cc.camera->FarClipPlane())
    limit = std::min(limit * cc.layerDistanceScale, cc.camera->FarClipPlane());
  return limit;
}

bool Sees(const CameraCull& cc, const Renderer& r, const BoundingBox& wb) {
  int layer = r.GetNode().Layer();
  if (!InMask(cc, layer)) return false;
  return VisibilityMemo::SeesExactly(cc.frustum, cc.position, wb, CullLimit(cc, layer));
}

constexpr float FOG_CULL_SLACK = 1.05f, FOG_CULL_MARGIN = 2.0f;  // metres

// Where the fog turns everything into its own colour, with room for vertices that the wind or
// the water moves outside their mesh's bounds; no limit without fog.
float FogCullDistance(const RenderSettings& rs) {
  if (!rs.fog || !(rs.fogEndDistance > 0)) return std::numeric_limits<float>::infinity();
  return rs.fogEndDistance * FOG_CULL_SLACK + FOG_CULL_MARGIN;
}

// Whether `wb` may be left out of a view from `eye` under fog that ends before `limit`: it lies
// wholly past the limit, and wholly below the eye, where the sky behind it is the fog's colour
// too (above the horizon the sky is not, and a fogged silhouette against it shows).
bool LostInFog(Vector3 eye, const BoundingBox& wb, float limit) {
  return wb.center.y + wb.extents.y + FOG_CULL_MARGIN < eye.y && wb.DistanceTo(eye) > limit;
}

// How many pixels the bounding radius of `wb` spans on a screen `pixelHeight` tall, seen from
// `distance` through a vertical field of view of `fovDegrees`.
float ScreenRadius(const BoundingBox& wb, float distance, float fovDegrees, int pixelHeight,
                   float nearClip) {
  float t = std::tan(std::clamp(fovDegrees, 1.0f, 179.0f) * 0.5f * Mathf::PI / 180.0f);
  float d = std::max(distance, std::max(nearClip, 1e-3f));
  return wb.extents.Magnitude() / (d * t) * static_cast<float>(std::max(pixelHeight, 1)) * 0.5f;
}

// The stand-in of `mesh` to draw where it spans `radiusPixels` (`mesh` itself when none fits).
std::shared_ptr<const Mesh> DetailFor(std::shared_ptr<const Mesh> mesh, float radiusPixels,
                                      float pixels) {
  if (!(pixels > 0) || mesh->Details().empty()) return mesh;
  std::shared_ptr<const Mesh> s = mesh->StandIn(radiusPixels, pixels);
  return s ? s : mesh;
}

CameraCull MakeCull(Camera* c) {
  Matrix4 vp = c->ProjectionMatrix() * c->WorldToCameraMatrix();
  return {c, Frustum::FromMatrix(vp), c->GetNode().Position()};
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : _world(world), _frameSource(std::make_unique<RenderTexture>(1, 1, 24, "Frame")) {
  // Members enabled before the system was installed join now.
  for (Component* c : world.Components()) {
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    if (auto* x = dynamic_cast<Camera*>(c)) Join(x);
    if (auto* x = dynamic_cast<Renderer*>(c)) Join(x);
    if (auto* x = dynamic_cast<Light*>(c)) Join(x);
    if (auto* x = dynamic_cast<Projector*>(c)) Join(x);
    if (auto* x = dynamic_cast<ParticleSystem*>(c)) Join(x);
  }
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Join(Camera* c) {
  AddOnce(_cameras, c);
}
void RenderSystem::Leave(Camera* c) {
  Remove(_cameras, c);
}
void RenderSystem::Join(Renderer* r) {
  AddOnce(_renderers, r);
  r->_watchCheckedAt = 0;
  _attentionValid = false;
}
void RenderSystem::Leave(Renderer* r) {
  Remove(_renderers, r);
  _attentionValid = false;
  r->_skipped = false;  // out of every view now, as it would be after any frame
  if (r->_visible) {
    r->_visible = false;
    _leftWhileVisible.emplace_back(r);
  }
}
void RenderSystem::Join(Light* l) {
  AddOnce(_lights, l);
}
void RenderSystem::Leave(Light* l) {
  Remove(_lights, l);
}
void RenderSystem::Join(Projector* p) {
  AddOnce(_projectors, p);
}
void RenderSystem::Leave(Projector* p) {
  Remove(_projectors, p);
}
void RenderSystem::Join(ParticleSystem* p) {
  AddOnce(_particles, p);
}
void RenderSystem::Leave(ParticleSystem* p) {
  Remove(_particles, p);
}

void RenderSystem::QueueRender(Camera* c) {
  for (const Ref<Camera>& q : _queued)
    if (q.Get() == c) return;
  _queued.emplace_back(c);
}

void RenderSystem::Animate(float dt) {
  // Advancing a system runs no other code (it records its steps or replays its own), so the
  // list cannot change during the loop.
  for (ParticleSystem* p : _particles)
    if (p->IsActiveAndEnabled()) p->Advance(dt);
}

void RenderSystem::Render() {
  _list = RenderList{};
  _list.frame = _world.GetTime().frameCount;

  if (Camera* main = Camera::Main()) {
    for (const Ref<Component>& c : Listeners(main->GetNode()))
      if (c && c->IsActiveAndEnabled()) c->OnPreRender();
  }
  UpdateVisibility(_gatherFrames);
  Camera* main = Camera::Main();
  const std::vector<Ref<Component>>* effects = main ? &ImageEffectsOf(*main) : nullptr;
  if (_gatherFrames || (effects && !effects->empty()))
    Gather();
  else
    DropQueuedRenders();
  if (main) RunImageEffects(*main);
}

void RenderSystem::SetGatherFrames(bool on) {
  _gatherFrames = on;
}

void RenderSystem::DropQueuedRenders() {
  auto queued = std::move(_queued);
  _queued.clear();
  for (const Ref<Camera>& q : queued)
    if (q) q->TakeRenders();
}

const std::vector<Ref<Component>>& RenderSystem::ImageEffectsOf(const Camera& main) {
  // The effects of the camera's node, in component order; looked up again only after the node's
  // components changed.
  const Node& node = main.GetNode();
  if (_effectsOf.Get() != &node || _effectsVersion != node.ComponentsVersion()) {
    _effects.clear();
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
      Component* c = node.ComponentAt(i);
      if (c && dynamic_cast<ImageEffect*>(c)) _effects.emplace_back(c);
    }
    _effectsOf = const_cast<Node*>(&node);
    _effectsVersion = node.ComponentsVersion();
  }
  return _effects;
}

void RenderSystem::UpdateVisibility(bool everyRenderer) {
  // Hooks owed by renderers that were switched off while visible.
  auto left = std::move(_leftWhileVisible);
  _leftWhileVisible.clear();
  for (const Ref<Renderer>& r : left) {
    if (!r) continue;
    for (const Ref<Component>& c : Listeners(r->GetNode()))
      if (c && c->IsActiveAndEnabled()) c->OnBecameInvisible();
  }

  std::vector<CameraCull> culls;
  for (Camera* c : _cameras)
    if (c->IsAlive() && c->IsActiveAndEnabled()) culls.push_back(MakeCull(c));

  if (culls.size() == 1) _visibilityMemo.BeginFrame(culls[0].frustum, culls[0].position);

  const uint64_t listeners = _world.VisibilityListenersVersion();
  std::vector<std::pair<Ref<Renderer>, bool>> changes;
  const std::vector<Renderer*>* visit = &_renderers;
  if (everyRenderer) {
    _attentionValid = false;
  } else {
    if (!_attentionValid || _attentionListeners != listeners) FindAttention(listeners);
    visit = &_attention;
  }
  for (Renderer* r : *visit) {
    if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
    if (!everyRenderer && !r->_watched) {
      if (r->_watchCheckedAt != listeners) {
        r->_watchCheckedAt = listeners;
        r->_watched = r->GetNode().HookedAtOrAbove(Component::VISIBILITY_HOOK);
      }
      if (!r->_watched) {
        r->_skipped = true;
        continue;
      }
    }
    const BoundingBox wb = r->WorldBounds();
    bool seen = false;
    if (culls.size() == 1) {
      // One camera (the usual case): from the renderer's last answer while it must still hold.
      const int layer = r->GetNode().Layer();
      seen = InMask(culls[0], layer) &&
             _visibilityMemo.Sees(r->_seenMemo, wb, CullLimit(culls[0], layer));
    } else {
      for (const CameraCull& cc : culls)
        if (Sees(cc, *r, wb)) {
          seen = true;
          break;
        }
    }
    if (r->_skipped) {
      // Its state is as old as the last frame that looked at it: taken as it is now, without
      // hooks (none of its listeners heard the frames it was passed by).
      r->_skipped = false;
      r->_visible = seen;
      continue;
    }
    if (seen != r->_visible) {
      r->_visible = seen;
      changes.emplace_back(r, seen);
    }
  }
  for (const auto& [r, seen] : changes) {
    if (!r || r->_visible != seen) continue;
    for (const Ref<Component>& c : Listeners(r->GetNode())) {
      if (!c || !c->IsActiveAndEnabled()) continue;
      if (seen)
        c->OnBecameVisible();
      else
        c->OnBecameInvisible();
    }
  }
}

void RenderSystem::FindAttention(uint64_t listeners) {
  // What the loop of a frame not gathered does to a live renderer without a listener is mark it
  // passed by (and look for listeners once per change of them): done here, once, for those.
  _attention.clear();
  for (Renderer* r : _renderers) {
    if (!r->IsAlive() || !r->IsActiveAndEnabled()) {
      _attention.push_back(r);
      continue;
    }
    if (!r->_watched && r->_watchCheckedAt != listeners) {
      r->_watchCheckedAt = listeners;
      r->_watched = r->GetNode().HookedAtOrAbove(Component::VISIBILITY_HOOK);
    }
    if (r->_watched)
      _attention.push_back(r);
    else
      r->_skipped = true;
  }
  _attentionListeners = listeners;
  _attentionValid = true;
}

RenderView RenderSystem::GatherView(const Camera& camera, bool withParticles, bool mainView) const {
  RenderView v;
  const Node& n = camera.GetNode();
  v.view = camera.WorldToCameraMatrix();
  v.projection = camera.ProjectionMatrix();
  v.position = n.Position();
  v.forward = n.Forward();
  v.up = n.Up();
  v.right = n.Right();
  v.fieldOfView = camera.FieldOfView();
  v.nearClip = camera.NearClipPlane();
  v.farClip = camera.FarClipPlane();
  v.pixelWidth = camera.PixelWidth();
  v.pixelHeight = camera.PixelHeight();
  v.clear = camera.GetClearFlags();
  v.background = camera.BackgroundColor();
  if (camera.TargetTexture()) v.target = *camera.TargetTexture();

  // Visibility hooks stay the same at every quality level; only what is drawn reaches further.
  CameraCull cc{const_cast<Camera*>(&camera), Frustum::FromMatrix(v.projection * v.view),
                v.position, QualitySettings::Current().cullDistanceScale};
  // What lies past the end of the fog, in front of fog-coloured sky, would not show.
  const float fogLimit =
      mainView ? FogCullDistance(RenderSettings::Get()) : std::numeric_limits<float>::infinity();
  const QualityFeatures q = QualitySettings::Current();
  const float detailPixels = mainView ? q.detailPixels : 0;
  const float smallPixels = mainView ? q.smallCullPixels : 0;
  for (Renderer* r : _renderers) {
    if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
    std::shared_ptr<Mesh> mesh = r->RenderMesh();
    if (!mesh || mesh->Triangles().empty()) continue;
    const BoundingBox& wb = r->CachedWorldBounds(mesh->GetBounds());
    if (!Sees(cc, *r, wb) || LostInFog(v.position, wb, fogLimit)) continue;
    MeshInstance mi;
    mi.distance = Vector3::Distance(v.position, wb.center);
    mi.mesh = std::move(mesh);
    if (detailPixels > 0 || smallPixels > 0) {
      float px = ScreenRadius(wb, mi.distance, v.fieldOfView, v.pixelHeight, v.nearClip);
      if (px < smallPixels) continue;
      mi.mesh = DetailFor(std::move(mi.mesh), px, detailPixels);
    }
    mi.world = r->GetNode().LocalToWorld();
    std::shared_ptr<Material> m = r->SharedMaterial();
    mi.material = m ? std::shared_ptr<const Material>(m) : DefaultMaterial();
    mi.layer = r->GetNode().Layer();
    v.meshes.push_back(std::move(mi));
  }
  if (withParticles) {
    for (ParticleSystem* p : _particles) {
      if (!p->IsAlive() || !p->IsActiveAndEnabled() || p->Particles().empty()) continue;
      if (!(camera.CullingMask() & (1u << static_cast<unsigned>(p->GetNode().Layer() & 31))))
        continue;
      if (!cc.frustum.Intersects(p->WorldBounds())) continue;
      ParticleBatch b;
      b.material = p->GetMaterial() ? std::shared_ptr<const Material>(p->GetMaterial())
                                    : DefaultParticleMaterial();
      b.quads.reserve(p->Particles().size());
      for (const ParticleSystem::Particle& q : p->Particles())
        b.quads.push_back({q.position, q.size, q.color});
      v.particles.push_back(std::move(b));
    }
  }
  return v;
}

const LightData* RenderSystem::GatherSettings(RenderList& list) const {
  for (Light* l : _lights) {
    if (!l->IsAlive() || !l->IsActiveAndEnabled()) continue;
    LightData d;
    d.type = static_cast<LightData::Type>(l->GetType());
    d.position = l->GetNode().Position();
    d.direction = l->GetNode().Forward();
    d.color = l->GetColor();
    d.intensity = l->Intensity();
    d.range = l->Range();
    d.spotAngle = l->SpotAngle();
    list.lights.push_back(d);
  }
  const RenderSettings& rs = RenderSettings::Get();
  list.quality = QualitySettings::Current();
  list.ambient = rs.ambientLight;
  list.groundAmbient = rs.groundAmbient;
  list.fog = {rs.fog, rs.fogColor, rs.fogStartDistance, rs.fogEndDistance};
  list.sky.zenith = rs.skyZenith;
  list.sky.horizon = rs.fog ? rs.fogColor : rs.skyHorizon;
  list.sky.ground = rs.fog ? rs.fogColor : rs.skyGround;
  list.sky.moon = rs.moon;
  list.sky.discSize = rs.discSize;
  list.sky.discColor = rs.discColor;
  const LightData* sun = nullptr;
  for (const LightData& l : list.lights)
    if (l.type == LightData::Type::DIRECTIONAL && l.direction.SqrMagnitude() > 1e-8f) {
      sun = &l;
      break;
    }
  list.sky.disc = sun != nullptr && rs.discSize > 0;
  if (sun) list.sky.toSun = -sun->direction.Normalized();

  for (Projector* p : _projectors) {
    if (!p->IsAlive() || !p->IsActiveAndEnabled()) continue;
    // Blob shadows give way to the shadow map where the quality level draws one.
    if (list.quality.shadowMaps && sun && IsBlobShadow(*p)) continue;
    ProjectorBlob b;
    b.viewProjection = p->ViewProjection();
    b.position = p->GetNode().Position();
    b.direction = p->GetNode().Forward();
    b.nearClip = p->NearClipPlane();
    b.farClip = p->FarClipPlane();
    b.material = p->GetMaterial();
    list.projectors.push_back(std::move(b));
  }
  return sun;
}

void RenderSystem::Gather() {
  const LightData* sun = GatherSettings(_list);

  // One-off renders asked for so far (by frame hooks or pre-render hooks).
  auto queued = std::move(_queued);
  _queued.clear();
  for (const Ref<Camera>& q : queued) {
    if (!q) continue;
    for (Camera::RenderRequest& req : q->TakeRenders()) {
      RenderView v = GatherView(*q, false);
      if (req.replacement) {
        const std::string want =
            req.replacementTag.empty() ? "" : req.replacement->GetTag(req.replacementTag);
        std::erase_if(v.meshes, [&](const MeshInstance& mi) {
          return !req.replacementTag.empty() && mi.material->GetTag(req.replacementTag) != want;
        });
        v.replacement = req.replacement;
      }
      _list.extraViews.push_back(std::move(v));
    }
  }

  if (Camera* main = Camera::Main()) {
    _list.hasMainView = true;
    _list.main = GatherView(*main, true, true);
    if (_list.quality.shadowMaps && sun) GatherShadow(*main, *sun);
  }
}

RenderList RenderSystem::GatherEveryKind() const {
  RenderList list;
  list.frame = _world.GetTime().frameCount;
  const LightData* sun = GatherSettings(list);
  Camera* main = Camera::Main();
  if (!main) return list;
  list.hasMainView = true;
  list.main = GatherView(*main, false);
  list.main.meshes.clear();
  // Each pair of mesh and material once, so that every mesh is uploaded too.
  std::set<std::pair<const Mesh*, const Material*>> seen;
  for (Renderer* r : _renderers) {
    if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
    std::shared_ptr<Mesh> mesh = r->RenderMesh();
    if (!mesh || mesh->Triangles().empty()) continue;
    std::shared_ptr<Material> m = r->SharedMaterial();
    if (!seen.insert({mesh.get(), m.get()}).second) continue;
    MeshInstance mi;
    mi.mesh = std::move(mesh);
    mi.world = r->GetNode().LocalToWorld();
    mi.material = m ? std::shared_ptr<const Material>(m) : DefaultMaterial();
    mi.layer = r->GetNode().Layer();
    list.main.meshes.push_back(std::move(mi));
  }
  if (list.quality.shadowMaps && sun) {
    FitShadow(list, *sun);
    for (const MeshInstance& mi : list.main.meshes)
      if (!mi.material->IsTransparent()) list.shadow.casters.push_back(mi);
  }
  std::unordered_set<const Material*> seenParticles;
  for (ParticleSystem* p : _particles) {
    if (!p->IsAlive() || !p->IsActiveAndEnabled()) continue;
    if (!seenParticles.insert(p->GetMaterial().get()).second) continue;
    ParticleBatch b;
    b.material = p->GetMaterial() ? std::shared_ptr<const Material>(p->GetMaterial())
                                  : DefaultParticleMaterial();
    b.quads.push_back({p->GetNode().Position(), 0.1f, Color::White()});
    list.main.particles.push_back(std::move(b));
  }
  return list;
}

bool RenderSystem::IsBlobShadow(const Projector& p) {
  const std::shared_ptr<Material>& m = p.GetMaterial();
  if (!m) return true;  // drawn as a soft dark blob
  Color c = m->MainColor();
  return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f;
}

void RenderSystem::FitShadow(RenderList& list, const LightData& sun) {
  ShadowData& s = list.shadow;
  s.enabled = true;
  s.lightDirection = sun.direction.Normalized();
  s.mapSize = list.quality.shadowMapSize;
  s.filterTaps = list.quality.shadowFilterTaps;
  s.viewProjection = FitShadowMap(list.main, s.lightDirection, list.quality.shadowDistance,
                                  s.mapSize, s.texelWorld);
}

void RenderSystem::GatherShadow(const Camera& main, const LightData& sun) {
  FitShadow(_list, sun);
  ShadowData& s = _list.shadow;
  Frustum box = Frustum::FromMatrix(s.viewProjection);
  for (Renderer* r : _renderers) {
    if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
    if (!(main.CullingMask() & (1u << static_cast<unsigned>(r->GetNode().Layer() & 31)))) continue;
    std::shared_ptr<Material> m = r->SharedMaterial();
    if (m && m->IsTransparent()) continue;
    std::shared_ptr<Mesh> mesh = r->RenderMesh();
    if (!mesh || mesh->Triangles().empty()) continue;
    const BoundingBox& wb = r->CachedWorldBounds(mesh->GetBounds());
    if (!box.Intersects(wb)) continue;
    MeshInstance mi;
    mi.mesh = mesh;
    if (const float limit = _list.quality.detailPixels; limit > 0) {
      // The shadow covers about as many pixels as the caster, but its outline is no sharper
      // than a texel of the map: the stand-in may move it by the limit or by a texel's width on
      // screen, whichever is more.
      float d = Vector3::Distance(_list.main.position, wb.center);
      float px =
          ScreenRadius(wb, d, _list.main.fieldOfView, _list.main.pixelHeight, _list.main.nearClip);
      float texelPixels = px * s.texelWorld / std::max(wb.extents.Magnitude(), 1e-6f);
      mi.mesh = DetailFor(std::move(mi.mesh), px * limit / std::max(limit, texelPixels), limit);
    }
    mi.world = r->GetNode().LocalToWorld();
    mi.material = m ? std::shared_ptr<const Material>(m) : DefaultMaterial();
    mi.layer = r->GetNode().Layer();
    s.casters.push_back(std::move(mi));
  }
}

void RenderSystem::RunImageEffects(Camera& main) {
  std::vector<Ref<Component>> effects;
  for (const Ref<Component>& c : ImageEffectsOf(main))
    if (c && c->IsActiveAndEnabled()) effects.push_back(c);
  if (effects.empty()) return;
  if (_frameSource->Width() != main.PixelWidth() || _frameSource->Height() != main.PixelHeight())
    _frameSource =
        std::make_unique<RenderTexture>(main.PixelWidth(), main.PixelHeight(), 24, "Frame");
  Graphics::BeginEffects(&_list, _frameSource.get());
  for (const Ref<Component>& c : effects)
    if (c && c->IsActiveAndEnabled())
      dynamic_cast<ImageEffect*>(c.Get())->OnRenderImage(_frameSource.get(), nullptr);
  Graphics::EndEffects();
  // An effect that drew nothing leaves the picture as it was.
  _list.useFrameSource = !_list.blits.empty();
}

size_t RenderList::TriangleCount() const {
  size_t n = 0;
  for (const MeshInstance& m : main.meshes) n += m.mesh->TriangleCount();
  return n;
}

}  // namespace engine
