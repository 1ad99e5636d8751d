#pragma once
// The renderer's shader programs. Sources keep to the GLSL that OpenGL 3.3 core and OpenGL ES
// 3.0 share; only the version line differs, so a phone build uses the same text.

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

namespace app {

struct GlProgram {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> uniforms;  // every active uniform by name
  // Uniforms whose names start with '_': material properties or global shader values.
  struct Named {
    std::string name;
    GLint location;
    GLenum type;
  };
  std::vector<Named> named;
  GLint Loc(const char* name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
  }
};

enum class ShaderKind { LIT, PARTICLE, GUI, BLIT, SHADOW, SKY, SMOOTH };

// Compiles and links one program; false with `error` set on failure. `defines` ("#define X 1\n"
// lines) choose the parts of the lit program a material and a view use (LitFeatures).
bool BuildProgram(ShaderKind kind, bool gles, GlProgram& out, std::string& error,
                  const std::string& defines = {});

// The parts of the lit program one draw needs (the shadow program takes WIND alone): a program is
// built per combination in use, so that no pixel pays for a surface, a light, a projector or a
// shadow filter it does not have (a software rasteriser works through every branch of a program).
struct LitFeatures {
  bool lit = true;           // lighting at all (unlit shaders take the colour as it is)
  bool mainTexture = false;  // the material has a main texture (else its colour alone)
  bool wind = false;         // vertices bend in the wind
  bool water = false;        // ripple normals and the sun's glint
  bool terrain = false;      // ground blended by height and slope
  bool groundBlend = false;  // a foot blended into the ground colour (not with terrain)
  int shadowTaps = 0;        // 0 (no shadow map), 1, 4 or 9
  int pointLights = 0;       // 0 to 4
  int projectors = 0;        // 0 to 4
  int Key() const {
    return (lit ? 1 : 0) | (water ? 2 : 0) | (terrain ? 4 : 0) | (groundBlend ? 8 : 0) |
           (mainTexture ? 16 : 0) | (shadowTaps << 5) | (pointLights << 9) | (projectors << 12) |
           (wind ? 1 << 15 : 0);
  }
  std::string Defines() const;
};

}  // namespace app
