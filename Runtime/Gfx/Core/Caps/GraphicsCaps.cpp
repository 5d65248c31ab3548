/*
 * Sets the starting values of the shared capabilities record, turns its GL version into a pass or
 * a refusal message, and derives the render-path flags from it. Both the check and the derivation
 * read the fields as they stand, so the record has to be filled before either runs. An empty
 * string means the device passes.
 */
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"

#include "Platform/Shell/PhysicalMemory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"

GraphicsCaps::GraphicsCaps()
{
    // These arrays have no default initialisers in the struct, so the loops here give them defined
    // values.
    for (int8_t& answer : renderTextureFormatSupport)
        answer = -1;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        renderTextureSampleMask[i] = renderTextureSampleMaskSRGB[i] = ~0u;
    for (uint32_t& mask : depthSampleMask)
        mask = ~0u;
}

GraphicsCaps& GetGraphicsCaps()
{
    // Constructed on the first call; every caller then shares and may modify this one object.
    static GraphicsCaps s_Caps;
    return s_Caps;
}

std::string CheckMinimumGraphicsAPI(GfxDeviceRenderer renderer, const GraphicsCaps& caps)
{
    const int major = caps.gles.glMajorVersion;
    const int minor = caps.gles.glMinorVersion;
    // Folds the version into one comparable number: 3.1 becomes 31 and passes a "> 30" test, 3.0
    // becomes 30 and does not. The ordering relies on a single-digit minor version.
    const int version = major * 10 + minor;
    const char* gpu = caps.rendererString.c_str();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        switch (caps.gles.glesLevel)
        {
        case 3:
        case 4:
            if (version > 30)
                return {};
            return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                gpu, major, minor);
        case 1:
            if (version > 19)
                return {};
            return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                gpu, major, minor);
        case 2:
            // Tested before the threshold, which would otherwise report version 0.0.
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
            if (version > 29)
                return {};
            return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                gpu, major, minor);
        default:
            return {};
        }
    }
    if (renderer == kGfxRendererOpenGLCore)
    {
        if (version > 30)
            return {};
        return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu,
                            major, minor);
    }
    return {};
}

std::string CheckMinimumGraphicsAPI(const GraphicsCaps& caps)
{
    // Without a device, the none renderer matches no GL branch, so the check passes.
    const GfxDeviceRenderer renderer = IsGfxDeviceCreated() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNone;
    return CheckMinimumGraphicsAPI(renderer, caps);
}

void FinishGraphicsCaps(GraphicsCaps& caps)
{
    const int memoryMB = GetPhysicalMemoryMB();
    // A snapshot: later changes to these inputs leave the flag as it was until this runs again.
    caps.hasDeferredLightingPath = caps.shaderCaps >= 30 && caps.hasTwoSidedStencil && caps.hasDepthTextures &&
                                   caps.renderTextureFormatSupported[1] && caps.hasStencil &&
                                   (memoryMB == 0 || memoryMB >= 450);
    caps.hasDeferredShadingPath = false;
}
