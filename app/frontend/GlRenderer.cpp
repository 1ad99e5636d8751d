/*
 * Draws one frame from a RenderList through OpenGL. DrawFrame renders the extra views into
 * textures, then the shadow map, the main view (scaled, multisampled or smoothed as the quality
 * asks), the blits and last the GUI. Meshes, textures and render targets have GPU copies cached by
 * id, stamped with the frame number and dropped by Evict after long disuse. Lit programs are built
 * per set of features on first use, or ahead of time by WarmUp. Init must succeed before any
 * drawing, and the GL context must be current for drawing and for the destructor.
 */
#include "app/frontend/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Frustum.h"
#include "engine/render/Shader.h"

namespace app {

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;

// Evict runs at every 120th frame, so an unused entry goes 601 to 720 frames after its last use.
constexpr int64_t EVICT_AFTER_FRAMES = 600;
constexpr int MAX_PROJECTORS = 4;
constexpr int MAX_POINT_LIGHTS = 4;
// GL 3.3 promises at least sixteen units to a fragment shader, so 15 is the last one sure to
// exist. Named textures count up from 1 in DrawMeshes, which leaves 14 of them before they would
// reach this unit.
constexpr int SHADOW_UNIT = 15;  // the shadow map's texture unit, kept for it alone
// How far (metres) the wind or the water may move a vertex out of its mesh's bounds.
constexpr float SWAY_MARGIN = 2.0f;
// Meshes of this many triangles or more are kept in parts (a grid over their ground plan), so
// that a view draws only the parts it sees, and shadow lookups only where the map reaches.
constexpr size_t PART_TRIANGLES = 2048;
constexpr int PART_GRID = 8;

// A location of -1 means that the program has no such active uniform, so one caller can serve
// variants that lack it.
void SetMatrix(GLint loc, const Matrix4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}
void SetColor(GLint loc, const Color& c) {
  if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void SetVec3(GLint loc, Vector3 v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void SetInt(GLint loc, int v) {
  if (loc >= 0) glUniform1i(loc, v);
}

// Determinant of the upper left 3 by 3 block; the callers need just its sign. A scale of (-1, 1,
// 1) gives -1, a mirrored node, while (-1, -1, 1) gives 1, a plain turn by 180 degrees.
float Det3(const Matrix4& m) {
  return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
         m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
         m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

bool IsUnlit(const engine::Material& m) {
  const std::string& s = m.Shader();
  return s.find("Unlit") != std::string::npos || s.find("unlit") != std::string::npos;
}

// A named float as a program sees it: the material's property, else the global shader value,
// else 0.
float NamedFloat(const engine::Material* m, const std::string& name) {
  if (m && m->Floats().count(name)) return m->GetFloat(name);
  if (engine::Shader::GlobalFloats().count(name)) return engine::Shader::GetGlobalFloat(name);
  return 0;
}

}  // namespace

GlRenderer::GlRenderer() = default;

// Frees GL names, so the context that made them must still be current; an owner has to declare its
// window before its renderer. GL ignores deletion of the name 0.
GlRenderer::~GlRenderer() {
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
  auto freeTarget = [](GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  };
  for (auto& [id, t] : _targets) freeTarget(t);
  freeTarget(_frame);
  freeTarget(_smoothSource);
  freeTarget(_scaledView);
  if (_shadow.fbo) glDeleteFramebuffers(1, &_shadow.fbo);
  if (_shadow.depth) glDeleteTextures(1, &_shadow.depth);
  if (_msaa.fbo) glDeleteFramebuffers(1, &_msaa.fbo);
  GLuint rbs[] = {_msaa.color, _msaa.depth};
  for (GLuint rb : rbs)
    if (rb) glDeleteRenderbuffers(1, &rb);
  if (_white) glDeleteTextures(1, &_white);
  GLuint vaos[] = {_quadVao, _dynVao, _guiVao};
  glDeleteVertexArrays(3, vaos);
  GLuint bufs[] = {_quadVbo, _dynVbo, _dynEbo};
  glDeleteBuffers(3, bufs);
  for (GlProgram* p : {&_particle, &_gui, &_blit, &_shadowDepth, &_shadowSway, &_sky, &_smooth})
    if (p->id) glDeleteProgram(p->id);
  for (auto& [key, p] : _litPrograms)
    if (p.id) glDeleteProgram(p.id);
}

bool GlRenderer::Init(std::string& error) {
  _gles = !epoxy_is_desktop_gl();
  for (auto [kind, prog] :
       {std::pair{ShaderKind::PARTICLE, &_particle}, std::pair{ShaderKind::GUI, &_gui},
        std::pair{ShaderKind::BLIT, &_blit}, std::pair{ShaderKind::SKY, &_sky},
        std::pair{ShaderKind::SMOOTH, &_smooth}})
    if (!BuildProgram(kind, _gles, *prog, error)) return false;
  if (!BuildProgram(ShaderKind::SHADOW, _gles, _shadowDepth, error, "#define WIND 0\n") ||
      !BuildProgram(ShaderKind::SHADOW, _gles, _shadowSway, error, "#define WIND 1\n"))
    return false;
  // The plainest lit program stands in for any other that fails to build.
  GlProgram& plain = _litPrograms[LitFeatures{}.Key()];
  if (!BuildProgram(ShaderKind::LIT, _gles, plain, error, LitFeatures{}.Defines())) return false;
  glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
  ShadowMapSize(1);  // the shadow sampler always has a depth texture to read

  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Two triangles over the whole of clip space, wound counter-clockwise. Meshes here count
  // clockwise as front, so the passes that draw this quad switch culling off first.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &_quadVao);
  glGenBuffers(1, &_quadVbo);
  glBindVertexArray(_quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  // Particles (position 3, uv 2, colour 4) and GUI quads (position 2, uv 2, colour 4) share one
  // buffer pair; each has its own vertex layout.
  glGenBuffers(1, &_dynVbo);
  glGenBuffers(1, &_dynEbo);
  glGenVertexArrays(1, &_dynVao);
  glBindVertexArray(_dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
  // The vertex array records the element buffer, so binding _dynVao or _guiVao later is enough to
  // make _dynEbo the target of an index upload. The array buffer is not recorded this way, so
  // DrawParticles and DrawGui bind _dynVbo themselves before filling it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynEbo);
  // Nine floats are 36 bytes: position at byte 0, uv at 12, colour at 20.
  GLsizei ps = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(5 * sizeof(float)));
  glGenVertexArrays(1, &_guiVao);
  glBindVertexArray(_guiVao);
  glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynEbo);
  GLsizei gs = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, gs, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, gs, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, gs, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// ---------------------------------------------------------------- caches

const std::vector<uint32_t>& GlRenderer::SplitIntoParts(const engine::Mesh& m,
                                                        std::vector<GpuMesh::Chunk>& parts) {
  // Groups a large mesh's triangles by place and fills parts with ranges of the returned index
  // list. The result is either the mesh's own list or _indices, which the particle and GUI passes
  // also fill, so the caller must upload it before anything else uses that scratch buffer.
  const std::vector<uint32_t>& t = m.Triangles();
  const std::vector<Vector3>& v = m.Vertices();
  parts.clear();
  if (m.TriangleCount() < PART_TRIANGLES) {
    parts.push_back({0, static_cast<GLsizei>(t.size()), m.GetBounds()});
    return t;
  }
  // Each triangle goes to the cell of the grid over the bounds' x and z that holds its centre.
  const engine::BoundingBox& b = m.GetBounds();
  // Bounds from -10 with a size of 40 put x = 5 at 0.375, so cell 3. The far edge gives 8 and is
  // clamped to 7; an axis without extent puts everything into cell 0.
  auto cellOf = [&](float x, float lo, float size) {
    float f = size > 0 ? (x - lo) / size : 0;
    return std::clamp(static_cast<int>(f * PART_GRID), 0, PART_GRID - 1);
  };
  std::vector<std::vector<uint32_t>> cells(PART_GRID * PART_GRID);
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    Vector3 c = (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0f;
    int cell = cellOf(c.x, b.Min().x, b.Size().x) * PART_GRID + cellOf(c.z, b.Min().z, b.Size().z);
    cells[static_cast<size_t>(cell)].insert(cells[static_cast<size_t>(cell)].end(),
                                            {t[k], t[k + 1], t[k + 2]});
  }
  _indices.clear();
  for (const std::vector<uint32_t>& cell : cells) {
    if (cell.empty()) continue;
    // Starts at a vertex of the cell with no extent, because a box that started at the origin
    // would stretch to it. Triangles may stick out of their cell, so the bounds come from the
    // vertices and not from the grid.
    engine::BoundingBox part{v[cell[0]], {}};
    for (uint32_t i : cell) part.Encapsulate(v[i]);
    // Parts follow one another in the index list without gaps, which lets the draw passes join
    // neighbours into one range.
    parts.push_back(
        {static_cast<GLsizei>(_indices.size()), static_cast<GLsizei>(cell.size()), part});
    _indices.insert(_indices.end(), cell.begin(), cell.end());
  }
  return _indices;
}

// Returns the GPU copy of a mesh, uploading it on first sight and again when its version has
// changed. Asking for it also marks it as used, so a mesh that stays in the list is kept even
// while its parts are culled.
GlRenderer::GpuMesh* GlRenderer::Mesh(const engine::Mesh& m) {
  GpuMesh& g = _meshes[m.Id()];
  g.lastUsed = _frameNo;
  if (g.vao && g.version == m.Version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  const auto& v = m.Vertices();
  const auto& n = m.Normals();
  const auto& uv = m.Uv();
  const auto& c = m.Colors();
  // Twelve floats a vertex, 48 bytes: position, normal, uv, colour. Zeroed first, so a vertex
  // without a uv gets (0, 0); a missing normal becomes up and a missing colour white.
  _scratch.assign(v.size() * 12, 0.0f);
  for (size_t i = 0; i < v.size(); ++i) {
    float* d = &_scratch[i * 12];
    d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
    Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    if (i < uv.size()) d[6] = uv[i].x, d[7] = uv[i].y;
    Color cc = i < c.size() ? c[i] : Color::White();
    d[8] = cc.r, d[9] = cc.g, d[10] = cc.b, d[11] = cc.a;
  }
  // Bound before the index buffer, since that binding is stored in whichever vertex array is
  // current.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
               _scratch.data(), GL_STATIC_DRAW);
  const std::vector<uint32_t>& tris = SplitIntoParts(m, g.chunks);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(uint32_t)),
               tris.data(), GL_STATIC_DRAW);
  GLsizei stride = 12 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.Triangles().size());
  g.version = m.Version();
  return &g;
}

// Returns the texture to bind, uploading it when new or changed. An upload binds to the active
// texture unit, so callers select their own unit before calling; otherwise another unit's texture,
// such as the shadow map, would be replaced. A missing or empty texture gives the white pixel.
GLuint GlRenderer::Texture(const engine::Texture* t) {
  if (!t || t->Width() <= 0 || t->Height() <= 0) return _white;
  GpuTexture& g = _textures[t->Id()];
  g.lastUsed = _frameNo;
  if (g.id && g.version == t->Version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t->Data().data());
  // Both filters do without mipmaps because just level 0 is uploaded; a mipmap filter would make
  // the texture incomplete.
  GLint filter = t->Filter() == engine::Texture::FilterMode::POINT ? GL_NEAREST : GL_LINEAR;
  GLint wrap = t->Wrap() == engine::Texture::WrapMode::CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g.version = t->Version();
  return g.id;
}

namespace {
// Creates or resizes a colour texture with an optional depth buffer, keeping existing GL names so
// that a resize makes no new ones. The old contents are lost, and fbo stays bound on return, so
// callers bind the framebuffer they want afterwards.
void MakeTarget(int w, int h, int depthBits, GLuint& fbo, GLuint& color, GLuint& depth) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (!color) glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (depthBits > 0) {
    if (!depth) glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER,
                          depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
}
}  // namespace

// Finds the framebuffer of a render texture by id and remakes it when the size differs. As this
// may rebind the framebuffer, it must come before the caller's own glBindFramebuffer.
GlRenderer::GpuTarget* GlRenderer::Target(const engine::RenderTexture& rt) {
  GpuTarget& t = _targets[rt.Id()];
  t.lastUsed = _frameNo;
  if (t.fbo && t.width == rt.Width() && t.height == rt.Height()) return &t;
  MakeTarget(rt.Width(), rt.Height(), rt.DepthBits(), t.fbo, t.color, t.depth);
  t.width = rt.Width();
  t.height = rt.Height();
  return &t;
}

// Keeps one of the renderer's own targets at the size asked for. These lie outside _targets, so
// Evict does not touch them.
GlRenderer::GpuTarget& GlRenderer::SizedTarget(GpuTarget& t, int width, int height) {
  if (!t.fbo || t.width != width || t.height != height) {
    MakeTarget(width, height, 24, t.fbo, t.color, t.depth);
    t.width = width;
    t.height = height;
  }
  return t;
}

// Drops what no frame has asked for lately; a mesh or texture that turns up again is simply
// uploaded anew. DrawFrame calls it after its last pass, because the erased entries are what Mesh
// and Target return pointers to.
void GlRenderer::Evict() {
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (_frameNo - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (_frameNo - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      glDeleteTextures(1, &it->second.id);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _targets.begin(); it != _targets.end();) {
    if (_frameNo - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteTextures(1, &it->second.color);
      if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
      it = _targets.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- drawing

void GlRenderer::SetNamedUniforms(const GlProgram& p, const engine::Material* m, int& unit) {
  // Each named uniform takes the material's property, else the global shader value, else 0, so
  // that nothing leaks from one draw to the next.
  for (const GlProgram::Named& u : p.named) {
    switch (u.type) {
      case GL_FLOAT:
        glUniform1f(u.location, NamedFloat(m, u.name));
        break;
      case GL_FLOAT_VEC4: {
        // A vec4 can be fed by a vector or a colour: the vector wins over the colour, and either
        // of the material's wins over the globals.
        engine::Vector4 v;
        if (m && m->Vectors().count(u.name))
          v = m->GetVector(u.name);
        else if (m && m->Colors().count(u.name)) {
          Color c = m->GetColor(u.name);
          v = {c.r, c.g, c.b, c.a};
        } else if (engine::Shader::GlobalVectors().count(u.name)) {
          v = engine::Shader::GetGlobalVector(u.name);
        } else if (engine::Shader::GlobalColors().count(u.name)) {
          Color c = engine::Shader::GetGlobalColor(u.name);
          v = {c.r, c.g, c.b, c.a};
        }
        glUniform4f(u.location, v.x, v.y, v.z, v.w);
        break;
      }
      case GL_SAMPLER_2D: {
        std::shared_ptr<engine::Texture> t = m ? m->GetTexture(u.name) : nullptr;
        if (!t) t = engine::Shader::GetGlobalTexture(u.name);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, Texture(t.get()));
        glUniform1i(u.location, unit);
        ++unit;
        glActiveTexture(GL_TEXTURE0);
        break;
      }
      default:
        break;
    }
  }
}

// Adds what the material needs to the view's features; the result's key picks the program. Ground
// blending is dropped for terrain, and unlit materials drop shadow taps and point lights, so that
// views with different lights share one program for them.
LitFeatures GlRenderer::FeaturesOf(const engine::Material& m, const LitFeatures& view) const {
  LitFeatures f = view;
  f.lit = !IsUnlit(m);
  std::shared_ptr<engine::Texture> t = m.MainTexture();
  f.mainTexture = t && t->Width() > 0 && t->Height() > 0;  // else Texture() gives the white one
  f.wind = NamedFloat(&m, "_WindBend") > 0;
  f.water = NamedFloat(&m, "_Water") > 0;
  f.terrain = NamedFloat(&m, "_Terrain") > 0;
  f.groundBlend = !f.terrain && NamedFloat(&m, "_GroundBlend") > 0;
  if (!f.lit) f.shadowTaps = f.pointLights = 0;
  return f;
}

// Builds a variant on first request. A failed one stays in the map with id 0, so later requests
// get the plain program at once instead of compiling again each frame. Callers keep the returned
// references while further variants are added, so _litPrograms must not move its elements.
const GlProgram& GlRenderer::LitProgram(const LitFeatures& f) {
  const GlProgram& plain = _litPrograms[LitFeatures{}.Key()];
  auto it = _litPrograms.find(f.Key());
  if (it != _litPrograms.end()) return it->second.id ? it->second : plain;
  GlProgram& p = _litPrograms[f.Key()];
  std::string error;
  if (!BuildProgram(ShaderKind::LIT, _gles, p, error, f.Defines())) {
    engine::Log::Error("GlRenderer: lit program ", f.Key(), " does not build (", error,
                       "); drawing with the plain one");
    p = GlProgram{};
    return plain;
  }
  return p;
}

// Sets the values that are the same for a whole pass. Uniforms stay with their program, so
// DrawMeshes calls this once per program and pass and afterwards just switches back.
void GlRenderer::SetViewUniforms(const GlProgram& p, const engine::RenderView& v,
                                 const engine::RenderList& list, bool shadowed) {
  glUseProgram(p.id);
  SetMatrix(p.Loc("uViewProjection"), v.projection * v.view);
  SetVec3(p.Loc("uCameraPosition"), v.position);
  // The first directional light, else a soft light from above so that placeholders read.
  Vector3 dir = Vector3{0.3f, -1.0f, 0.4f}.Normalized();
  Color lightColor{0.75f, 0.75f, 0.7f, 1};
  int points = 0;
  for (const engine::LightData& l : list.lights) {
    if (l.type == engine::LightData::Type::DIRECTIONAL) {
      dir = l.direction.Normalized();
      lightColor = l.color * l.intensity;
      break;
    }
  }
  // Lights that are not directional fill the slots in list order; the lamps list in DrawMeshes
  // picks by the same rule, so that its reach test is about the very lights set here.
  for (const engine::LightData& l : list.lights) {
    if (l.type == engine::LightData::Type::DIRECTIONAL || points >= MAX_POINT_LIGHTS) continue;
    std::string i = std::to_string(points);
    GLint pr = glGetUniformLocation(p.id, ("uPointPosRange[" + i + "]").c_str());
    GLint pc = glGetUniformLocation(p.id, ("uPointColor[" + i + "]").c_str());
    if (pr >= 0) glUniform4f(pr, l.position.x, l.position.y, l.position.z, l.range);
    if (pc >= 0)
      glUniform3f(pc, l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity);
    ++points;
  }
  SetVec3(p.Loc("uLightDirection"), dir);
  SetVec3(p.Loc("uLightColor"), {lightColor.r, lightColor.g, lightColor.b});
  SetVec3(p.Loc("uAmbient"), {list.ambient.r, list.ambient.g, list.ambient.b});
  SetVec3(p.Loc("uGroundAmbient"),
          {list.groundAmbient.r, list.groundAmbient.g, list.groundAmbient.b});
  // Set even without shadows: left at 0 it would share a unit with uMainTex, and GL refuses to
  // draw when samplers of different types use one unit.
  SetInt(p.Loc("uShadowMap"), SHADOW_UNIT);
  if (shadowed) {
    SetMatrix(p.Loc("uShadowMatrix"), _shadowMatrix);
    if (GLint t = p.Loc("uShadowTexel"); t >= 0)
      glUniform1f(t, 1.0f / static_cast<float>(std::max(_shadow.size, 1)));
    // Half a texel measured in the world: texels of 0.04 give an offset of 0.02.
    if (GLint o = p.Loc("uShadowNormalOffset"); o >= 0)
      glUniform1f(o, list.shadow.texelWorld * 0.5f);
  }
  SetInt(p.Loc("uFog"), list.fog.enabled ? 1 : 0);
  SetVec3(p.Loc("uFogColor"), {list.fog.color.r, list.fog.color.g, list.fog.color.b});
  if (GLint fr = p.Loc("uFogRange"); fr >= 0) glUniform2f(fr, list.fog.start, list.fog.end);
  int projectors = 0;
  for (const engine::ProjectorBlob& b : list.projectors) {
    if (projectors >= MAX_PROJECTORS) break;
    std::string i = std::to_string(projectors);
    SetMatrix(glGetUniformLocation(p.id, ("uProjectors[" + i + "]").c_str()), b.viewProjection);
    Color c = b.material ? b.material->MainColor() : Color{0, 0, 0, 0.6f};
    SetColor(glGetUniformLocation(p.id, ("uProjectorColor[" + i + "]").c_str()), c);
    ++projectors;
  }
  SetInt(p.Loc("uMainTex"), 0);
}

// Draws either the opaque or the transparent meshes of a view. Shadows go by the address of the
// view, not its contents: extra views are drawn before this frame's map exists, while _shadowReady
// may still be true from the frame before. A copy of list.main would therefore be drawn without
// shadows.
void GlRenderer::DrawMeshes(const engine::RenderView& v, const engine::RenderList& list,
                            bool transparent) {
  // The shadow map belongs to the main view.
  bool shadowed = _shadowReady && &v == &list.main;
  LitFeatures view;
  // Rounded down to 1, 4 or 9 taps to keep the number of variants small: 6 becomes 4, 16 becomes
  // 9.
  if (shadowed)
    view.shadowTaps = list.shadow.filterTaps >= 9 ? 9 : list.shadow.filterTaps >= 4 ? 4 : 1;
  for (const engine::LightData& l : list.lights)
    if (l.type != engine::LightData::Type::DIRECTIONAL && view.pointLights < MAX_POINT_LIGHTS)
      ++view.pointLights;
  view.projectors = static_cast<int>(std::min<size_t>(list.projectors.size(), MAX_PROJECTORS));
  glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
  glBindTexture(GL_TEXTURE_2D, _shadow.depth);
  glActiveTexture(GL_TEXTURE0);
  // Pointers into v.meshes, so sorting moves no instances. The sorts are stable, so meshes at
  // equal distance keep their list order from frame to frame.
  std::vector<const engine::MeshInstance*> order;
  for (const engine::MeshInstance& mi : v.meshes) {
    const engine::Material& m = v.replacement ? *v.replacement : *mi.material;
    if (m.IsTransparent() == transparent) order.push_back(&mi);
  }
  if (transparent)  // far to near
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->distance > b->distance; });
  else  // near to far: the depth test rejects hidden pixels early
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->distance < b->distance; });

  // The programs this pass has set its view's values on.
  std::vector<GLuint> prepared;
  // prepared goes by GL id, not by features, because variants that failed to build share the plain
  // program.
  const GlProgram* current = nullptr;
  GLint locModel = -1, locNormal = -1, locColor = -1;
  const engine::Frustum seen = engine::Frustum::FromMatrix(v.projection * v.view);
  const engine::Frustum reach = engine::Frustum::FromMatrix(list.shadow.viewProjection);
  // The point lights the lit programs take, where they stand and how far they reach.
  std::vector<std::pair<Vector3, float>> lamps;
  for (const engine::LightData& l : list.lights)
    if (l.type != engine::LightData::Type::DIRECTIONAL && lamps.size() < MAX_POINT_LIGHTS)
      lamps.push_back({l.position, l.range});
  // A range of the index buffer drawn with one variant; first and count are in indices, not
  // triangles.
  struct Run {
    bool lookups, lamps;  // with the shadow lookups, with the point lights
    GLsizei first, count;
  };
  std::vector<Run> runs;
  for (const engine::MeshInstance* mi : order) {
    const engine::Material& m = v.replacement ? *v.replacement : *mi->material;
    GpuMesh* g = Mesh(*mi->mesh);
    if (!g->indexCount) continue;
    const LitFeatures features = FeaturesOf(m, view);
    // Parts wholly outside the shadow map's reach take the program without shadow lookups, and
    // parts that no point light reaches the program without point lights: either gives the same
    // light there. Parts of a large mesh out of the view are not drawn.
    runs.clear();
    // Joins a part to the run before it if the flags match and the ranges touch: (0, 300) and
    // (300, 150) become (0, 450). A culled part between them leaves a gap and so starts a new run.
    auto add = [&runs](bool lookups, bool lit, GLsizei first, GLsizei count) {
      if (!runs.empty() && runs.back().lookups == lookups && runs.back().lamps == lit &&
          runs.back().first + runs.back().count == first)
        runs.back().count += count;
      else
        runs.push_back({lookups, lit, first, count});
    };
    const bool shadows = features.shadowTaps > 0, points = features.pointLights > 0;
    // Warming draws the mesh with each variant that its parts could later ask for: four with
    // shadows and point lights, two with one of them, one with neither. Nothing is culled, or a
    // part coming into view would compile its program in that frame.
    if (_warming) {
      for (bool lookups : {true, false})
        for (bool lit : {true, false})
          if ((lookups || shadows) && (lit || points))
            runs.push_back({lookups, lit, 0, IndexCount(*g)});
    } else if (!shadows && !points) {
      // With no lookups to save, the whole mesh goes in a single draw, parts out of view included.
      add(false, false, 0, g->indexCount);
    } else {
      for (const GpuMesh::Chunk& c : g->chunks) {
        engine::BoundingBox wb = c.bounds.Transformed(mi->world);
        if (g->chunks.size() > 1 && !seen.Intersects(wb)) continue;
        // Wind or water may carry vertices into a lamp's range or the map's reach, so both tests
        // use the wider box. A box too large merely costs some lookups, while one too small would
        // show as a seam in the light.
        wb.extents += Vector3::One() * SWAY_MARGIN;
        bool lit = false;
        for (const auto& [at, range] : lamps) lit = lit || wb.DistanceTo(at) < range;
        wb.extents += Vector3::One() * list.shadow.texelWorld;
        add(shadows && reach.Intersects(wb), points && lit, c.first, c.count);
      }
    }
    for (const Run& run : runs) {
      LitFeatures f = features;
      if (!run.lookups) f.shadowTaps = 0;
      if (!run.lamps) f.pointLights = 0;
      const GlProgram& p = LitProgram(f);
      if (&p != current) {
        current = &p;
        if (std::find(prepared.begin(), prepared.end(), p.id) == prepared.end()) {
          SetViewUniforms(p, v, list, shadowed);
          prepared.push_back(p.id);
        } else {
          glUseProgram(p.id);
        }
        locModel = p.Loc("uModel"), locNormal = p.Loc("uNormalMatrix"), locColor = p.Loc("uColor");
      }
      SetMatrix(locModel, mi->world);
      Matrix4 inv = mi->world.Inverse();
      float n[9];
      // The transposed inverse keeps normals upright under uneven scale: with (2, 1, 1) the
      // normal's x is multiplied by 0.5, not 2. The indices do the transposing, as n is read
      // column by column.
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) n[c * 3 + r] = inv.At(c, r);
      if (locNormal >= 0) glUniformMatrix3fv(locNormal, 1, GL_FALSE, n);
      SetColor(locColor, m.MainColor());
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(m.MainTexture().get()));
      int unit = 1;
      SetNamedUniforms(p, &m, unit);
      // A mirrored node turns its triangles' winding around.
      glFrontFace(Det3(mi->world) < 0 ? GL_CCW : GL_CW);
      glBindVertexArray(g->vao);
      // The offset is in bytes: a run that starts at index 300 starts at byte 1200.
      glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(run.first) * sizeof(uint32_t)));
      ++_stats.drawCalls;
      _stats.triangles += static_cast<size_t>(run.count / 3);
    }
  }
  // Puts back the usual front face, which a mirrored last mesh would have left turned round.
  glFrontFace(GL_CW);
}

// Builds camera-facing quads on the CPU and draws each batch with its own material. Runs inside
// the transparent part of DrawView and relies on its state: blending on, depth tested but not
// written. Quads are drawn in batch order; nothing here sorts them.
void GlRenderer::DrawParticles(const engine::RenderView& v, const engine::RenderList& list) {
  if (v.particles.empty()) return;
  const GlProgram& p = _particle;
  glUseProgram(p.id);
  SetMatrix(p.Loc("uViewProjection"), v.projection * v.view);
  SetVec3(p.Loc("uCameraPosition"), v.position);
  SetInt(p.Loc("uFog"), list.fog.enabled ? 1 : 0);
  SetVec3(p.Loc("uFogColor"), {list.fog.color.r, list.fog.color.g, list.fog.color.b});
  if (GLint fr = p.Loc("uFogRange"); fr >= 0) glUniform2f(fr, list.fog.start, list.fog.end);
  SetInt(p.Loc("uMainTex"), 0);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(_dynVao);
  for (const engine::ParticleBatch& b : v.particles) {
    _scratch.clear();
    _indices.clear();
    for (const engine::ParticleQuad& q : b.quads) {
      Vector3 r = v.right * (q.size * 0.5f), u = v.up * (q.size * 0.5f);
      Vector3 corners[4] = {q.position - r - u, q.position + r - u, q.position + r + u,
                            q.position - r + u};
      const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      // Nine floats a vertex, so the second quad starts at vertex 4 and its indices are 4, 5, 6,
      // 4, 6, 7.
      uint32_t base = static_cast<uint32_t>(_scratch.size() / 9);
      for (int k = 0; k < 4; ++k)
        _scratch.insert(_scratch.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k][0],
                                         uvs[k][1], q.color.r, q.color.g, q.color.b, q.color.a});
      _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                 _scratch.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STREAM_DRAW);
    std::shared_ptr<engine::Texture> tex = b.material->MainTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(tex.get()));
    SetInt(p.Loc("uRound"), tex ? 0 : 1);
    SetColor(p.Loc("uColor"), b.material->MainColor());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    _stats.particles += static_cast<int>(b.quads.size());
  }
  glEnable(GL_CULL_FACE);
}

void GlRenderer::ShadowMapSize(int size) {
  if (_shadow.fbo && _shadow.size == size) return;
  if (!_shadow.fbo) glGenFramebuffers(1, &_shadow.fbo);
  if (!_shadow.depth) glGenTextures(1, &_shadow.depth);
  glBindTexture(GL_TEXTURE_2D, _shadow.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Reading the map returns the result of comparing depths instead of the depth; with the linear
  // filter GL may then blend the results of neighbouring texels, which softens the edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadow.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadow.depth, 0);
  GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are switched off; desktop GL may
  // otherwise count the framebuffer as incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  _shadow.size = size;
}

// Renders the casters' depth from the light and derives _shadowMatrix for the lit programs.
// _shadowReady is cleared first, so that an early return leaves the main view without shadows
// instead of with an old map.
void GlRenderer::DrawShadowMap(const engine::RenderList& list) {
  _shadowReady = false;
  if (!list.hasMainView || !list.shadow.enabled) return;
  // Keeps odd settings within bounds: 8192 becomes 4096, 0 becomes 16.
  ShadowMapSize(std::clamp(list.shadow.mapSize, 16, 4096));
  glBindFramebuffer(GL_FRAMEBUFFER, _shadow.fbo);
  glViewport(0, 0, _shadow.size, _shadow.size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Only back faces go into the map: a lit face is compared with the far side of its own mesh
  // and never shadows itself, and the ground just below a body stays in its shadow.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  for (const GlProgram* p : {&_shadowDepth, &_shadowSway}) {
    glUseProgram(p->id);
    SetMatrix(p->Loc("uViewProjection"), list.shadow.viewProjection);
  }
  const GlProgram* current = nullptr;
  GLint locModel = -1;
  const engine::Frustum reach = engine::Frustum::FromMatrix(list.shadow.viewProjection);
  for (const engine::MeshInstance& mi : list.shadow.casters) {
    GpuMesh* g = Mesh(*mi.mesh);
    if (!g->indexCount) continue;
    // Foliage that bends takes the program with the wind.
    const bool sways = NamedFloat(mi.material.get(), "_WindBend") > 0;
    // Of a mesh kept in parts, the runs of parts inside the map's reach (what lies outside would
    // be clipped away).
    std::vector<std::pair<GLsizei, GLsizei>>& runs = _shadowRuns;
    runs.clear();
    // While warming, the whole mesh is drawn so that its program is used whatever the light sees.
    if (_warming || g->chunks.size() <= 1) {
      runs.push_back({0, IndexCount(*g)});
    } else {
      for (const GpuMesh::Chunk& c : g->chunks) {
        engine::BoundingBox wb = c.bounds.Transformed(mi.world);
        if (sways) wb.extents += Vector3::One() * SWAY_MARGIN;
        if (!reach.Intersects(wb)) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == c.first)
          runs.back().second += c.count;
        else
          runs.push_back({c.first, c.count});
      }
      if (runs.empty()) continue;
    }
    const GlProgram& p = sways ? _shadowSway : _shadowDepth;
    if (&p != current) {
      current = &p;
      glUseProgram(p.id);
      locModel = p.Loc("uModel");
    }
    SetMatrix(locModel, mi.world);
    // The wind values, so that swaying foliage casts a swaying shadow.
    int unit = 0;
    SetNamedUniforms(p, mi.material.get(), unit);
    glFrontFace(Det3(mi.world) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(g->vao);
    for (auto [first, count] : runs) {
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
      ++_stats.shadowDrawCalls;
      _stats.shadowTriangles += static_cast<size_t>(count / 3);
    }
  }
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBindVertexArray(0);
  // Clip space to the map's texture coordinates and depth range.
  Matrix4 bias;
  // Half plus half: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1 on each axis.
  bias.At(0, 0) = bias.At(1, 1) = bias.At(2, 2) = 0.5f;
  bias.At(0, 3) = bias.At(1, 3) = bias.At(2, 3) = 0.5f;
  _shadowMatrix = bias * list.shadow.viewProjection;
  _shadowReady = true;
}

// Draws the sky over pixels that still hold the cleared depth. It lies at the far plane, where
// LESS would reject it against a cleared depth of 1, hence LEQUAL. DrawView must call it after the
// opaque meshes and before the transparent ones, which blend over it.
void GlRenderer::DrawSky(const engine::RenderView& v, const engine::RenderList& list) {
  const GlProgram& p = _sky;
  const engine::SkyData& sky = list.sky;
  glUseProgram(p.id);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  SetMatrix(p.Loc("uInverseViewProjection"), (v.projection * v.view).Inverse());
  SetVec3(p.Loc("uCameraPosition"), v.position);
  SetVec3(p.Loc("uZenith"), {sky.zenith.r, sky.zenith.g, sky.zenith.b});
  SetVec3(p.Loc("uHorizon"), {sky.horizon.r, sky.horizon.g, sky.horizon.b});
  SetVec3(p.Loc("uGround"), {sky.ground.r, sky.ground.g, sky.ground.b});
  SetVec3(p.Loc("uToSun"), sky.toSun.Normalized());
  SetVec3(p.Loc("uDiscColor"), {sky.discColor.r, sky.discColor.g, sky.discColor.b});
  // The disc goes to the shader as the cosine of its size in degrees: 0.5 gives about 0.99996. No
  // cosine reaches 2, so that value switches the disc off.
  float discCos =
      sky.disc ? std::cos(std::clamp(sky.discSize, 0.05f, 30.0f) * 3.14159265f / 180) : 2.0f;
  if (GLint d = p.Loc("uDiscCos"); d >= 0) glUniform1f(d, discCos);
  SetInt(p.Loc("uMoon"), sky.moon ? 1 : 0);
  glBindVertexArray(_quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

// Prepares the multisampled buffers and says whether they can be used. The request is capped by
// what the driver offers, so 8 on a driver with a maximum of 4 becomes 4; under 2 there is nothing
// to gain and the caller takes another path.
bool GlRenderer::Multisample(int width, int height, int samples) {
  samples = std::min(samples, _maxSamples);
  if (samples < 2) return false;
  if (_msaa.fbo && _msaa.width == width && _msaa.height == height && _msaa.samples == samples)
    return true;
  if (!_msaa.fbo) glGenFramebuffers(1, &_msaa.fbo);
  if (!_msaa.color) glGenRenderbuffers(1, &_msaa.color);
  if (!_msaa.depth) glGenRenderbuffers(1, &_msaa.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _msaa.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, _msaa.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, _msaa.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaa.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _msaa.depth);
  _msaa.width = width;
  _msaa.height = height;
  _msaa.samples = samples;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Draws the main view into dest by one of three paths: multisampled and resolved, drawn to a
// texture and smoothed, or direct. Multisampling wins if both are asked for; when it is not
// available, the smoothing is still tried. dest is bound again on return.
void GlRenderer::DrawMainView(const engine::RenderList& list, GLuint dest, int width, int height) {
  const engine::QualityFeatures& q = list.quality;
  if (q.msaaSamples > 0 && Multisample(width, height, q.msaaSamples)) {
    glBindFramebuffer(GL_FRAMEBUFFER, _msaa.fbo);
    DrawView(list.main, list, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
    // Resolves the samples. Source and destination must have the same size for this, so scaling is
    // left to CopyPicture. Depth is not copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    return;
  }
  if (q.postAntialias) {
    GpuTarget& t = SizedTarget(_smoothSource, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    DrawView(list.main, list, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    glViewport(0, 0, width, height);
    const GlProgram& p = UsePictureProgram(_smooth);
    if (GLint tx = p.Loc("uTexel"); tx >= 0)
      glUniform2f(tx, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    DrawPicture(t.color);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  DrawView(list.main, list, width, height);
}

// Draws one view into the framebuffer bound by the caller. Opaque meshes come first and fill the
// depth buffer, then the sky, then what blends over both.
void GlRenderer::DrawView(const engine::RenderView& v, const engine::RenderList& list, int width,
                          int height) {
  glViewport(0, 0, width, height);
  // Clearing obeys the write masks, so they are opened first.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLbitfield clear = 0;
  switch (v.clear) {
    case engine::Camera::ClearFlags::SKYBOX:
    case engine::Camera::ClearFlags::SOLID_COLOR:
      glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
      clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
      break;
    case engine::Camera::ClearFlags::DEPTH:
      clear = GL_DEPTH_BUFFER_BIT;
      break;
    case engine::Camera::ClearFlags::NOTHING:
      break;
  }
  if (clear) glClear(clear);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawMeshes(v, list, false);
  // The sky fills what the opaque meshes left at the far plane, so it costs only where it shows.
  if (v.clear == engine::Camera::ClearFlags::SKYBOX) DrawSky(v, list);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are tested against the opaque ones but do not write depth, so they cannot
  // cut each other out.
  glDepthMask(GL_FALSE);
  DrawMeshes(v, list, true);
  DrawParticles(v, list);
  // The clear in DrawFrame for frames without a main view does not set this mask itself, so writes
  // must be on again here.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Sets the state for drawing a texture over the whole viewport and hands the program back for
// further uniforms. Framebuffer and viewport remain the caller's business.
const GlProgram& GlRenderer::UsePictureProgram(const GlProgram& p) {
  glUseProgram(p.id);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  SetInt(p.Loc("uTex"), 0);
  SetInt(p.Loc("uFlipY"), 0);
  return p;
}

void GlRenderer::DrawPicture(GLuint texture) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(_quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++_stats.drawCalls;
}

// Goes through the linear filter set in MakeTarget, which is what smooths an enlarged picture.
void GlRenderer::CopyPicture(GLuint texture) {
  const GlProgram& p = UsePictureProgram(_blit);
  SetColor(p.Loc("uColor"), Color::White());
  DrawPicture(texture);
}

// Runs the blits in list order, so a later one can read a texture that an earlier one filled. The
// sources are tried in turn: the frame, a render texture, then a plain texture; a command with
// none of them is skipped.
void GlRenderer::RunBlits(const engine::RenderList& list, int width, int height) {
  const GlProgram& p = _blit;
  glUseProgram(p.id);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetInt(p.Loc("uTex"), 0);
  glBindVertexArray(_quadVao);
  for (const engine::BlitCommand& b : list.blits) {
    GLuint src = 0;
    bool flip = false;
    if (b.sourceIsFrame)
      src = _frame.color;
    else if (b.source)
      src = Target(*b.source)->color;
    else if (b.texture)
      src = Texture(b.texture.get()), flip = true;  // image rows run top down
    if (!src) continue;
    if (b.destination) {
      GpuTarget* t = Target(*b.destination);
      glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
      glViewport(0, 0, t->width, t->height);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
    }
    // With a material the picture is tinted and blended over what is there; without one it
    // replaces it.
    if (b.material) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      SetColor(p.Loc("uColor"), b.material->MainColor());
    } else {
      glDisable(GL_BLEND);
      SetColor(p.Loc("uColor"), Color::White());
    }
    SetInt(p.Loc("uFlipY"), flip ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++_stats.drawCalls;
  }
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawGui(const engine::DrawList& gui, int width, int height) {
  std::vector<engine::DrawQuad> quads = gui.Flatten();
  if (quads.empty()) return;
  const GlProgram& p = _gui;
  glUseProgram(p.id);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // GUI coordinates are in window units while the viewport is in pixels: with 1280 against 2560, a
  // quad 100 wide covers 200 pixels. Until a GUI size has been given, the two are taken as equal.
  float sw = static_cast<float>(_guiWidth > 0 ? _guiWidth : width);
  float sh = static_cast<float>(_guiHeight > 0 ? _guiHeight : height);
  if (GLint s = p.Loc("uScreen"); s >= 0) glUniform2f(s, sw, sh);
  SetInt(p.Loc("uTex"), 0);
  glBindVertexArray(_guiVao);
  glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
  size_t i = 0;
  while (i < quads.size()) {
    // One draw per run of quads on the same texture, in drawing order.
    const engine::Texture* tex = quads[i].texture;
    _scratch.clear();
    _indices.clear();
    size_t j = i;
    // Textures A, A, B, A make three draws. Joining the last A with the first two would paint it
    // below B.
    for (; j < quads.size() && quads[j].texture == tex; ++j) {
      const engine::DrawQuad& q = quads[j];
      const engine::Color& c = q.color;
      float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.XMax(), y1 = q.rect.YMax();
      float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.XMax(), v1 = q.uv.YMax();
      uint32_t base = static_cast<uint32_t>(_scratch.size() / 8);
      _scratch.insert(_scratch.end(),
                      {x0, y0, u0, v0, c.r, c.g, c.b, c.a, x1, y0, u1, v0, c.r, c.g, c.b, c.a,
                       x1, y1, u1, v1, c.r, c.g, c.b, c.a, x0, y1, u0, v1, c.r, c.g, c.b, c.a});
      _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                 _scratch.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(tex));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    _stats.guiQuads += static_cast<int>(j - i);
    i = j;
  }
  glDisable(GL_BLEND);
}

// Draws a whole frame to the default framebuffer and leaves the swap to the caller. The extra
// views come first so that the main view and the blits can sample their textures; the GUI comes
// last, so neither the scaling nor the effects touch it.
void GlRenderer::DrawFrame(const engine::RenderList& list, const engine::DrawList* gui, int width,
                           int height) {
  ++_frameNo;
  _stats = {};
  // A minimised window can report a size of 0, for which no target could be made.
  width = std::max(width, 1);
  height = std::max(height, 1);

  for (const engine::RenderView& v : list.extraViews) {
    if (!v.target) continue;  // one-off renders only go into textures
    GpuTarget* t = Target(*v.target);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    DrawView(v, list, t->width, t->height);
  }

  DrawShadowMap(list);
  bool toFrame = list.hasMainView && list.useFrameSource;
  GLuint dest = toFrame ? SizedTarget(_frame, width, height).fbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  const int viewW = list.quality.ScaledSide(width), viewH = list.quality.ScaledSide(height);
  // At half scale a frame of 1920 by 1080 draws its 3D picture at about 960 by 540; at full scale
  // the detour and its copy are skipped.
  if (list.hasMainView && (viewW != width || viewH != height)) {
    // The 3D picture at the quality level's scale, then filtered up to the full size.
    GpuTarget& t = SizedTarget(_scaledView, viewW, viewH);
    DrawMainView(list, t.fbo, viewW, viewH);
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    glViewport(0, 0, width, height);
    CopyPicture(t.color);
  } else if (list.hasMainView) {
    DrawMainView(list, dest, width, height);
  } else {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (toFrame) {
    // Effects that only draw over the screen expect the frame there first.
    bool screenWritten = std::any_of(list.blits.begin(), list.blits.end(),
                                     [](const engine::BlitCommand& b) { return !b.destination; });
    if (!screenWritten) {
      engine::RenderList copy;
      copy.blits.push_back(engine::BlitCommand{true, std::nullopt, nullptr, std::nullopt, nullptr});
      RunBlits(copy, width, height);
    }
    RunBlits(list, width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (gui) DrawGui(*gui, width, height);
  glBindVertexArray(0);
  if (_frameNo % 120 == 0) Evict();
}

// Draws a frame nobody sees, to make the driver finish programs and uploads ahead of use. _warming
// makes the mesh passes draw each variant without culling, and the scissor of one pixel keeps the
// shading cheap. It counts as a frame for the caches and overwrites _stats.
void GlRenderer::WarmUp(const engine::RenderList& list, int width, int height) {
  _warming = true;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  DrawFrame(list, nullptr, width, height);
  glDisable(GL_SCISSOR_TEST);
  // Waits for the GPU, so the cost falls here and not in the next frame.
  glFinish();
  _warming = false;
}

// Returns the screen's pixels as RGBA, top row first. It reads the default framebuffer, so it must
// follow DrawFrame and come before the swap.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's first row is the bottom one.
  size_t row = static_cast<size_t>(width) * 4;
  // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, and row 2
  // stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<long>(y * row),
                     px.begin() + static_cast<long>((y + 1) * row),
                     px.begin() + static_cast<long>((height - 1 - y) * row));
  return px;
}

}  // namespace app
