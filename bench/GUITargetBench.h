// What the GUI drawing benchmarks share: their render target, its read-back, and the hand-written GL loops'
// textured quads (an x, y, u, v vertex drawn with alpha blending, no culling and no depth).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "bench/GLBenchDevice.h"

/// A hand loop's vertex: clip-space position and texture coordinate.
struct HandTexturedVertex
{
    float x, y, u, v;
};

/// A made render target of that size; ends the program, naming `program`, when it cannot be made.
inline RenderTexture* MakeBenchTarget(const char* program, int width, int height)
{
    auto* target =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (target == nullptr)
    {
        std::fprintf(stderr, "%s: the target was not made\n", program);
        std::exit(1);
    }
    target->SetWidth(width);
    target->SetHeight(height);
    if (!target->Create())
    {
        std::fprintf(stderr, "%s: the target was not made\n", program);
        std::exit(1);
    }
    return target;
}

/// The target's pixels (RGBA, rows bottom-up); ends the program when they cannot be read.
inline std::vector<uint8_t> ReadBenchTarget(const char* program, GfxDeviceGLES& device, RenderTexture* target, int width,
                                            int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    ImageReference image(width, height, width * 4, kImageRGBA32, pixels.data());
    RenderTexture::SetActive(target, 0, -1, 0);
    if (!device.ReadbackImage(image, 0, 0, width, height, 0, 0))
    {
        std::fprintf(stderr, "%s: the frame could not be read back\n", program);
        std::exit(1);
    }
    return pixels;
}

/// The hand loops' state for textured quads from the bound vertex buffer of `HandTexturedVertex`: blending on,
/// culling and depth off, position at attribute 0 and texture coordinate at 1.
inline void SetHandTexturedQuadState(const GLEntryPoints& gl)
{
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(HandTexturedVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(HandTexturedVertex),
                             reinterpret_cast<const void*>(2 * sizeof(float)));
}
