#pragma once
// GlRenderer: draws a frame's RenderList (the 3D picture from the main camera, one-off renders
// into render textures, image-effect blits) and then the GUI draw list on top, with OpenGL 3.3
// core (or ES 3.0). Meshes, textures and render textures are uploaded on first use and again
// when their Version() changes; GPU copies unused for a few seconds are freed.
//
// What the frame's quality level asks for decides the passes: the sun's shadow map (drawn first,
// from the list's shadow casters), the sky behind cameras that clear to their skybox, and smooth
// edges, either by multisampling the main view or by a smoothing pass over its picture.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frontend/GlShaders.h"
#include "engine/gui/DrawList.h"
#include "engine/render/RenderList.h"

namespace app {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL context; false with `error` when the shaders do not build.
  bool Init(std::string& error);
  // Draws into the default framebuffer of `width` x `height` pixels.
  void DrawFrame(const engine::RenderList& list, const engine::DrawList* gui, int width,
                 int height);
  // Draws `list` (GatherEveryKind: one instance of each kind of draw) into a single pixel of the
  // default framebuffer of `width` x `height`, one triangle per mesh, so that the programs and
  // the rasteriser's code for every draw a level makes are built before its first frame.
  void WarmUp(const engine::RenderList& list, int width, int height);
  // The GUI's coordinate space when it differs from the framebuffer (a high-density display);
  // 0 x 0 means the framebuffer's size.
  void SetGuiSpace(int width, int height) {
    _guiWidth = width;
    _guiHeight = height;
  }
  // The default framebuffer's pixels as RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  // Draws only the sun's shadow map of `list` (benchmarks time the pass on its own).
  void DrawShadowPass(const engine::RenderList& list) { DrawShadowMap(list); }

  struct Stats {
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    size_t triangles = 0;
    size_t shadowTriangles = 0;
    int particles = 0;
    int guiQuads = 0;
  };
  const Stats& LastStats() const { return _stats; }
  // The lit programs built so far (one per combination of parts in use).
  size_t LitProgramCount() const { return _litPrograms.size(); }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    // Runs of the index buffer and their bounds in the mesh's space: one for a small mesh.
    struct Chunk {
      GLsizei first = 0, count = 0;
      engine::BoundingBox bounds;
    };
    std::vector<Chunk> chunks;
    uint64_t version = 0;
    int64_t lastUsed = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int64_t lastUsed = 0;
  };
  struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };
  struct ShadowTarget {
    GLuint fbo = 0, depth = 0;  // a depth texture that compares
    int size = 0;
  };
  struct MultisampleTarget {
    GLuint fbo = 0, color = 0, depth = 0;  // renderbuffers
    int width = 0, height = 0, samples = 0;
  };

  GpuMesh* Mesh(const engine::Mesh& m);
  // The triangles of `m` in the order the GPU copy keeps them, and its parts.
  const std::vector<uint32_t>& SplitIntoParts(const engine::Mesh& m,
                                              std::vector<GpuMesh::Chunk>& parts);
  GLuint Texture(const engine::Texture* t);
  GpuTarget* Target(const engine::RenderTexture& rt);
  // `t` with a colour texture and depth of width x height (made again when the size changed).
  GpuTarget& SizedTarget(GpuTarget& t, int width, int height);
  void DrawView(const engine::RenderView& v, const engine::RenderList& list, int width, int height);
  // The main view into `dest` (a framebuffer of width x height), with the quality level's
  // smoothing of edges.
  void DrawMainView(const engine::RenderList& list, GLuint dest, int width, int height);
  void DrawShadowMap(const engine::RenderList& list);
  void DrawSky(const engine::RenderView& v, const engine::RenderList& list);
  void ShadowMapSize(int size);
  bool Multisample(int width, int height, int samples);
  void DrawMeshes(const engine::RenderView& v, const engine::RenderList& list, bool transparent);
  // The lit program with the parts `m` uses (built on first use), and the values of the view
  // that every lit program of a pass shares.
  LitFeatures FeaturesOf(const engine::Material& m, const LitFeatures& view) const;
  const GlProgram& LitProgram(const LitFeatures& f);
  void SetViewUniforms(const GlProgram& p, const engine::RenderView& v,
                       const engine::RenderList& list, bool shadowed);
  void DrawParticles(const engine::RenderView& v, const engine::RenderList& list);
  // A pass over the whole picture: `p` in use with no depth test, culling or blending, reading
  // texture unit 0 the right way up; DrawPicture then covers the viewport with `texture`.
  const GlProgram& UsePictureProgram(const GlProgram& p);
  void DrawPicture(GLuint texture);
  // Draws `texture` over the whole viewport of the bound framebuffer, filtered to its size.
  void CopyPicture(GLuint texture);
  void RunBlits(const engine::RenderList& list, int width, int height);
  void DrawGui(const engine::DrawList& gui, int width, int height);
  void SetNamedUniforms(const GlProgram& p, const engine::Material* m, int& unit);
  void Evict();

  // The index count to draw of `g` (one triangle while warming up).
  GLsizei IndexCount(const GpuMesh& g) const {
    return _warming ? std::min(g.indexCount, 3) : g.indexCount;
  }

  bool _gles = false;
  bool _warming = false;
  GlProgram _particle, _gui, _blit, _sky, _smooth;
  GlProgram _shadowDepth, _shadowSway;    // shadow casters without and with the wind
  std::map<int, GlProgram> _litPrograms;  // by LitFeatures::Key()
  ShadowTarget _shadow;
  bool _shadowReady = false;  // this frame's shadow map is drawn
  engine::Matrix4 _shadowMatrix;
  MultisampleTarget _msaa;
  GpuTarget _smoothSource;  // the picture before the smoothing pass
  GpuTarget _scaledView;    // the 3D picture at the quality level's render scale
  int _maxSamples = 0;
  GLuint _white = 0;
  GLuint _quadVao = 0, _quadVbo = 0;             // full-screen quad for blits
  GLuint _dynVao = 0, _dynVbo = 0, _dynEbo = 0;  // particles and GUI
  GLuint _guiVao = 0;
  std::map<uint64_t, GpuMesh> _meshes;
  std::map<uint64_t, GpuTexture> _textures;
  std::map<uint64_t, GpuTarget> _targets;
  GpuTarget _frame;
  int64_t _frameNo = 0;
  int _guiWidth = 0, _guiHeight = 0;
  Stats _stats;
  std::vector<float> _scratch;
  std::vector<uint32_t> _indices;
  std::vector<std::pair<GLsizei, GLsizei>> _shadowRuns;  // first index and count of each run
};

}  // namespace app
