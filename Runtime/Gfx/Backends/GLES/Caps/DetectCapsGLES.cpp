/*
 * Fills the graphics capability record for one GL context from its version, strings, extensions
 * and integer limits. The detector first settles the feature level, which it may lower and hand
 * back to the caller, then reads the strings and the clamp switch; the later steps rely on both. A
 * level implies core features, while extension tests fill in for lower levels and are largely
 * ignored when clamped. A final pass withdraws the flags it checks when their entry points are
 * null, so claims by the driver alone do not enable them.
 */
#include "Runtime/Gfx/Backends/GLES/Caps/DetectCapsGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Shell/PhysicalMemory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Backends/GLES/Caps/GLVersionText.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
// Both ends are inclusive, so In(L, 2, 4) accepts 2, 3 and 4.
bool In(int level, int low, int high)
{
    return level >= low && level <= high;
}

// Holds references to the caller's dispatch and caps, so it must not outlive them. L, desktop and
// es3 are set by Version and clamped by Strings; until then they read as level 0 with nothing
// enabled.
class Detector
{
public:
    Detector(GLDispatchGLES& dispatch, GraphicsCaps& caps) : d(dispatch), c(caps), g(caps.gles) {}

    bool X(const char* name) const { return d.HasExtension(name); }

    GLint Integer(GLenum name) const
    {
        // GL leaves the output untouched when it rejects a query, so an unsupported name yields 0.
        // Callers that need at least one clamp the result themselves.
        GLint value = 0;
        d.gl.glGetIntegerv(name, &value);
        return value;
    }

    void Run(int* levelInOut);

private:
    void Version(int* levelInOut);
    void Strings();
    void Rules();
    void PrintStrings() const;
    void Limits();
    void TextureFormats();

    GLDispatchGLES& d;
    GraphicsCaps& c;
    GraphicsCapsGLES& g;
    int L = 0;
    bool desktop = false;
    bool es3 = false;
    bool clamped = false;
};

void Detector::Version(int* levelInOut)
{
    L = *levelInOut;
    // ES 2.0 has no GL_MAJOR_VERSION query, so the version is filled in directly for level 1.
    if (L == 1)
    {
        g.glMajorVersion = 2;
        g.glMinorVersion = 0;
    }
    else
    {
        g.glMajorVersion = Integer(GL_MAJOR_VERSION);
        g.glMinorVersion = Integer(GL_MINOR_VERSION);
        // A desktop request is lowered to what the context reports, never raised. GL 4.3 supports
        // 3 + 8 = 11, so a request for 13 becomes 11, while a request for 8 stays 8. GL 3.3 gives
        // 7 and 3.2 gives 6; 4.6 would give 14 and is held at 13.
        if (L > 5)
        {
            int supported;
            if (g.glMajorVersion == 4)
                supported = g.glMinorVersion + 8;
            else if (g.glMajorVersion == 3)
                supported = g.glMinorVersion > 2 ? 7 : 6;
            else
                supported = 13;
            L = std::min(L, std::clamp(supported, 6, 13));
        }
    }
    *levelInOut = L;
    g.glesLevel = L;
    // Most rules branch on these two classes and on level 1. A level outside 1 to 4 and 6 to 13,
    // such as 5, matches none of them and ends in the plain else branches.
    desktop = In(L, 6, 13);
    es3 = In(L, 2, 4);
}

void Detector::Strings()
{
    // The value does not grow with the level number: levels 3 and 4 share 50 with levels 11 to 13,
    // and level 2 shares 40 with levels 6 to 8. Level 1 falls through to 30.
    if (L >= 11 && L <= 13)
        c.shaderCaps = 50;
    else if (L >= 9 && L <= 10)
        c.shaderCaps = 41;
    else if (L >= 6 && L <= 8)
        c.shaderCaps = 40;
    else if (L >= 3 && L <= 4)
        c.shaderCaps = 50;
    else if (L == 2)
        c.shaderCaps = 40;
    else
        c.shaderCaps = 30;
    c.deviceCapsValue = 134;

    c.vendorString = d.GetString(0);
    c.rendererString = d.GetString(1);
    c.versionString = d.GetString(2);
    // This has to be known before Rules and TextureFormats run, since both derive their extension
    // gate from it.
    clamped = HasCommandLineSwitch(kSwitchForceClamped);
    g.forceClamped = clamped;
    const GLVersionText version = ParseGLVersionText(c.versionString.c_str());
    g.esVersionNumber = version.esVersionNumber;
    c.apiString = version.apiString;
    c.driverVersionString = version.driverVersion;

    c.usesOpenGLTextureCoords = true;
    c.auxiliaryCapsInteger = 1;
    g.defaultRenderTextureFormat = 0;
    // Only a 5-6-5 default framebuffer on a non-desktop level changes the format from 0 to 4; all
    // three channel sizes must match.
    if (!desktop)
    {
        const GLFramebufferBits bits = d.GetFramebufferBits();
        if (bits.red == 5 && bits.green == 6 && bits.blue == 5)
            g.defaultRenderTextureFormat = 4;
    }

    const std::string& renderer = c.rendererString;
    // The match is a case-sensitive substring search in the renderer text. NVIDIA is the exception
    // below and is looked up in the vendor text.
    auto names = [&renderer](const char* family) { return renderer.find(family) != std::string::npos; };
    g.isPowerVR = names("PowerVR");
    g.isMali = names("Mali");
    g.isAdreno = names("Adreno");
    g.isTegra = names("Tegra");
    g.isIntel = names("Intel");
    g.isVivante = names("Vivante");
    g.isAMD = names("AMD") || names("ATI");
    g.isNVIDIA = c.vendorString.find("NVIDIA") != std::string::npos;
    // The tile-based clears and invalidations run on every GPU, so the PowerVR family is assumed whatever the
    // renderer text says.
    g.isPowerVR = true;
    c.hasLoadActionDiscard = true;
    g.isAdrenoCopy = g.isAdreno;
    // With isPowerVR set just above, this is true on every device, whatever isMali says.
    g.isPowerVROrMali = g.isPowerVR || g.isMali;
    g.hasRenderToMipLevels = true;

    const int memoryMB = GetPhysicalMemoryMB();
    // Video memory is estimated from system memory: 6000 MB rounds up to 8192, and a quarter of
    // that gives 2048.
    c.videoMemoryMB = float(NextPowerOfTwo(memoryMB) / 4);
    // The short circuit keeps GL_STEREO, a desktop GL query, from being asked of an ES context.
    c.hasStereo = desktop && Integer(GL_STEREO) == 1;

    g.hasKHRDebug = false;
    g.hasDebugOutput = false;
    g.reservedDebugFlag = false;
    g.hasDebugLabels = X("GL_EXT_debug_label");
    g.hasNVDepthNonLinear = !clamped && X("GL_NV_depth_nonlinear");
    g.hasNVCoverageSample = !clamped && X("GL_NV_coverage_sample");
}

void Detector::Rules()
{
    // Extension tests written as nc && X(...) count only when not clamped. Tests without nc still
    // look at the extension list in clamped mode.
    const bool nc = !clamped;
    // Compute and draws.
    if (In(L, 11, 13) || In(L, 3, 4))
        c.hasComputeShaders = true;
    else
        c.hasComputeShaders = nc && X("GL_ARB_compute_shader") && X("GL_ARB_shader_image_load_store") &&
                              X("GL_ARB_shader_storage_buffer_object");
    // The two binding limits are queried only with compute support, since contexts without it may
    // not know the names. The caps of 24 and 8 bound what the driver reports: 96 storage bindings
    // become 24.
    if (c.hasComputeShaders)
    {
        g.maxShaderStorageBufferBindings = std::min(Integer(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(Integer(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    g.hasDrawIndirect = In(L, 8, 13) || In(L, 3, 4) || (nc && X("GL_ARB_draw_indirect"));
    g.hasBaseVertex = desktop || (nc && (X("GL_EXT_draw_elements_base_vertex") ||
                                         X("GL_OES_draw_elements_base_vertex") ||
                                         X("GL_ARB_draw_elements_base_vertex")));
    g.hasMultiDrawIndirect = In(L, 11, 13) || (nc && (X("GL_EXT_multi_draw_indirect") || X("GL_ARB_multi_draw_indirect")));
    c.hasInstancing = desktop || es3 ||
                      (nc && (X("GL_NV_draw_instanced") || X("GL_EXT_draw_instanced") || X("GL_ARB_draw_instanced")));
    g.hasDirectStateAccess = L == 13 || (nc && X("GL_ARB_direct_state_access"));
    // Major and minor are folded into one number, so 4.5 gives 45 and 4.4 gives 44, which fails
    // the test.
    g.isAMDGL45 = g.glMajorVersion * 10 + g.glMinorVersion >= 45 && g.isAMD;
    // The conditional operator binds more loosely than ||, so the whole condition selects 2 or 1.
    // It is the same condition that sets hasCopyBuffer further down.
    g.uploadBufferTarget = desktop || es3 || (nc && X("GL_ARB_copy_buffer")) ? 2 : 1;

    // Multisampling.
    c.hasMultisampledRenderToTexture =
        nc && (X("GL_EXT_multisampled_render_to_texture") || X("GL_IMG_multisampled_render_to_texture"));
    // From level 2 up, framebuffer multisampling is taken as core. Elsewhere a clamped run ends up
    // false, because hasMultisampledRenderToTexture is then false too, and the NV variant counts
    // only together with its blit extension.
    if (In(L, 2, 4) || desktop)
        c.hasFramebufferMultisampling = true;
    else if (clamped || c.hasMultisampledRenderToTexture)
        c.hasFramebufferMultisampling = c.hasMultisampledRenderToTexture;
    else if (X("GL_ARB_framebuffer_object") || X("GL_APPLE_framebuffer_multisample"))
        c.hasFramebufferMultisampling = true;
    else
        c.hasFramebufferMultisampling = X("GL_NV_framebuffer_multisample") && X("GL_NV_framebuffer_blit");
    // The IMG extension has its own query name for the sample limit. Without any multisampling the
    // limit is 1, which keeps the sample masks below meaningful.
    if (c.hasFramebufferMultisampling || c.hasMultisampledRenderToTexture)
        g.maxSamples = X("GL_IMG_multisampled_render_to_texture") ? Integer(GL_MAX_SAMPLES_IMG) : Integer(GL_MAX_SAMPLES);
    else
        g.maxSamples = 1;

    // Textures.
    g.hasSRGBTextures = desktop || es3 || (nc && (X("GL_EXT_sRGB") || X("GL_EXT_texture_sRGB")));
    g.hasSRGBDecode = nc && X("GL_EXT_texture_sRGB_decode");
    c.hasS3TC = nc && (X("GL_EXT_texture_compression_s3tc") || X("WEBGL_compressed_texture_s3tc") ||
                       X("WEBKIT_WEBGL_compressed_texture_s3tc"));
    g.hasSRGBCompressedFormats = (desktop && c.hasS3TC) || X("GL_NV_sRGB_formats");
    g.hasPVRTCSRGB = In(L, 1, 4) && X("GL_EXT_pvrtc_sRGB");
    c.hasMipLevelBias = desktop;
    c.hasMipMaxLevel = L == 1 ? X("GL_APPLE_texture_max_level") : true;
    g.hasTextureBaseLevel = L != 1;
    if (desktop || es3)
        c.npotSupport = 2;
    else
        c.npotSupport = nc && (X("GL_OES_texture_npot") || X("GL_ARB_texture_non_power_of_two")) ? 2 : 1;
    c.npotRenderTextureSupport = c.npotSupport;
    // The level is a parameter because the rule is asked twice, for the real level and for level
    // 1. With only the EXT extension, level 1 also needs GL_APPLE_texture_max_level or an ES
    // version above 2.
    auto textureStorageRule = [this](int level) {
        if (In(level, 10, 13) || In(level, 2, 4))
            return true;
        if (clamped)
            return false;
        if (X("GL_ARB_texture_storage"))
            return true;
        if (X("GL_EXT_texture_storage"))
            return !(level == 1 && !X("GL_APPLE_texture_max_level")) || g.esVersionNumber > 2;
        return false;
    };
    g.hasTextureStorage = textureStorageRule(L);
    g.hasMultisampleTextures = desktop || In(L, 3, 4) || (nc && X("GL_ARB_texture_multisample"));
    c.hasSparseTextures = nc && (X("GL_ARB_sparse_texture") || X("GL_EXT_sparse_texture"));
    g.hasES2TextureStorage = L == 1 && textureStorageRule(1);
    // Three steps: 2 and 1 both enable format 14 in TextureFormats, but format 9 needs 2. Level 6
    // stops at 1 without looking at the extensions, and a clamped level 1 gets 0.
    if (In(L, 2, 4) || In(L, 7, 13))
        g.textureSwizzle = 2;
    else if (L == 6)
        g.textureSwizzle = 1;
    else if (clamped)
        g.textureSwizzle = 0;
    else if (X("GL_ARB_texture_swizzle") || X("GL_EXT_texture_swizzle"))
        g.textureSwizzle = 2;
    else if (X("GL_APPLE_texture_format_BGRA8888") || X("GL_EXT_texture_format_BGRA8888") ||
             X("GL_IMG_texture_format_BGRA8888"))
        g.textureSwizzle = 1;
    else
        g.textureSwizzle = 0;
    c.has3DTextures = L == 1 ? X("GL_OES_texture_3D") : true;
    g.hasHalfFloatLinearFilter = L != 1 || X("GL_OES_texture_half_float_linear") || X("GL_ARB_texture_float");
    g.hasFloatLinearFilter = desktop || X("GL_OES_texture_float_linear") || X("GL_ARB_texture_float");
    g.hasSeamlessCubeMaps = desktop || HasCommandLineSwitch(kSwitchForceDesktopGLContext);
    g.hasStencilTexturing = In(L, 11, 13) || In(L, 3, 4) || (nc && X("GL_ARB_stencil_texturing"));
    g.hasSamplerObjects = In(L, 7, 13) || es3 || (nc && X("GL_ARB_sampler_objects"));
    g.hasInternalFormatQuery = In(L, 11, 13) || (nc && X("GL_ARB_internalformat_query2"));
    // The anisotropy limit may be queried only when an extension defines it. The fallback of 1
    // makes hasAnisoFilter false on the line after.
    if (clamped)
        c.maxAnisoLevel = 1;
    else if (X("GL_EXT_texture_filter_anisotropic") || X("WEBKIT_EXT_texture_filter_anisotropic"))
        c.maxAnisoLevel = Integer(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    else
        c.maxAnisoLevel = 1;
    c.hasAnisoFilter = c.maxAnisoLevel > 1;
    c.has3DRandomWriteTextures = c.has3DTextures && c.hasComputeShaders;

    // Depth and stencil.
    if (In(L, 2, 4) || desktop)
    {
        c.hasDepthTextures = true;
        c.hasStencilInDepthTexture = true;
    }
    else if (L == 1)
    {
        // On Adreno at level 1, stencil in a depth texture depends on the cube map depth
        // extension; other GPUs at that level are taken to support it.
        c.hasStencilInDepthTexture = g.isAdreno ? X("GL_OES_depth_texture_cube_map") : true;
        c.hasDepthTextures = X("GL_OES_depth_texture") || X("GL_GOOGLE_depth_texture") || X("WEBGL_depth_texture") ||
                             X("GL_WEBGL_depth_texture") || X("GL_ARB_depth_texture");
    }
    else
    {
        c.hasStencilInDepthTexture = false;
        c.hasDepthTextures = true;
    }
    if (In(L, 2, 4) || desktop)
        g.hasPackedDepthStencil = true;
    else if (L == 1)
        g.hasPackedDepthStencil = X("GL_OES_packed_depth_stencil") || X("GL_EXT_packed_depth_stencil");
    else
        g.hasPackedDepthStencil = false;
    // All three parts are needed: a level 1 device with depth textures but no packed depth-stencil
    // extension gets false.
    c.hasDepthStencilTextures = c.hasDepthTextures && c.hasStencilInDepthTexture && g.hasPackedDepthStencil;
    c.hasTwoSidedStencil = true;
    c.hasStencil = true;

    // Framebuffers.
    g.hasInvalidateFramebuffer =
        In(L, 11, 13) || es3 || (nc && (X("GL_ARB_invalidate_subdata") || X("GL_EXT_discard_framebuffer")));
    if (desktop)
    {
        g.hasFramebufferBlit = true;
        g.hasSeparateReadDrawFramebuffers = true;
    }
    else
    {
        // ES 3 levels have the blit in core, so assigning es3 gives true for them and false for a
        // clamped lower level. The NV route needs both blit and read-buffer selection.
        if (es3 || clamped)
            g.hasFramebufferBlit = es3;
        else
            g.hasFramebufferBlit =
                (X("GL_NV_framebuffer_blit") && X("GL_NV_read_buffer")) || X("GL_ARB_framebuffer_blit");
        g.hasSeparateReadDrawFramebuffers = g.hasFramebufferBlit || X("GL_APPLE_framebuffer_multisample");
    }
    g.hasScaledMultisampleBlit = nc && X("GL_EXT_framebuffer_multisample_blit_scaled");
    g.desktopWorkaround = desktop && (!X("GL_ARB_ES2_compatibility") || g.isIntel || g.isAMD);
    if (In(L, 2, 4) || desktop)
        g.hasMultipleRenderTargets = true;
    else if (L == 1)
        g.hasMultipleRenderTargets =
            X("WEBGL_draw_buffers") || (X("GL_NV_draw_buffers") && X("GL_NV_fbo_color_attachments"));
    else
        g.hasMultipleRenderTargets = false;
    g.has24BitDepth = L == 1 ? X("GL_OES_depth24") : true;
    // The clamp covers a failed query as well: 0 becomes 1, and 16 becomes 8. The entry point pass
    // may still reduce it to 1.
    c.maxMRTs = g.hasMultipleRenderTargets ? std::clamp(Integer(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    c.isES2Device = L == 1;
    c.isDesktopDevice = desktop;
    // ES levels qualify outright. Desktop levels need level 9 or the extension, and Intel is
    // excluded only on that side of the test.
    g.hasES2CompatibilityFlag =
        In(L, 1, 4) || ((In(L, 9, 13) || (nc && X("GL_ARB_ES2_compatibility"))) && !g.isIntel);
    g.hasFramebufferSRGBToggle = desktop || (nc && (X("GL_EXT_sRGB_write_control") || X("GL_ARB_framebuffer_sRGB")));
    c.hasSRGBReadWrite = false;
    g.hasES2DepthClear = In(L, 9, 13) || In(L, 1, 4) || (nc && X("GL_ARB_ES2_compatibility"));
    c.hasShadowSamplers = L == 1 ? X("GL_EXT_shadow_samplers") : true;
    c.hasNativeShadowMaps = c.hasShadowSamplers;

    // Buffers.
    g.hasMapBuffer = desktop || (nc && (X("GL_OES_mapbuffer") || X("GL_ARB_vertex_buffer_object")));
    g.hasMapBufferRange = desktop || es3 || (nc && (X("GL_EXT_map_buffer_range") || X("GL_ARB_map_buffer_range")));
    g.hasMapBufferRangeCopy = g.hasMapBufferRange;
    g.hasCopyBuffer = desktop || es3 || (nc && X("GL_ARB_copy_buffer"));
    c.hasHalfFloatVertices = desktop || es3 || (nc && X("GL_OES_vertex_half_float"));
    g.hasVertexArrayObjects = In(L, 3, 4) || desktop;
    g.hasIndirectParameters = !clamped && X("GL_ARB_indirect_parameters");
    g.hasQueryBuffer = In(L, 12, 13) || (nc && (X("GL_ARB_query_buffer_object") || X("GL_AMD_query_buffer_object")));
    g.hasClearBufferObject = In(L, 12, 13) || (nc && X("GL_ARB_clear_buffer_object"));
    g.hasES2Compatibility = false;
    g.hasES3Compatibility = desktop && X("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && X("GL_ARB_ES3_1_compatibility");

    // Shaders.
    g.hasShaderLOD = L == 1 ? (g.isTegra || g.isAdreno) : true;
    g.hasShaderTextureLOD = L == 1 ? X("GL_EXT_shader_texture_lod") : true;
    c.isESDevice = In(L, 1, 4);
    g.isES3OrDesktop = es3 || desktop;
    g.shaderAPINameCount = 0;
    // At most one name is added, and a level in none of the classes leaves the count at 0. The
    // trailing space is part of the name.
    const char* apiName = desktop ? "glcore " : (L == 1 ? "gles " : (es3 ? "gles3 " : nullptr));
    if (apiName != nullptr)
        g.shaderAPINames[g.shaderAPINameCount++] = apiName;
    // Level 4 is exempt from the clamp here, as it is for tessellation and advanced blending, so
    // its extensions still decide. Other non-desktop levels lose geometry shaders when clamped.
    if (desktop)
        g.hasGeometryShaders = true;
    else if (clamped && L != 4)
        g.hasGeometryShaders = false;
    else
        g.hasGeometryShaders =
            X("GL_ARB_geometry_shader4") || X("GL_OES_geometry_shader") || X("GL_EXT_geometry_shader");
    if (In(L, 8, 13))
        g.hasTessellation = true;
    else if (clamped && L != 4)
        g.hasTessellation = false;
    else
        g.hasTessellation =
            X("GL_ARB_tessellation_shader") || X("GL_OES_tessellation_shader") || X("GL_EXT_tessellation_shader");
    // Levels 8 to 13 use the driver's limit, capped at 4. Levels 2 to 4, 6 and 7 start at one
    // buffer and query the limit only with GL_ARB_transform_feedback3. The support flag below
    // follows from this count.
    if (L == 1)
        g.maxTransformFeedbackBuffers = 0;
    else if (In(L, 8, 13))
        g.maxTransformFeedbackBuffers = std::min(Integer(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
    {
        g.maxTransformFeedbackBuffers = desktop || es3 ? 1 : 0;
        if (nc && X("GL_ARB_transform_feedback3"))
            g.maxTransformFeedbackBuffers = std::min(Integer(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    }
    c.hasTransformFeedback = g.maxTransformFeedbackBuffers > 0;
    g.hasBufferStorage = In(L, 12, 13) || (nc && (X("GL_ARB_buffer_storage") || X("GL_EXT_buffer_storage")));
    g.hasUniformBuffers = desktop || es3 || (nc && X("GL_ARB_uniform_buffer_object"));
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = Integer(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(Integer(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    // Support and use are separate flags: Adreno reports uniform buffers and their limits, yet is
    // not set to use them.
    g.useUniformBuffers = g.hasUniformBuffers && !g.isAdreno;
    g.useOwnBufferTarget = g.isMali;
    c.hasBlendMinMax = L == 1 ? X("GL_EXT_blend_minmax") : true;
    // Every GL level renders to textures and blends with colour factors, separate alpha and subtraction;
    // none has logical blend operations.
    c.hasRenderTextures = true;
    c.hasRenderToCubemap = true;
    c.hasRenderTo3D = c.has3DTextures && L != 1;
    c.hasNativeDepthTexture = c.hasDepthTextures;
    c.hasMipmappedRenderTextures = true;
    c.usesBottomUpTextureOrigin = true;
    c.hasHalfFloatLinearFilter = L != 1 || X("GL_OES_texture_half_float_linear");
    c.hasFloatLinearFilter = X("GL_OES_texture_float_linear") || desktop;
    {
        // Every count up to the device's largest sample count, for every format.
        uint32_t samples = 0;
        // The bit position is the sample count itself, not its logarithm. With maxSamples 4,
        // counts 1, 2 and 4 set bits 1, 2 and 4, giving 22. A limit of 0 still leaves count 1
        // available.
        for (int count = 1; count <= 8; count *= 2)
            if (count <= std::max(1, g.maxSamples))
                samples |= 1u << count;
        for (int i = 0; i < kRenderTextureFormatCount; ++i)
            c.renderTextureSampleMask[i] = c.renderTextureSampleMaskSRGB[i] = samples;
        for (uint32_t& mask : c.depthSampleMask)
            mask = samples;
    }
    c.hasBlendColorFactors = true;
    c.hasSeparateAlphaBlend = true;
    c.hasBlendSubtract = true;
    c.hasBlendLogicOps = false;
    if (clamped && L != 4)
        c.hasBlendAdvanced = false;
    else
        c.hasBlendAdvanced = X("GL_KHR_blend_equation_advanced") || X("GL_NV_blend_equation_advanced");
    c.hasBlendAdvancedCoherent =
        !clamped && (X("GL_KHR_blend_equation_advanced_coherent") || X("GL_NV_blend_equation_advanced_coherent"));
    g.hasPolygonMode = desktop;
    c.hasTimerQueries = In(L, 7, 13) || (nc && (X("GL_ARB_timer_query") || X("GL_NV_timer_query") ||
                                                X("GL_EXT_disjoint_timer_query") || X("GL_INTEL_timer_query")));
    g.hasDisjointTimerQuery = nc && X("GL_EXT_disjoint_timer_query");

    g.isNonDesktop = !desktop;
    g.invalidateDepthAtFrameEnd = false;
    g.finishBeforeUploads = false;
    g.reservedInteger = 0;
    g.reservedFlagC = false;
    g.needsProgramRebind = false;
}

void Detector::PrintStrings() const
{
    ConsolePrintf("Renderer: %s\n", c.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", c.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", c.versionString.c_str());
    ConsolePrintf("GLES:     %d\n", g.esVersionNumber);
    const std::string extensions = d.GetExtensionsString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure");
    else
        ConsolePrintLines(extensions.c_str(), -1);
}

void Detector::Limits()
{
    // One figure serves all three unit limits, capped at 32: a driver reporting 192 combined units
    // gives 32.
    const int units = std::min(Integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    c.maxTexCoords = units;
    c.maxTexImageUnits = units;
    c.maxTextureUnits = units;
    g.vertexTextures = Integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    c.maxTextureSize = Integer(GL_MAX_TEXTURE_SIZE);
    c.maxCubeMapSize = Integer(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    c.maxRenderTextureSize = Integer(GL_MAX_RENDERBUFFER_SIZE);
    g.maxVertexAttributes = std::min(Integer(GL_MAX_VERTEX_ATTRIBS), 11);
    // ES 2.0 reports this limit in four-component vectors, so 128 vectors count as 512 components.
    // The other levels query components directly.
    g.maxVertexUniformComponents =
        L == 1 ? Integer(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : Integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
}

void Detector::TextureFormats()
{
    const bool nc = !clamped;
    bool* f = c.textureFormatSupport;
    // Starts from a baseline in which formats 0 to 21 are on and later ones off. The assignments
    // below override single entries, so they must come after this loop.
    for (int i = 0; i < kTextureFormatCount; ++i)
        f[i] = i <= 21;
    const bool pvrtc = nc && (X("GL_IMG_texture_compression_pvrtc") || X("WEBGL_compressed_texture_pvrtc"));
    const bool atc = nc && (X("GL_AMD_compressed_ATC_texture") || X("GL_ATI_texture_compression_atitc") ||
                            X("WEBGL_compressed_texture_atc"));
    // ASTC is another case where level 4 keeps its extension test in clamped mode.
    const bool astc = (nc || L == 4) && (X("GL_KHR_texture_compression_astc_ldr") || X("WEBGL_compressed_texture_astc_ldr"));
    // AMD is excluded before anything else is looked at, so not even a core level turns these
    // formats on there.
    const bool etc2 = !g.isAMD && (In(L, 11, 13) || es3 ||
                                   (nc && (X("GL_ARB_ES3_compatibility") || X("WEBGL_compressed_texture_es3"))));
    const bool rg = desktop || es3 || (nc && (X("GL_EXT_texture_rg") || X("GL_ARB_texture_rg")));
    const bool floats = desktop || es3 || (nc && (X("GL_OES_texture_float") || X("GL_ARB_texture_float")));
    const bool halfs = desktop || es3 || (nc && (X("GL_OES_texture_half_float") || X("GL_ARB_texture_float")));
    const bool norm16 = In(L, 1, 4) ? X("GL_EXT_texture_norm16") : true;
    f[10] = nc && (X("GL_EXT_texture_compression_dxt1") || X("GL_ANGLE_texture_compression_dxt1"));
    f[11] = nc && (X("GL_CHROMIUM_texture_compression_dxt3") || X("GL_ANGLE_texture_compression_dxt3"));
    f[12] = nc && (X("GL_CHROMIUM_texture_compression_dxt5") || X("GL_ANGLE_texture_compression_dxt5"));
    for (int i = 30; i <= 33; ++i)
        f[i] = pvrtc;
    // ETC2 decoders also read ETC1 data, so ETC2 support is enough for this format without an ETC1
    // extension.
    f[34] = (nc && (X("GL_OES_compressed_ETC1_RGB8_texture") || X("WEBGL_compressed_texture_etc1"))) || etc2;
    f[35] = f[36] = atc;
    for (int i = 41; i <= 47; ++i)
        f[i] = etc2;
    for (int i = 48; i <= 59; ++i)
        f[i] = astc;
    // The two-entry formats need both the rg and the matching float support, while 17 and 20 need
    // the float support alone.
    f[15] = f[16] = rg && halfs;
    f[17] = halfs;
    f[18] = f[19] = rg && floats;
    f[20] = floats;
    // This reads the swizzle step chosen in Rules, so Rules must have run first. On ES levels it
    // also needs the norm16 extension; elsewhere norm16 is taken as given.
    f[9] = norm16 && g.textureSwizzle == 2;
    f[5] = f[2] = f[6] = false;
    f[7] = true;
    f[8] = desktop;
    f[14] = g.textureSwizzle != 0;

    for (bool& entry : c.randomWriteFormatSupport)
        entry = false;
    // Random writes depend on compute support. Six formats are enabled wherever compute exists,
    // and desktop levels add six more; the rest stay off after the reset above.
    if (c.hasComputeShaders)
    {
        for (int format : {0, 2, 11, 14, 17, 19})
            c.randomWriteFormatSupport[format] = true;
        if (desktop)
            for (int format : {8, 12, 13, 15, 16, 18})
                c.randomWriteFormatSupport[format] = true;
    }
}

// The order matters: Version sets the level classes, Strings adds the clamp and the GPU family
// flags, and Rules uses both. TextureFormats comes after Rules because it reads the swizzle step
// and compute support.
void Detector::Run(int* levelInOut)
{
    SetCurrentGraphicsCapsGLES(&g);
    Version(levelInOut);
    Strings();
    Rules();
    PrintStrings();
    Limits();
    TextureFormats();
}
} // namespace

void DetectCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps, int* level)
{
    Detector detector(dispatch, caps);
    detector.Run(level);
    // This runs last because Rules assigns the flags outright and would set again whatever had
    // been cleared earlier.
    ClearCapsWithoutEntryPoints(dispatch, caps);
}

void ClearCapsWithoutEntryPoints(const GLDispatchGLES& dispatch, GraphicsCaps& caps)
{
    const GLEntryPoints& gl = dispatch.gl;
    GraphicsCapsGLES& g = caps.gles;
    // A flag can only be cleared here, never set. An entry point that is present does not enable a
    // feature that the level and extensions ruled out.
    auto need = [](bool& flag, bool available) {
        if (!available)
            flag = false;
    };
    need(caps.hasInstancing, gl.glDrawArraysInstanced != nullptr && gl.glDrawElementsInstanced != nullptr);
    need(g.hasBaseVertex, gl.glDrawElementsBaseVertex != nullptr);
    need(g.hasDrawIndirect, gl.glDrawArraysIndirect != nullptr);
    need(caps.hasComputeShaders, gl.glDispatchCompute != nullptr && gl.glBindImageTexture != nullptr &&
                                     gl.glMemoryBarrier != nullptr);
    need(g.hasTextureStorage, gl.glTexStorage2D != nullptr);
    need(g.hasES2TextureStorage, gl.glTexStorage2D != nullptr);
    need(caps.has3DTextures, gl.glTexImage3D != nullptr && gl.glTexSubImage3D != nullptr);
    need(g.hasMultisampleTextures, gl.glTexStorage2DMultisample != nullptr);
    need(caps.hasSparseTextures, gl.glTexPageCommitment != nullptr);
    need(g.hasSamplerObjects, gl.glGenSamplers != nullptr && gl.glBindSampler != nullptr);
    need(g.hasVertexArrayObjects, gl.glGenVertexArrays != nullptr && gl.glBindVertexArray != nullptr);
    // Once this is cleared, draw buffer writes take the staging path instead of mapping.
    need(g.hasMapBufferRange, gl.glMapBufferRange != nullptr && gl.glUnmapBuffer != nullptr);
    need(g.hasMapBufferRangeCopy, gl.glMapBufferRange != nullptr && gl.glUnmapBuffer != nullptr);
    need(g.hasCopyBuffer, gl.glCopyBufferSubData != nullptr);
    need(g.hasBufferStorage, gl.glBufferStorage != nullptr);
    need(g.hasClearBufferObject, gl.glClearBufferData != nullptr);
    need(g.hasUniformBuffers, gl.glBindBufferBase != nullptr && gl.glGetUniformBlockIndex != nullptr);
    // Depends on the line before, which may just have cleared hasUniformBuffers; swapping the two
    // would leave use enabled without support.
    need(g.useUniformBuffers, g.hasUniformBuffers);
    need(caps.hasTransformFeedback, gl.glBeginTransformFeedback != nullptr && gl.glBindBufferBase != nullptr);
    need(g.hasTessellation, gl.glPatchParameteri != nullptr);
    need(g.hasFramebufferBlit, gl.glBlitFramebuffer != nullptr);
    need(g.hasInvalidateFramebuffer, gl.glInvalidateFramebuffer != nullptr);
    need(g.hasMultipleRenderTargets, gl.glDrawBuffers != nullptr);
    need(caps.hasMultisampledRenderToTexture, gl.glFramebufferTexture2DMultisample != nullptr);
    need(caps.hasFramebufferMultisampling, gl.glRenderbufferStorageMultisample != nullptr);
    need(g.hasPolygonMode, gl.glPolygonMode != nullptr);
    need(g.hasES2DepthClear, gl.glClearDepthf != nullptr);
    // Either labelling function is enough, so the flag is cleared only when both are null.
    need(g.hasDebugLabels, gl.glLabelObjectEXT != nullptr || gl.glObjectLabel != nullptr);
    need(g.hasDebugOutput, gl.glDebugMessageCallback != nullptr && gl.glDebugMessageControl != nullptr);
    need(caps.hasTimerQueries, gl.glQueryCounter != nullptr && gl.glGetQueryObjectui64v != nullptr);
    need(g.hasDisjointTimerQuery, gl.glQueryCounter != nullptr && gl.glGetQueryObjectui64v != nullptr);
    need(g.hasInternalFormatQuery, gl.glGetInternalformativ != nullptr);
    // Keeps the count in step with the flag, which may have been cleared for want of glDrawBuffers
    // after Rules had stored, say, 8.
    if (!g.hasMultipleRenderTargets)
        caps.maxMRTs = 1;
    // Keeps the level 1 storage flag from outliving the general one.
    if (!g.hasTextureStorage)
        g.hasES2TextureStorage = false;
}
