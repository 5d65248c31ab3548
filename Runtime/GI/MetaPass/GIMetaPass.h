// The GI meta pass: a system's renderers drawn with the "Meta" pass of their materials into a temporary render
// texture laid out as the system's realtime lightmap, read back as RGBA8 (alpha 0 where nothing was drawn) and
// post-processed into the albedo or emission image the GI kit takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"

/// One renderer of the system (36 bytes).
struct GIMetaRendererEntry
{
    int32_t renderer = 0;
    /// Where the renderer's realtime lightmap UVs fall inside the system.
    Vector4f lightmapST{1, 1, 0, 0};
    /// Not read.
    Vector4f secondST{1, 1, 0, 0};
};

enum GIMetaFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    /// Draw with the static lightmap UVs.
    kGIMetaStaticLightmapUVs = 8,
};

/// Material lightmap flags.
enum GIMaterialEmissionFlags : uint32_t
{
    kMaterialRealtimeEmissive = 1,
    kMaterialBakedEmissive = 2,
    kMaterialEmissiveIsBlack = 4,
};

/// The albedo image: `width` x `height` rendered, (width >> downsamples) x (height >> downsamples) texels into
/// `destination`. False (logged) without a real graphics device, and when nothing could be rendered.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
                    uint32_t* destination, int32_t downsamples, int32_t dilations, uint32_t flags,
                    bool postProcess, const uint32_t* charts);
/// The emission image of the materials flags 2 and 4 select; called after a successful albedo render.
bool RenderGIEmission(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
                      uint32_t* destination, int32_t downsamples, int32_t dilations, uint32_t flags,
                      bool postProcess, const uint32_t* charts);

/// The two control vectors the meta pass programs read: where vertices go (x: static lightmap UVs, y:
/// realtime) and what fragments write (x: albedo, y: emission).
Vector4f GIMetaVertexControl(uint32_t flags);
Vector4f GIMetaFragmentControl(uint32_t flags, bool albedoRender);
/// Whether the emission render draws a material of these lightmap flags.
bool GIMetaDrawsEmissionOf(uint32_t materialLightmapFlags, uint32_t flags);
