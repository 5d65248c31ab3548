// What makes receivers sample a light's shadow map: the shadow keywords that pick the receiving variants, the
// cascade values of the built-in parameters, the per-light receiver constants, and the screen-space collection
// that turns a directional map into a screen-sized shadow mask with the built-in collection shader.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class RenderTexture;
struct ActiveLight;
struct ShaderKeywordSet;
struct ShaderPassContext;

/// Clears every shadow keyword and sets "SHADOWS_OFF".
void ClearShadowKeywords(ShaderKeywordSet& keywords);
/// The keywords of a receiver of a light: soft when asked and allowed, split spheres under stable fit for a
/// directional light, then the screen mask, the cube of a point light or the depth map (native where the
/// device compares).
void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, bool screen, bool allowSoft);
/// The cascades' world-to-shadow matrices 1..3, split distances and spheres and the cascade scales; one split
/// sets "SHADOWS_SINGLE_CASCADE", more clear it.
void SetShadowReceiverParams(const Matrix4x4f receivers[4], int32_t splitCount, const float distances[5],
                             const Vector4f spheres[4], ShaderKeywordSet& keywords);
/// The values a receiver of one light reads: the world-to-shadow matrix, the map as "_ShadowMapTexture", the
/// point light's position and range, the shadow data (strength and fade) and the filter offsets of half a
/// texel.
void SetShadowReceiverConstants(ShaderPassContext& context, const Matrix4x4f& worldToShadow, RenderTexture& map,
                                int32_t lightType, const Vector3f& lightPosition, float range,
                                const Vector4f& shadowData);

/// The screen-sized shadow mask ("Screenspace ShadowMap", a pool texture) of a directional light's map, drawn
/// with the collection shader (its "PCF_5x5" sub-shader for soft shadows where allowed); the map goes back to
/// the pool unless the camera renders in stereo. Null when the shader or the texture is missing.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, const ActiveLight& light, RenderTexture* shadowMap,
                                         int32_t shadowType, ShaderPassContext& context);
/// The collection pass's sub-shader for a light's shadows: 0, or the first one tagged "ShadowmapFilter"
/// "PCF_5x5" at index 1 or above for soft shadows on a device of shader level 30 that keeps them.
int32_t GetShadowCollectionSubShader(int32_t shadowType);
