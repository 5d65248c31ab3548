// Seed-corpus generator of the vertex-data fuzz target: vertex data written by the engine's writer in one and
// in two streams, with every format, and without vertices.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Meshes/VertexData/VertexDataTransfer.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/TransferSeedFile.h"

// Builds each table entry as a VertexData, fills its buffer with a fixed pattern and writes it
// under the entry's name; exits with 2 on wrong usage and 1 if a write failed.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzCoreRuntime(true);
    const std::string folder = argv[1];
    bool written = true;
    VertexChannelFormats mixed;
    // Copying the whole default table first gives a format to the channels that the two
    // assignments below leave alone.
    std::copy(kDefaultVertexChannelFormats, kDefaultVertexChannelFormats + kShaderChannelCount, mixed);
    mixed[kShaderChannelNormal] = {kVertexFormatSNorm8, 4};
    mixed[kShaderChannelTexCoord0] = {kVertexFormatFloat16, 2};
    struct Seed
    {
        const char* name;
        uint32_t vertices, channels;
        const VertexStreamMasks* streams;
        const VertexChannelFormats* formats;
    };
    // The second number is a channel bit mask: 0x0B selects channels 0, 1 and 3.
    const Seed seeds[] = {
        {"single-stream", 4, 0x8F, &kSingleVertexStreamMasks, &kDefaultVertexChannelFormats},
        {"split-streams", 3, 0xFF, &kSplitVertexStreamMasks, &kDefaultVertexChannelFormats},
        {"mixed-formats", 5, 0x0B, &kSingleVertexStreamMasks, &mixed},
        {"no-vertices", 0, 0x01, &kSingleVertexStreamMasks, &kDefaultVertexChannelFormats},
    };
    for (const Seed& seed : seeds)
    {
        VertexData data;
        data.Resize(seed.vertices, seed.channels, 0, *seed.streams, *seed.formats);
        // Resize must come first, as it sets the size walked here. The pattern wraps at 256: byte
        // 19 is 248, byte 20 is 5.
        for (uint32_t i = 0; data.GetDataPtr() != nullptr && i < data.GetDataSize(); ++i)
            data.GetDataPtr()[i] = uint8_t(i * 13 + 1);
        // The write stands left of && so that one failure doesn't skip the remaining seeds, yet
        // still makes the result false.
        written = WriteTransferSeedFile(folder + "/" + seed.name, data) && written;
    }
    return written ? 0 : 1;
}
