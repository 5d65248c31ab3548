// GraphicsCaps: the process-wide record of what the graphics device can do (identification, limits, the API
// level and support flags), filled by the back end that creates the device; the minimum-API check that refuses
// unsupported GPUs and the flags derived after device creation.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Gfx/Core/Caps/GraphicsCapsGLES.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

inline constexpr int kTextureFormatCount = 62;
inline constexpr int kRenderTextureFormatCount = 22;
inline constexpr int kRenderTextureFormatAnswerCount = 188;

struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string driverVersionString;
    std::string apiString;
    int32_t shaderCaps = 20;
    int32_t deviceCapsValue = 4;
    float videoMemoryMB = 16.0f;
    bool usesOpenGLTextureCoords = false;
    int32_t auxiliaryCapsInteger = 0;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexCoords = 8;
    int32_t maxTexImageUnits = 1;
    int32_t maxTextureUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;

    // Support flags read by the device layer, the back ends and the renderers.
    bool hasSRGBReadWrite = true;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasTransformFeedbackSkinning = false;
    bool hasNativeQuads = false;
    uint32_t requiredShaderChannels = 0; ///< vertex channels every vertex layout must feed (bit per channel)
    bool needsDeviceOrderColors = false; ///< 32-bit vertex colours are wanted in the device's byte order
    bool immediateUsesDynamicVBO = true;
    bool immediateUsesGenericAttributes = false;
    bool hasHDRRenderTextures = false;
    bool hasMappedDynamicVBO = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasDeferredLightingPath = false;
    bool hasDeferredShadingPath = false;
    bool hasTwoSidedStencil = false;
    // Support flags the GL detection sets for the texture, render-texture and renderer code.
    bool hasStereo = false;
    bool hasMultisampledRenderToTexture = false;
    bool hasFramebufferMultisampling = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    int32_t npotSupport = 0;              ///< 2 full, 1 restricted
    int32_t npotRenderTextureSupport = 0; ///< as npotSupport, for render textures
    bool hasSparseTextures = false;
    bool has3DTextures = false;
    bool hasAnisoFilter = false;
    bool has3DRandomWriteTextures = false;
    bool hasDepthTextures = false;
    bool hasHiddenSurfaceRemoval = false; ///< the GPU removes hidden surfaces itself (none here)
    bool hasRGBMLightmaps = true;         ///< RGBM-encoded lightmaps may be sampled (with more than two units)
    bool hasStencilInDepthTexture = false;
    bool hasDepthStencilTextures = false;
    bool hasStencil = false;
    bool hasHalfFloatVertices = false;
    bool hasTimerQueries = false;
    bool hasS3TC = false;
    bool hasBlendMinMax = false;
    bool hasRenderTextures = false;
    bool hasBlendColorFactors = false;  ///< source and destination colour as blend factors
    bool hasSeparateAlphaBlend = false; ///< alpha factors and operation apart from the colour ones
    bool hasBlendSubtract = false;
    bool hasBlendLogicOps = false;
    bool hasShadowSamplers = false;
    bool hasNativeShadowMaps = false;
    bool hasTransformFeedback = false;
    bool hasLoadActionDiscard = false; ///< contents not needed at a bind are cleared or invalidated
    bool isES2Device = false;
    bool isESDevice = false;
    bool isDesktopDevice = false;
    // What render textures may be made as.
    bool hasRenderToCubemap = false;         ///< cube-map render targets
    bool hasRenderTo3D = false;              ///< rendering into 3D textures
    bool hasNativeDepthTexture = false;      ///< render-texture format 1 is a depth surface sampled as a texture
    bool hasMipmappedRenderTextures = false; ///< render textures may have a mip chain
    bool hasSampledRenderTargetDepth = false; ///< a render texture's depth surface may be sampled
    bool usesBottomUpTextureOrigin = true;   ///< texture rows start at the bottom (GL), not the top
    bool hasHalfFloatLinearFilter = false;
    bool hasFloatLinearFilter = false;

    bool textureFormatSupport[kTextureFormatCount] = {};
    bool renderTextureFormatSupported[kRenderTextureFormatCount] = {};
    bool randomWriteFormatSupport[kRenderTextureFormatCount] = {};
    int8_t renderTextureFormatSupport[kRenderTextureFormatAnswerCount];
    /// Sample counts a render-texture format allows as linear and as sRGB targets, and a depth format allows
    /// (bit n: n samples); every bit is set until the device fills them.
    uint32_t renderTextureSampleMask[kRenderTextureFormatCount];
    uint32_t renderTextureSampleMaskSRGB[kRenderTextureFormatCount];
    uint32_t depthSampleMask[3];

    GraphicsCapsGLES gles;

    GraphicsCaps();
};

/// The process-wide record (never null).
GraphicsCaps& GetGraphicsCaps();

/// Empty when a device of `renderer` with `caps` is good enough, else the message to show:
/// GL ES levels 3 and 4 need a version above 3.0, level 1 above 1.9, level 2 above 2.9 (version 0: the device
/// has no ES 3); OpenGL core needs above 3.0; other renderers always pass.
std::string CheckMinimumGraphicsAPI(GfxDeviceRenderer renderer, const GraphicsCaps& caps);
/// The check for the real device's renderer (no renderer when no device exists).
std::string CheckMinimumGraphicsAPI(const GraphicsCaps& caps);

/// Derives the render-path flags once the back end has filled the record: deferred lighting needs shader level
/// 30 or more, two-sided stencil, depth textures, render-texture format 1 (depth), a stencil buffer and a
/// machine with at least 450 MB (or an unknown amount) of memory; deferred shading is never offered.
void FinishGraphicsCaps(GraphicsCaps& caps);
