/*
 * Fills uncovered texels from their neighbours and shrinks the image by halves, working on packed
 * texels whose top byte is alpha. PostProcessGIImage copies the input into one of two scratch
 * buffers, runs DilateGIImage back and forth between them, then lets DownsampleGIImage shrink the
 * latest one in place. Dilation comes first, so that the averages at chart borders take in filled
 * texels.
 */
#include "Runtime/GI/MetaPass/GIMetaPostProcess.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace gimetapostprocess
{
/// Scratch images below this size live on the stack.
constexpr size_t kStackBytes = 2000;

// Channel 0 is the lowest byte and channel 3, the highest, is alpha.
uint32_t Channel(uint32_t texel, int channel)
{
    return (texel >> (8 * channel)) & 0xFFu;
}
} // namespace gimetapostprocess

// Grows the covered area by one texel per call. `from` and `to` must be different buffers, or
// texels just filled would spread further in the same call.
void DilateGIImage(const uint32_t* from, uint32_t* to, int32_t width, int32_t height, const uint32_t* charts)
{
    using gimetapostprocess::Channel;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t centre = size_t(y) * size_t(width) + size_t(x);
            if (Channel(from[centre], 3) != 0)
            {
                to[centre] = from[centre];
                continue;
            }
            float sum[3] = {0, 0, 0}, alphaSum = 0;
            int counted = 0;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                {
                    const size_t at = size_t(ny) * size_t(width) + size_t(nx);
                    // Texels of another chart are left out, so colour does not bleed between
                    // charts; null `charts` lets every neighbour count.
                    if (charts != nullptr && charts[at] != charts[centre])
                        continue;
                    const float a = float(Channel(from[at], 3)) / 255.0f;
                    if (!(a > 0.0f))
                        continue;
                    // Colour is weighted by alpha: reds of 200 at alpha 255 and 80 at alpha 51
                    // give about 180, with an alpha of about 153.
                    for (int c = 0; c < 3; ++c)
                        sum[c] += float(Channel(from[at], c)) / 255.0f * a;
                    alphaSum += a;
                    ++counted;
                }
            // Nothing is written here, so `to` must already hold defined values.
            if (counted == 0)
                continue;
            uint32_t texel = uint32_t(alphaSum / float(counted) * 255.0f) << 24;
            for (int c = 0; c < 3; ++c)
                texel |= uint32_t(sum[c] / alphaSum * 255.0f) << (8 * c);
            to[centre] = texel;
        }
}

void DownsampleGIImage(uint32_t* texels, int32_t width, int32_t height)
{
    using gimetapostprocess::Channel;
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    for (int32_t y = 0; y < halfHeight; ++y)
        for (int32_t x = 0; x < halfWidth; ++x)
        {
            // With width 4, output (1, 1) reads texels 10, 11, 14 and 15 and is stored at index 3.
            const size_t top = size_t(2 * y) * size_t(width) + size_t(2 * x), bottom = top + size_t(width);
            uint32_t texel = 0;
            for (int c = 0; c < 4; ++c)
            {
                const uint32_t sum = Channel(texels[top], c) + Channel(texels[top + 1], c) +
                                     Channel(texels[bottom], c) + Channel(texels[bottom + 1], c);
                // A plain average rounded down, uncovered texels included: alphas 255, 255, 255
                // and 0 give 191.
                texel |= (sum >> 2) << (8 * c);
            }
            // Output row y lies before input row 2y, which later outputs read: nothing read yet is overwritten.
            texels[size_t(y) * size_t(halfWidth) + size_t(x)] = texel;
        }
}

bool PostProcessGIImage(const uint32_t* image, uint32_t* destination, int32_t width, int32_t height,
                        int32_t downsamples, int32_t dilations, bool postProcess, const uint32_t* charts)
{
    // Both sides must divide evenly by the total reduction, so that no halving drops a row or
    // column: 64 x 32 allows 5 steps, not 6. The limit of 30 keeps the shift within int32_t.
    if (width <= 0 || height <= 0 || downsamples < 0 || downsamples > 30 ||
        width % (int32_t(1) << downsamples) != 0 || height % (int32_t(1) << downsamples) != 0)
        return false;
    const size_t count = size_t(width) * size_t(height);
    if (!postProcess)
    {
        // Copied at full size, whatever `downsamples` says.
        std::memcpy(destination, image, count * sizeof(uint32_t));
        return true;
    }
    // Two buffers of 250 texels each; a 15 x 16 image fits, a 16 x 16 one goes to the heap.
    uint32_t stack[2][gimetapostprocess::kStackBytes / sizeof(uint32_t) / 2];
    dynamic_array<uint32_t> heap(kMemTempAlloc);
    uint32_t* first = stack[0];
    uint32_t* second = stack[1];
    if (count * sizeof(uint32_t) >= sizeof(stack[0]))
    {
        if (!heap.resize_uninitialized(count * 2))
            return false;
        std::memset(heap.data(), 0, count * 2 * sizeof(uint32_t));
        first = heap.data();
        second = heap.data() + count;
    }
    else
        std::memset(stack, 0, sizeof(stack));
    std::memcpy(first, image, count * sizeof(uint32_t));
    for (int32_t pass = 0; pass < dilations; ++pass)
    {
        DilateGIImage(first, second, width, height, charts);
        // Keeps the newest image in `first`, also when there are no dilations.
        std::swap(first, second);
    }
    for (int32_t step = 0; step < downsamples; ++step)
    {
        DownsampleGIImage(first, width, height);
        width /= 2;
        height /= 2;
    }
    std::memcpy(destination, first, size_t(width) * size_t(height) * sizeof(uint32_t));
    return true;
}
