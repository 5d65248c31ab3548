// The frame's command buffer and the final copy.
#include "Runtime/Gfx/Backends/Metal/MetalFrame.h"

#include <cstring>

#include "Platform/Metal/MetalObjects.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/Metal/RenderSurfaceMetal.h"

namespace
{
// Holds the reference obtained from NewCommandBuffer until MetalCommitCurrentCommandBuffer
// releases it.
MetalCommandBuffer* gCurrent = nullptr;

// Prefers the resolve texture, because the blit below accepts single-sampled textures alone.
MetalTexture* ShownTexture(RenderSurfaceBase* record)
{
    auto* surface = static_cast<RenderSurfaceMetal*>(record);
    if (surface == nullptr)
        return nullptr;
    return surface->resolveTexture != nullptr ? surface->resolveTexture : surface->texture;
}
} // namespace

MetalCommandBuffer* MetalCurrentCommandBuffer()
{
    return gCurrent;
}

bool MetalBeginCommandBuffer(MetalCommandQueue* queue)
{
    if (queue == nullptr)
    {
        ErrorString("Metal frame refused: there is no command queue.");
        return false;
    }
    // Commits a buffer still open from before; overwriting gCurrent would lose its work and its
    // reference.
    MetalCommitCurrentCommandBuffer();
    gCurrent = queue->NewCommandBuffer();
    return gCurrent != nullptr;
}

void MetalCommitCurrentCommandBuffer()
{
    MetalCommandBuffer* buffer = gCurrent;
    // Cleared first, so the buffer is no longer current while it commits, and a second call does
    // nothing.
    gCurrent = nullptr;
    if (buffer == nullptr)
        return;
    buffer->Commit();
    buffer->Release(); // the buffer lets the drawables it presented go

}

bool MetalBlitToSystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase*)
{
    MetalTexture* from = ShownTexture(source);
    MetalTexture* to = systemColor != nullptr ? static_cast<RenderSurfaceMetal*>(systemColor)->texture : nullptr;
    if (from == nullptr || to == nullptr)
    {
        ErrorString("Final blit refused: the source or the shown buffer has no texture.");
        return false;
    }
    // Pixels are copied as raw bytes without conversion, so the sizes must match; two different
    // four-byte formats pass this test. A size of 0 is refused.
    const size_t pixel = MetalPixelFormatSize(from->GetPixelFormat());
    if (from->GetSampleCount() != 1 || to->GetSampleCount() != 1 || pixel == 0 ||
        pixel != MetalPixelFormatSize(to->GetPixelFormat()))
    {
        ErrorString("Final blit refused: the textures are multisampled or of different pixel sizes.");
        return false;
    }
    const int width = to->GetWidth();
    const int height = to->GetHeight();
    for (int y = 0; y < height; ++y)
    {
        // Picks the source row by proportion: from 100 rows to 50, row 10 reads row 20 and the
        // last, 49, reads 98, so the index stays inside the source. The 64-bit product cannot
        // overflow.
        const int sy = int(int64_t(y) * from->GetHeight() / height);
        const uint8_t* sourceRow = from->GetBytes() + size_t(sy) * from->GetBytesPerRow();
        uint8_t* row = to->GetBytes() + size_t(y) * to->GetBytesPerRow();
        for (int x = 0; x < width; ++x)
        {
            const int sx = int(int64_t(x) * from->GetWidth() / width);
            std::memcpy(row + size_t(x) * pixel, sourceRow + size_t(sx) * pixel, pixel);
        }
    }
    return true;
}
