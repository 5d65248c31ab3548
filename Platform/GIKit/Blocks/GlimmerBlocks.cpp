/*
 * Reads binary blocks from a stream into heap structures, checks them, and frees them again. A
 * block reader takes the common header, then the counts, then the arrays those counts size, and
 * makes the block that owns the arrays last. A failure on the way frees what was read and gives
 * null, so callers get a whole block or nothing; the stream is not rewound. Textures differ in
 * that the object is made first and then filled by its own load. Each array is freed under the
 * description it was allocated with, so the two strings must be changed together.
 */
#include "Platform/GIKit/Blocks/GlimmerBlocks.h"

#include <algorithm>
#include <cstring>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Platform/GIKit/Streams/GlimmerStream.h"

namespace Glimmer
{
namespace
{
/// Reads values and arrays, refusing any array the stream cannot hold.
class BlockReader
{
public:
    explicit BlockReader(IStream& stream) : m_Stream(stream) {}

    // Copies raw bytes, so the type passed fixes how many bytes are consumed; a field of another
    // width would shift everything read after it.
    template <class T> bool Value(T& value) { return m_Stream.Read(&value, sizeof(T), 1) == 1; }

    // Consumes signature, type and version in that order, and compares them only after all three
    // could be read.
    bool Header(uint32_t type)
    {
        uint32_t signature = 0, stored = 0, version = 0;
        return Value(signature) && Value(stored) && Value(version) && signature == kBlockSignature &&
               stored == type && version == kBlockVersion;
    }

    /// `count` elements into a new block; null (nothing allocated) when they cannot all be in the stream.
    template <class T> T* Array(uint64_t count, const char* description)
    {
        // Dividing the bytes left, instead of multiplying the count, cannot overflow: with 10
        // bytes left and 4-byte elements the limit is 2, so a count of 3 is refused before
        // anything is allocated.
        if (count > m_Stream.GetBytesLeft() / sizeof(T))
            return nullptr;
        T* block = static_cast<T*>(Allocate(size_t(count) * sizeof(T), 16, description));
        if (block == nullptr)
            return nullptr;
        // A short read gives the block back, so callers never see a partly filled array.
        if (count != 0 && m_Stream.Read(block, sizeof(T), size_t(count)) != size_t(count))
        {
            Free(block, description);
            return nullptr;
        }
        return block;
    }

private:
    IStream& m_Stream;
};

// Needs count + 1 entries in starts. With a total of 5, the offsets 0, 2, 2, 5 pass, the equal
// pair being an empty run, while 0, 3, 2, 5 fail because they step back.
bool ValidOffsets(const uint32_t* starts, uint64_t count, uint32_t total)
{
    if (starts[0] != 0 || starts[count] != total)
        return false;
    // Without an early exit the check runs as vector code: a valid block is read whole anyway.
    bool ascending = true;
    for (uint64_t i = 0; i < count; ++i)
        ascending &= starts[i + 1] >= starts[i];
    return ascending;
}

/// The largest of `count` values at `stride`-element steps (0 for none).
uint32_t Largest(const uint32_t* values, uint64_t count, uint64_t stride)
{
    uint32_t largest = 0;
    for (uint64_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i * stride]);
    return largest;
}

bool FiniteNormalised(const Cluster& cluster)
{
    // A NaN is the one value unequal to itself, so these comparisons refuse NaN in any component.
    for (int i = 0; i < 3; ++i)
        if (!(cluster.position[i] == cluster.position[i]) || !(cluster.normal[i] == cluster.normal[i]))
            return false;
    // False for a NaN area as well as for a negative one; zero is accepted.
    return cluster.area >= 0.0f;
}
} // namespace

bool Guid::operator==(const Guid& other) const
{
    return std::memcmp(bytes, other.bytes, 16) == 0;
}

InputWorkspace* ReadInputWorkspace(IStream& stream)
{
    BlockReader reader(stream);
    // Filled on the stack first; the heap block is made only when the arrays are read and checked.
    InputWorkspace header{};
    if (!reader.Header(kInputWorkspaceBlock) || !reader.Value(header.system) || !reader.Value(header.clusterCount))
        return nullptr;
    header.clusters = reader.Array<Cluster>(header.clusterCount, "InputWorkspace clusters");
    if (header.clusters == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < header.clusterCount; ++i)
    {
        if (!FiniteNormalised(header.clusters[i]))
        {
            Free(header.clusters, "InputWorkspace clusters");
            return nullptr;
        }
    }
    // From here the new block owns the clusters; if it cannot be made they still belong to this
    // function and must be freed.
    InputWorkspace* block = New<InputWorkspace>("InputWorkspace", header);
    if (block == nullptr)
        Free(header.clusters, "InputWorkspace clusters");
    return block;
}

VisibilityData* ReadVisibilityData(IStream& stream)
{
    BlockReader reader(stream);
    VisibilityData header{};
    if (!reader.Header(kVisibilityBlock) || !reader.Value(header.clusterCount))
        return nullptr;
    // Six floats for each cluster. The count is widened before the multiplication so that a large
    // one cannot wrap to a small array that would pass the size check.
    header.sky = reader.Array<float>(uint64_t(header.clusterCount) * 6, "VisibilityData sky");
    if (header.sky == nullptr)
        return nullptr;
    VisibilityData* block = New<VisibilityData>("VisibilityData", header);
    if (block == nullptr)
        Free(header.sky, "VisibilityData sky");
    return block;
}

RadiosityCore* ReadRadiosityCore(IStream& stream)
{
    BlockReader reader(stream);
    RadiosityCore header{};
    uint32_t gatherCount = 0;
    if (!reader.Header(kRadiosityCoreBlock) || !reader.Value(header.system) || !reader.Value(header.width) ||
        !reader.Value(header.height) || !reader.Value(header.clusterCount) || !reader.Value(gatherCount))
        return nullptr;
    // Tested before the conversion to unsigned below, where a negative size would turn into a huge
    // one.
    if (header.width <= 0 || header.height <= 0)
        return nullptr;
    const uint64_t texels = uint64_t(header.width) * uint64_t(header.height);
    // One offset more than there are texels, the last being the total: a 2 by 2 core has 5
    // offsets, and the fifth must equal the gather count.
    header.gatherStart = reader.Array<uint32_t>(texels + 1, "RadiosityCore gatherStart");
    if (header.gatherStart == nullptr)
        return nullptr;
    // Stays null until every check has passed, so the single cleanup below serves all the failures
    // after this point.
    RadiosityCore* block = nullptr;
    header.gather = reader.Array<GatherEntry>(gatherCount, "RadiosityCore gather");
    if (header.gather != nullptr && ValidOffsets(header.gatherStart, texels, gatherCount))
    {
        static_assert(sizeof(GatherEntry) == 2 * sizeof(uint32_t), "a cluster index and a weight");
        // Walks the gather entries as plain 32-bit values, taking each second one, which is the
        // cluster index; hence the size assertion above. With 10 clusters an index of 9 passes and
        // 10 is refused. An empty gather array has no first entry to address, so it is accepted
        // without the walk.
        const bool valid = gatherCount == 0 ||
                           Largest(&header.gather[0].cluster, gatherCount, 2) < header.clusterCount;
        // A square table with one float for each pair of clusters: 100 clusters need 10000 floats.
        header.formFactors = valid ? reader.Array<float>(uint64_t(header.clusterCount) * header.clusterCount,
                                                         "RadiosityCore formFactors")
                                   : nullptr;
        if (header.formFactors != nullptr)
            block = New<RadiosityCore>("RadiosityCore", header);
    }
    if (block == nullptr)
    {
        // The later arrays may still be null here, so this relies on Free accepting null.
        Free(header.formFactors, "RadiosityCore formFactors");
        Free(header.gather, "RadiosityCore gather");
        Free(header.gatherStart, "RadiosityCore gatherStart");
    }
    return block;
}

AlbedoWorkspace* ReadAlbedoWorkspace(IStream& stream)
{
    BlockReader reader(stream);
    AlbedoWorkspace header{};
    uint32_t sampleCount = 0;
    if (!reader.Header(kAlbedoWorkspaceBlock) || !reader.Value(header.clusterCount) ||
        !reader.Value(header.textureWidth) || !reader.Value(header.textureHeight) || !reader.Value(sampleCount))
        return nullptr;
    if (header.textureWidth <= 0 || header.textureHeight <= 0)
        return nullptr;
    const uint64_t texels = uint64_t(header.textureWidth) * uint64_t(header.textureHeight);
    // One offset for each cluster plus the closing one, which must equal the sample count.
    header.sampleStart = reader.Array<uint32_t>(uint64_t(header.clusterCount) + 1, "AlbedoWorkspace sampleStart");
    if (header.sampleStart == nullptr)
        return nullptr;
    AlbedoWorkspace* block = nullptr;
    header.samples = reader.Array<uint32_t>(sampleCount, "AlbedoWorkspace samples");
    if (header.samples != nullptr && ValidOffsets(header.sampleStart, header.clusterCount, sampleCount))
    {
        // Samples are texel indices into the albedo texture: for 4 by 4 texels, 15 is the largest
        // accepted.
        if (sampleCount == 0 || Largest(header.samples, sampleCount, 1) < texels)
            block = New<AlbedoWorkspace>("AlbedoWorkspace", header);
    }
    if (block == nullptr)
    {
        Free(header.samples, "AlbedoWorkspace samples");
        Free(header.sampleStart, "AlbedoWorkspace sampleStart");
    }
    return block;
}

ProbeSetCore* ReadProbeSetCore(IStream& stream)
{
    BlockReader reader(stream);
    ProbeSetCore header{};
    if (!reader.Header(kProbeSetCoreBlock) || !reader.Value(header.system) || !reader.Value(header.probeCount) ||
        !reader.Value(header.clusterCount))
        return nullptr;
    // Four floats for each pair of probe and cluster: 2 probes and 3 clusters take 24.
    header.transfer =
        reader.Array<float>(uint64_t(header.probeCount) * 4 * header.clusterCount, "ProbeSetCore transfer");
    if (header.transfer == nullptr)
        return nullptr;
    ProbeSetCore* block = New<ProbeSetCore>("ProbeSetCore", header);
    if (block == nullptr)
        Free(header.transfer, "ProbeSetCore transfer");
    return block;
}

// Replaces the current image only on success; the options are ignored.
bool RGBXTexture::Load(IStream& stream, int32_t /*options*/)
{
    BlockReader reader(stream);
    int32_t width = 0, height = 0;
    if (!reader.Header(kRGBXImageBlock) || !reader.Value(width) || !reader.Value(height) || width <= 0 ||
        height <= 0)
        return false;
    uint32_t* texels = reader.Array<uint32_t>(uint64_t(width) * uint64_t(height), "RGBXTexture texels");
    if (texels == nullptr)
        return false;
    // The old texels are released only once the new ones are completely read, so a failed load
    // leaves the texture as it was.
    Release();
    m_Width = width;
    m_Height = height;
    m_Texels = texels;
    return true;
}

// Leaves an empty 0 by 0 texture that can be loaded or released again.
void RGBXTexture::Release()
{
    Free(m_Texels, "RGBXTexture texels");
    m_Texels = nullptr;
    m_Width = m_Height = 0;
}

RGBXTexture* ReadRGBXTexture(IStream& stream)
{
    RGBXTexture* texture = New<RGBXTexture>("RGBXTexture");
    // A failed load on a new texture has kept no texels, so deleting the object is enough.
    if (texture != nullptr && !texture->Load(stream, -1))
    {
        Delete(texture, "RGBXTexture");
        return nullptr;
    }
    return texture;
}

void ReleaseInputWorkspace(InputWorkspace* block)
{
    if (block == nullptr)
        return;
    // The array goes first, because its pointer is kept in the block that is deleted next.
    Free(block->clusters, "InputWorkspace clusters");
    Delete(block, "InputWorkspace");
}

void ReleaseVisibilityData(VisibilityData* block)
{
    if (block == nullptr)
        return;
    Free(block->sky, "VisibilityData sky");
    Delete(block, "VisibilityData");
}

// Accepts null, and frees all three arrays before the block that holds their pointers.
void ReleaseRadiosityCore(RadiosityCore* block)
{
    if (block == nullptr)
        return;
    Free(block->formFactors, "RadiosityCore formFactors");
    Free(block->gather, "RadiosityCore gather");
    Free(block->gatherStart, "RadiosityCore gatherStart");
    Delete(block, "RadiosityCore");
}

void ReleaseAlbedoWorkspace(AlbedoWorkspace* block)
{
    if (block == nullptr)
        return;
    Free(block->samples, "AlbedoWorkspace samples");
    Free(block->sampleStart, "AlbedoWorkspace sampleStart");
    Delete(block, "AlbedoWorkspace");
}

void ReleaseProbeSetCore(ProbeSetCore* block)
{
    if (block == nullptr)
        return;
    Free(block->transfer, "ProbeSetCore transfer");
    Delete(block, "ProbeSetCore");
}

void ReleaseRGBXTexture(RGBXTexture* texture)
{
    if (texture == nullptr)
        return;
    // Frees the texels explicitly before the object goes.
    texture->Release();
    Delete(texture, "RGBXTexture");
}

// Reports the texel size the core was read with, whatever kind is asked for; without a core both
// outputs stay untouched.
bool GetTextureSize(const RadiosityCore* core, int32_t /*kind*/, int32_t& width, int32_t& height)
{
    if (core == nullptr)
        return false;
    width = core->width;
    height = core->height;
    return true;
}
} // namespace Glimmer
