// ASTC decoding through the codec library: one decompression context per footprint, made once under a lock
// (the library's table preparation), then block data decoded into an 8-bit RGBA image.
// The codec library exports its entry points with C linkage.
extern "C"
{
#include <astcenc.h>
}

#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"

namespace
{
std::mutex gASTCMutex;
astcenc_context* gContexts[13] = {};

/// The context of an n x n footprint; made on first use. Call with the lock held.
astcenc_context* GetContext(int footprint)
{
    if (gContexts[footprint] != nullptr)
        return gContexts[footprint];
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(footprint), unsigned(footprint), 1, ASTCENC_PRE_FASTEST,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS)
    {
        OnASTCInternalError(__FILE__, __LINE__);
        return nullptr;
    }
    if (astcenc_context_alloc(&config, 1, &gContexts[footprint]) != ASTCENC_SUCCESS)
    {
        gContexts[footprint] = nullptr;
        OnASTCInternalError(__FILE__, __LINE__);
    }
    return gContexts[footprint];
}

/// Frees the contexts at exit.
struct ContextReleaser
{
    ~ContextReleaser()
    {
        for (astcenc_context*& context : gContexts)
            if (context != nullptr)
                astcenc_context_free(context), context = nullptr;
    }
} gReleaser;
} // namespace

void OnASTCInternalError(const char* file, int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

bool DecompressASTCImage(const uint8_t* source, size_t sourceSize, int width, int height, int destinationWidth,
                         int destinationHeight, uint8_t* destination, int footprintX, int footprintY)
{
    if (footprintX != footprintY || footprintX < 4 || footprintX > 12 || width <= 0 || height <= 0)
        return false;
    const size_t blocks = size_t((width + footprintX - 1) / footprintX) * size_t((height + footprintY - 1) / footprintY);
    if (sourceSize < blocks * 16)
        return false;
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
    void* slices[1] = {texels.data()};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    {
        std::lock_guard<std::mutex> lock(gASTCMutex);
        astcenc_context* context = GetContext(footprintX);
        if (context == nullptr)
            return false;
        const astcenc_error status = astcenc_decompress_image(context, source, blocks * 16, &image, &swizzle, 0);
        astcenc_decompress_reset(context);
        if (status != ASTCENC_SUCCESS)
        {
            OnASTCInternalError(__FILE__, __LINE__);
            return false;
        }
    }
    const int rows = height < destinationHeight ? height : destinationHeight;
    for (int y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * size_t(destinationWidth) * 4, texels.data() + size_t(y) * size_t(width) * 4,
                    size_t(width) * 4);
    return true;
}
