// Rendering a shadowed light's map: the texture from the temporary pool, and the device command that draws the
// casters' shadow-caster passes into it, once per cascade tile of a directional light, per cube face of a
// point light or once for a spot light, in the order of their sort keys, with the light's depth bias.
#pragma once

#include <cstdint>

class RenderTexture;
struct ShaderPassContext;
struct ShadowMapJobHeader;

/// Filter modes of the map: bilinear where comparison sampling may filter, else point.
int32_t GetShadowMapFilterMode(int32_t format, int32_t shadowType);

/// The light's map with its casters drawn, or null when no texture could be made. Waits for the header's job;
/// the state's keywords and values are the casters' and get back what the drawing left in them. The texture
/// belongs to the temporary pool.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& state);
/// The device command: draws every caster pass into the header's texture and releases the casters.
void RenderShadowMapCommand(ShadowMapJobHeader& header);
/// Sorts and draws the caster passes whose group reaches split `split` with the device's current view and
/// projection; the number of passes drawn.
int32_t RenderShadowCasters(int32_t split, ShadowMapJobHeader& header, ShaderPassContext& context);
