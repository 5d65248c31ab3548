/*
 * Feeds hand-filled capability records to CheckMinimumGraphicsAPI and FinishGraphicsCaps and
 * checks what comes back, without making a device. The version check runs through a table of
 * renderer, level and GL version. The lighting check finishes one record that has the needed
 * features, then copies it and takes away one feature per pass. Part of its expectation is
 * computed, because it depends on the memory of the machine running the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/PhysicalMemory.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"

namespace
{
// The refusal messages quote the renderer name, so "Test GPU" here must stay the same as in the
// table's texts.
GraphicsCaps CapsAt(int level, int major, int minor)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.gles.glesLevel = level;
    caps.gles.glMajorVersion = major;
    caps.gles.glMinorVersion = minor;
    return caps;
}

TEST(GraphicsCaps, MinimumApiCheckRefusesTooOldVersions)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int level;
        int major;
        int minor;
        const char* message;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 4, 3, 1, ""},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLES3x, 6, 1, 0, ""},
        {kGfxRendererOpenGLCore, 7, 3, 0,
         "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLCore, 7, 3, 1, ""},
        {kGfxRendererMetal, 0, 0, 0, ""},
        {kGfxRendererNone, 2, 1, 0, ""},
    };
    // The version asked for follows the level as well as the renderer: the same GLES 3.x renderer
    // wants 3.0 at level 2 but 3.1 at level 3, so version 3.0 is refused there.
    for (const Case& c : cases)
        EXPECT_EQ(CheckMinimumGraphicsAPI(c.renderer, CapsAt(c.level, c.major, c.minor)), c.message)
            << "renderer " << c.renderer << " level " << c.level << " version " << c.major << "." << c.minor;
}

TEST(GraphicsCaps, DeferredLightingNeedsEveryFeatureAndDeferredShadingIsNeverOffered)
{
    GraphicsCaps capable;
    capable.shaderCaps = 30;
    capable.hasTwoSidedStencil = true;
    capable.hasDepthTextures = true;
    capable.hasStencil = true;
    capable.renderTextureFormatSupported[1] = true;
    capable.hasDeferredShadingPath = true;
    FinishGraphicsCaps(capable);
    const int memory = GetPhysicalMemoryMB();
    // Lighting is expected when the memory size reads 0 or is at least 450 MB; a machine reporting
    // 449 must not get it.
    EXPECT_EQ(capable.hasDeferredLightingPath, memory == 0 || memory >= 450);
    EXPECT_FALSE(capable.hasDeferredShadingPath);

    for (int missing = 0; missing < 5; ++missing)
    {
        GraphicsCaps caps = capable;
        // Set by hand so that FinishGraphicsCaps has to clear it; on a low-memory machine the
        // copied flag would already be false and prove nothing.
        caps.hasDeferredLightingPath = true;
        switch (missing)
        {
        case 0: caps.shaderCaps = 20; break;
        case 1: caps.hasTwoSidedStencil = false; break;
        case 2: caps.hasDepthTextures = false; break;
        case 3: caps.hasStencil = false; break;
        default: caps.renderTextureFormatSupported[1] = false; break;
        }
        FinishGraphicsCaps(caps);
        EXPECT_FALSE(caps.hasDeferredLightingPath) << missing;
    }
}

} // namespace
