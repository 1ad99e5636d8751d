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

// Compiles and links one program; false with `error` set on failure.
bool BuildProgram(ShaderKind kind, bool gles, GlProgram& out, std::string& error);

}  // namespace app
