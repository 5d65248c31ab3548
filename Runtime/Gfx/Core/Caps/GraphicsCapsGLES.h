// GraphicsCapsGLES: the OpenGL ES block of the capabilities record, filled by the GL back end's capability
// detection and read by every optional path of that back end.
#pragma once

#include <cstdint>

/// Shader program kinds a context can run ("glcore ", "gles ", "gles3 "), at most this many.
inline constexpr int kMaxShaderAPINames = 10;

struct GraphicsCapsGLES
{
    int32_t glesLevel = 0; ///< the final GL level: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 + pack, 6-13 core
    bool forceClamped = false;
    int32_t maxVertexAttributes = 0;
    int32_t maxSamples = 0;
    int32_t vertexTextures = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    int32_t esVersionNumber = 0; ///< the number after "OpenGL ES " in the version text
    const char* shaderAPINames[kMaxShaderAPINames] = {};
    int32_t shaderAPINameCount = 0;
    int32_t defaultRenderTextureFormat = 0;
    int32_t uploadBufferTarget = 1; ///< engine buffer target of uploads: 2 copy-write, 1 array

    // Renderer and vendor families.
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isNVIDIA = false;
    bool isAdrenoCopy = false;
    bool isPowerVROrMali = false;

    bool hasSRGBTextures = false;
    bool hasSRGBDecode = false;
    bool hasSRGBCompressedFormats = false;
    bool hasPVRTCSRGB = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool invalidateDepthAtFrameEnd = false; ///< EndFrame drops the bound depth and stencil (cleared by detection)
    bool finishBeforeUploads = false;       ///< one glFinish per frame before texture uploads (cleared by detection)
    bool hasGeometryShaders = false;
    bool hasTessellation = false;
    bool hasUniformBuffers = false;
    bool hasBufferStorage = false;
    bool useUniformBuffers = false;
    bool hasKHRDebug = false;
    bool hasDebugOutput = false;
    bool reservedDebugFlag = false;
    bool hasDebugLabels = false;
    bool hasFramebufferBlit = false;
    bool hasSeparateReadDrawFramebuffers = false;
    bool hasFramebufferSRGBToggle = false;
    bool hasScaledMultisampleBlit = false;
    bool hasInvalidateFramebuffer = false;
    bool hasMultipleRenderTargets = false;
    bool desktopWorkaround = false;
    bool has24BitDepth = false;
    int32_t textureSwizzle = 0; ///< 2 full swizzle, 1 BGRA formats only, 0 neither
    bool hasTextureStorage = false;
    bool isNonDesktop = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasFloatLinearFilter = false;
    bool hasMultisampleTextures = false;
    bool hasTextureBaseLevel = false;
    bool hasSeamlessCubeMaps = false;
    bool hasES2TextureStorage = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasQueryBuffer = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool hasClearBufferObject = false;
    bool hasMapBufferRangeCopy = false;
    bool hasVertexArrayObjects = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasBaseVertex = false;
    bool hasPackedDepthStencil = false;
    bool hasStencilTexturing = false;
    bool isES3OrDesktop = false;
    bool isAMDGL45 = false;
    bool needsProgramRebind = false;
    bool hasShaderLOD = false;
    bool hasShaderTextureLOD = false;
    bool useOwnBufferTarget = false; ///< buffers bind to their own target instead of the upload target
    bool hasPolygonMode = false;
    bool hasES2DepthClear = false; ///< glClearDepthf is usable
    bool hasDisjointTimerQuery = false;
    bool hasES2CompatibilityFlag = false;
    bool hasInternalFormatQuery = false;
    bool hasDirectStateAccess = false;
    bool hasNVDepthNonLinear = false;
    bool hasNVCoverageSample = false;
    bool hasRenderToMipLevels = false;
    int32_t reservedInteger = 0;
    bool reservedFlagC = false;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;
};
