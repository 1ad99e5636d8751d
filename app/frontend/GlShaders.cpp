/*
 * Builds the GL programs that draw the picture from GLSL text kept in string constants.
 * BuildProgram picks a vertex and a fragment source by ShaderKind, puts the version line and the
 * caller's defines in front, compiles both through Compile, links them and lists the active
 * uniforms in a GlProgram. The constants carry no version line, so they only become complete
 * sources there. The lit sources are one text cut down by macros, which LitFeatures::Defines
 * writes from a draw's needs. A GL context must be current for everything here except Defines.
 */
#include "app/frontend/GlShaders.h"

namespace app {

namespace {

// Foliage swaying in the wind, shared by the lit pass and the shadow map so that shadows sway
// with the leaves that cast them.
const char* WIND_VS = R"(
// The wind (global): direction x strength and the wind clock; persistence and position variation.
uniform vec4 _WindDirection;
uniform vec4 _WindParams;
// Foliage (material): how far a vertex moves per unit of wind and height above _WindBase.
uniform float _WindBend;
uniform float _WindBase;
// Four octaves of gusts, each twice as fast and weaker by the persistence.
float Gust(vec3 p) {
  float q = _WindParams.x;
  float t = _WindDirection.w;
  float k = (length(p) + length(p + vec3(500.0, 100.0, 0.0))) * _WindParams.y;
  vec4 g = sin(vec4(k) + vec4(1.0, 2.0, 4.0, 8.0) * t) * 0.5 + 0.5;
  return g.x + g.y * q + g.z * q * q + g.w * q * q * q;
}
// The world position `w` of a vertex at local height `y`, bent by the wind (WIND: the program
// draws foliage that bends at all).
vec3 Sway(vec3 w, float y) {
#if WIND
  if (_WindBend <= 0.0) return w;
  float h = max(y - _WindBase, 0.0);
  // Leaves flutter a little on top of the gusts, out of step from place to place.
  float flutter = sin(_WindDirection.w * 9.0 + dot(w, vec3(1.7, 0.9, 1.3))) * 0.15;
  return w + _WindDirection.xyz * (Gust(w) * 0.5 + flutter) * _WindBend * h * h;
#else
  return w;
#endif
}
)";

// The vertex is moved in world space, first by Sway and then by the water map, and vWorld carries
// the moved position, so the fragment stage lights, shadows and fogs the surface where it is
// drawn. The map's red channel counts from its middle: with _Strength 0.4, a red of 0.75 lifts the
// vertex by (0.75 - 0.5) * 0.4 = 0.1 and a red of 0.25 lowers it as much. The lookup names its mip
// level because a vertex shader has no derivatives to choose one from. The normal is not bent
// along with the vertex.
const char* LIT_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
// Water (material): a surface above 0 is displaced by the red channel of its noise map.
uniform float _Water;
uniform float _Scale;
uniform float _Strength;
uniform sampler2D _WaterMap;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  w.xyz = Sway(w.xyz, aPosition.y);
#if WATER
  if (_Water > 0.0) w.y += (textureLod(_WaterMap, w.xz * _Scale, 0.0).r - 0.5) * _Strength;
#endif
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * w;
}
)";

// The order of steps matters: surface colour, ground blending, light, projectors, greying by
// _Lerp, then fog, so fog also covers lit and greyed colours. Back faces turn their normal round,
// while water replaces it with one built from four neighbouring samples of its map. A point light
// fades with the square of the remaining range: at distance 5 of range 10, fall is 0.5 and a
// quarter of the colour arrives. Fog mixes linearly: with uFogRange (10, 50) and distance 20, f is
// 30 / 40, so three quarters of the surface colour stays. Alpha comes from the base colour alone.
const char* LIT_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowNormalOffset;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform mat4 uProjectors[4];
uniform vec4 uProjectorColor[4];
// Material properties (and global values) by the names the game uses.
uniform float _Lerp;
uniform float _OffsetX;
uniform float _OffsetY;
uniform float _Water;
uniform float _Scale;
uniform float _Strength;
uniform sampler2D _WaterMap;
// The ground (global): height map, colouring and the node frame that maps world to map.
uniform sampler2D _GroundHeightMap;
uniform sampler2D _GroundTexture;
uniform vec4 _GroundColor;
uniform vec4 _GroundScale;
uniform vec4 _GroundOffset;
uniform vec4 _GroundParams;
// Material switches: a blended terrain surface (by height and slope), an object whose foot
// blends into the ground colour.
uniform float _Terrain;
uniform float _GroundBlend;
uniform float _BlendHeight;
// The ground map's coordinates of a world point, and whether it lies on the map.
vec2 GroundUv(vec3 p) { return (p.xz - _GroundOffset.xz) * _GroundScale.xz + 0.5; }
bool OnGround(vec2 uv) {
  return _GroundScale.y > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0;
}
vec3 GroundColour(vec2 uv) { return texture(_GroundTexture, uv * 8.0).rgb * _GroundColor.rgb; }
// How much of the sun reaches this point: 1 in the open, 0 in full shadow; soft at the edges,
// and fading out towards the border of the shadow map. SHADOW_TAPS (0, 1, 4 or 9) is the
// program's filter; 0 leaves the sun unshadowed.
#if SHADOW_TAPS > 0
float Sunlit(vec3 n) {
  vec4 p = uShadowMatrix * vec4(vWorld + n * uShadowNormalOffset, 1.0);
  vec3 q = p.xyz / p.w;
  vec2 edge = abs(q.xy * 2.0 - 1.0);
  float border = max(edge.x, edge.y);
  if (border >= 1.0 || q.z >= 1.0) return 1.0;
  float lit = 0.0;
#if SHADOW_TAPS >= 9
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(q.xy + vec2(x, y) * uShadowTexel * 1.25, q.z));
  lit /= 9.0;
#elif SHADOW_TAPS >= 4
  float o = uShadowTexel * 0.75;
  lit = 0.25 * (texture(uShadowMap, vec3(q.xy + vec2(-o, -o), q.z)) +
                texture(uShadowMap, vec3(q.xy + vec2(o, -o), q.z)) +
                texture(uShadowMap, vec3(q.xy + vec2(-o, o), q.z)) +
                texture(uShadowMap, vec3(q.xy + vec2(o, o), q.z)));
#else
  lit = texture(uShadowMap, q);
#endif
  return mix(lit, 1.0, smoothstep(0.85, 1.0, border));
}
#endif
void main() {
#if MAIN_TEX
  vec2 uv = vUv + vec2(_OffsetX, _OffsetY);
  vec4 base = texture(uMainTex, uv) * uColor * vColor;
#else
  vec4 base = uColor * vColor;  // the white texture of a material without one
#endif
  vec3 c = base.rgb;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#if WATER
  {
    // Ripple normals from the slope of the noise map.
    vec2 wuv = vWorld.xz * _Scale;
    float e = 1.0 / 64.0;
    float dx = texture(_WaterMap, wuv + vec2(e, 0.0)).r - texture(_WaterMap, wuv - vec2(e, 0.0)).r;
    float dz = texture(_WaterMap, wuv + vec2(0.0, e)).r - texture(_WaterMap, wuv - vec2(0.0, e)).r;
    n = normalize(vec3(-dx * _Strength * 4.0, 1.0, -dz * _Strength * 4.0));
  }
#endif
#if TERRAIN
  vec2 guv = GroundUv(vWorld);
  if (OnGround(guv)) {
    // Low ground takes the ground texture, high ground the material's own; steep faces rock.
    float h = (vWorld.y - _GroundOffset.y) * _GroundScale.y;
    float high = clamp((h - _BlendHeight) * 6.0 + 0.5, 0.0, 1.0);
    float rock = smoothstep(0.25, 0.55, 1.0 - n.y);
    c = mix(mix(GroundColour(guv), c, high), c * 0.55 + vec3(0.12, 0.11, 0.1), rock);
  }
#elif GROUND_BLEND
  vec2 guv = GroundUv(vWorld);
  if (OnGround(guv)) {
    float ground = texture(_GroundHeightMap, guv).r / _GroundScale.y + _GroundOffset.y;
    float f = clamp(1.0 - ((vWorld.y - ground) * _GroundParams.x + _GroundParams.y), 0.0, 1.0);
    c = mix(c, GroundColour(guv), f * _GroundBlend);
  }
#endif
#if LIT
  {
    // Ambient from the sky above and the ground below, then the sun where it is not shadowed.
    vec3 light = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
#if SHADOW_TAPS > 0
    float sun = max(dot(n, -uLightDirection), 0.0);
    if (sun > 0.0) light += uLightColor * sun * Sunlit(n);
#else
    light += uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
    for (int i = 0; i < POINT_LIGHTS; ++i) {
      vec3 l = uPointPosRange[i].xyz - vWorld;
      float dist = length(l);
      float fall = clamp(1.0 - dist / max(uPointPosRange[i].w, 0.0001), 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, l / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    c *= light;
#if WATER
    // The sun's glint on the ripples.
    vec3 v = normalize(uCameraPosition - vWorld);
    float shine = pow(max(dot(reflect(uLightDirection, n), v), 0.0), 60.0);
    c += uLightColor * shine * 0.8;
#endif
  }
#endif
  for (int i = 0; i < PROJECTORS; ++i) {
    vec4 p = uProjectors[i] * vec4(vWorld, 1.0);
    if (p.w > 0.0) {
      vec3 q = p.xyz / p.w;
      if (abs(q.x) < 1.0 && abs(q.y) < 1.0 && q.z > -1.0 && q.z < 1.0) {
        float blob = 1.0 - smoothstep(0.35, 1.0, length(q.xy));
        c = mix(c, c * uProjectorColor[i].rgb, blob * uProjectorColor[i].a);
      }
    }
  }
  if (_Lerp > 0.0) c = mix(c, vec3(dot(c, vec3(0.299, 0.587, 0.114))), clamp(_Lerp, 0.0, 1.0));
  if (uFog != 0) {
    float d = length(vWorld - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    c = mix(uFogColor, c, f);
  }
  fragColor = vec4(c, base.a);
}
)";

// There is no model matrix here: the vertices must already be in world space, and vWorld passes
// them on unchanged for the fog distance.
const char* PARTICLE_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound set, the square quad becomes a soft disc: alpha is full up to 0.55 of the way from
// the centre to an edge and reaches zero at the edge, so the corners, at length 1.41, vanish. Fog
// changes the colour but not the alpha, so a faint particle stays faint in fog. Fragments at or
// below 0.002 alpha are discarded, which also keeps them from writing depth.
const char* PARTICLE_FS = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uRound;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
void main() {
  vec4 c = texture(uMainTex, vUv) * vColor * uColor;
  if (uRound != 0) c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
  if (uFog != 0) {
    float d = length(vWorld - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, f);
  }
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// Positions are in the units of uScreen with the origin at the top left and y pointing down, so y
// is flipped for clip space. On an 800 x 600 screen, (0, 0) lands on (-1, 1), (400, 300) on (0, 0)
// and (800, 600) on (1, -1). Neither component of uScreen may be zero.
const char* GUI_VS = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture is sampled for every fragment, so a plain coloured shape needs a white texture
// bound.
const char* GUI_FS = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// The corners come in as clip coordinates from -1 to 1, and the texture coordinates are derived
// from them: (-1, -1) reads (0, 0), or (0, 1) when uFlipY is set. SMOOTH runs on this vertex stage
// as well.
const char* BLIT_VS = R"(
layout(location = 0) in vec2 aPosition;
uniform int uFlipY;
out vec2 vUv;
void main() {
  vUv = aPosition * 0.5 + 0.5;
  if (uFlipY != 0) vUv.y = 1.0 - vUv.y;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Uniforms are zero after linking, so uColor has to be set even for a straight copy: white copies
// the texture, while zero writes nothing but zeros.
const char* BLIT_FS = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
void main() { fragColor = texture(uTex, vUv) * uColor; }
)";

// Sway gets the same arguments as in LIT_VS, the world position and the local height. If one of
// the two changes, the other must follow, or shadows drift away from their foliage. The position
// sits at attribute 0 as in LIT_VS, so the same vertex layout can feed both programs. The water
// displacement is not repeated here.
const char* SHADOW_VS = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * vec4(Sway(w.xyz, aPosition.y), 1.0);
}
)";

// Depth is written by the fixed pipeline, so the fragment stage has no colour to produce.
const char* SHADOW_FS = R"(
void main() {}
)";

// The full-screen quad of the blits; the sky and smoothing passes draw it too.
const char* SKY_VS = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vNdc;
void main() {
  vNdc = aPosition;
  gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// The view ray runs from the camera to the pixel's point on the far plane. Upwards, the square
// root makes the colour leave the horizon quickly: at dir.y 0.25 it is already halfway to the
// zenith. Downwards, the ground colour is reached at dir.y = -1/6. The disc's edge is softened by
// a quarter of 1 - uDiscCos on either side, plus a tiny constant that keeps the smoothstep's two
// limits apart for very small discs. The sun's glow is added before the disc is mixed in, so that
// it does not brighten the disc; the moon's fainter glow is added after.
const char* SKY_FS = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uDiscColor;
uniform float uDiscCos;  // cosine of the disc's angular radius; above 1: no disc
uniform int uMoon;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float e = dir.y;
  vec3 c = e >= 0.0 ? mix(uHorizon, uZenith, sqrt(clamp(e, 0.0, 1.0)))
                    : mix(uHorizon, uGround, clamp(-e * 6.0, 0.0, 1.0));
  if (uDiscCos <= 1.0) {
    float d = dot(dir, uToSun);
    float soft = (1.0 - uDiscCos) * 0.25 + 0.00002;
    float disc = smoothstep(uDiscCos - soft, uDiscCos + soft, d);
    if (uMoon != 0) {
      c = mix(c, uDiscColor, disc);
      c += uDiscColor * 0.08 * pow(max(d, 0.0), 400.0);
    } else {
      c += uDiscColor * (0.35 * pow(max(d, 0.0), 300.0) + 0.12 * pow(max(d, 0.0), 12.0));
      c = mix(c, uDiscColor, disc);
    }
  }
  fragColor = vec4(c, 1.0);
}
)";

// Edge smoothing over the finished picture: where the brightness changes sharply, the pixel is
// blended along the edge's direction.
const char* SMOOTH_FS = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
uniform vec2 uTexel;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The brightness of the pixel `o` away from this one, clamped to the picture: plain fetches,
// no filtering, since most pixels stop after these five.
float LumaAt(ivec2 p, ivec2 o, ivec2 top) {
  return Luma(texelFetch(uTex, clamp(p + o, ivec2(0), top), 0).rgb);
}
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(uTex, 0) - 1;
  vec4 m = texelFetch(uTex, p, 0);
  float lM = Luma(m.rgb);
  float lNW = LumaAt(p, ivec2(-1, 1), top);
  float lNE = LumaAt(p, ivec2(1, 1), top);
  float lSW = LumaAt(p, ivec2(-1, -1), top);
  float lSE = LumaAt(p, ivec2(1, -1), top);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.04, lMax * 0.15)) {
    fragColor = m;
    return;
  }
  vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uTex, vUv - dir * (1.0 / 6.0)).rgb +
                  texture(uTex, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uTex, vUv - dir * 0.5).rgb +
                             texture(uTex, vUv + dir * 0.5).rgb);
  float lB = Luma(b);
  fragColor = vec4(lB < lMin || lB > lMax ? a : b, m.a);
}
)";

// Returns a shader the caller must delete, or 0 with `error` naming the stage and holding the
// driver's log, cut to the buffer if it is longer. On failure the shader is already deleted, and
// on success `error` is left alone.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  // glCompileShader returns nothing, so the outcome has to be asked for.
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Writes a line for every macro, with 0 for a part that is off, because the sources test them with
// #if and not #ifdef, and use two of them as loop bounds. Four shadow taps and two point lights,
// for instance, give "#define SHADOW_TAPS 4" and "#define POINT_LIGHTS 2". A new switch in the lit
// sources needs a line here and a place in LitFeatures::Key, or two different programs would share
// one key.
std::string LitFeatures::Defines() const {
  std::string out;
  // The int parameter turns the bool switches into 0 or 1, which is what #if needs.
  auto define = [&out](const char* name, int value) {
    out += std::string("#define ") + name + " " + std::to_string(value) + "\n";
  };
  define("LIT", lit);
  define("MAIN_TEX", mainTexture);
  define("WIND", wind);
  define("WATER", water);
  define("TERRAIN", terrain);
  // Read only in the #elif after TERRAIN, so terrain wins if both are set.
  define("GROUND_BLEND", groundBlend);
  // The shader compares by threshold: 9 and up averages a 3 x 3 grid, 4 to 8 averages four
  // samples, 1 to 3 takes one, and 0 leaves Sunlit out altogether.
  define("SHADOW_TAPS", shadowTaps);
  // This count and the next bound loops over uniform arrays of four entries, so neither may go
  // above 4.
  define("POINT_LIGHTS", pointLights);
  define("PROJECTORS", projectors);
  return out;
}

// `out` is touched only once linking has succeeded, so a failed build leaves it as it was, and the
// GL objects made on the way are deleted. Pass an empty GlProgram: the uniforms are added to what
// it already holds, and `named` would collect entries twice. The caller owns the program in
// out.id, as GlProgram has no destructor to delete it.
bool BuildProgram(ShaderKind kind, bool gles, GlProgram& out, std::string& error,
                  const std::string& defines) {
  const char* vs = nullptr;
  const char* fs = nullptr;
  switch (kind) {
    case ShaderKind::LIT:
      vs = LIT_VS, fs = LIT_FS;
      break;
    case ShaderKind::PARTICLE:
      vs = PARTICLE_VS, fs = PARTICLE_FS;
      break;
    case ShaderKind::GUI:
      vs = GUI_VS, fs = GUI_FS;
      break;
    case ShaderKind::BLIT:
      vs = BLIT_VS, fs = BLIT_FS;
      break;
    case ShaderKind::SHADOW:
      vs = SHADOW_VS, fs = SHADOW_FS;
      break;
    case ShaderKind::SKY:
      // SKY_VS sets z equal to w, which puts the sky at depth 1.0, exactly on the far plane. With
      // depth testing on, the comparison must accept equal values for it to show over a cleared
      // buffer.
      vs = SKY_VS, fs = SKY_FS;
      break;
    case ShaderKind::SMOOTH:
      // SMOOTH_FS reads texels by gl_FragCoord and filtered samples by vUv, and the two agree only
      // with uFlipY at 0 and a viewport at the origin that is as large as the texture.
      vs = BLIT_VS, fs = SMOOTH_FS;
      break;
  }
  // #version must come before everything else in a source, so it starts the head and the defines
  // follow. GLSL ES gives fragment shaders no default float precision, hence the precision lines
  // there.
  std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          : "#version 330 core\n";
  // These two kinds call Sway, so WIND_VS must stand before their vertex source. It tests WIND
  // with #if, so the caller's defines have to set that macro for both kinds.
  bool swaying = kind == ShaderKind::LIT || kind == ShaderKind::SHADOW;
  head += defines;
  GLuint v = Compile(GL_VERTEX_SHADER, head + (swaying ? WIND_VS : "") + vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, error);
  if (!f) {
    // The vertex shader is not attached to a program yet, so nothing else would free it.
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion and goes away with its program, so both can be
  // released here whether or not the link worked.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  // Only uniforms that the linked program really uses are listed. One that was cut away by a macro
  // or by the linker is missing from the map, so Loc gives -1 for it, and GL silently ignores
  // setting location -1.
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    // GL reports an array by its first element, as in "uPointColor[0]". The suffix is cut so that
    // callers find it as "uPointColor", and the bare name still yields the location of element 0.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    GLint loc = glGetUniformLocation(p, n.c_str());
    out.uniforms[n] = loc;
    // These uniforms are in both lists: the map serves lookups by name, while `named` lets a
    // caller walk through them and pick the right glUniform call by type.
    if (!n.empty() && n[0] == '_') out.named.push_back({n, loc, type});
  }
  return true;
}

}  // namespace app
