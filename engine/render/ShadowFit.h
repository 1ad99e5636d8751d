#pragma once
// Fitting the sun's shadow map to a view: an orthographic box along the light that holds the
// part of the view's frustum within the shadow distance, plus room towards the light for things
// that throw shadows into it. The box keeps its size while the camera turns and moves in whole
// shadow texels, so shadow edges stand still instead of crawling.

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderList.h"

namespace engine {

// How far towards the light, beyond the fitted box, casters are still caught (metres).
inline constexpr float SHADOW_CASTER_REACH = 40;

// The shadow map's world-to-clip matrix for `view` (its position, axes, field of view, clip
// planes and pixel size) and a light shining along `lightDirection`, covering up to `distance`
// metres from the camera on a map of `mapSize` texels. Sets `texelWorld` to a texel's width.
Matrix4 FitShadowMap(const RenderView& view, Vector3 lightDirection, float distance, int mapSize,
                     float& texelWorld);

}  // namespace engine
