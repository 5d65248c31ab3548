/*
 * Serializes each block into one growing byte vector: counts and dimensions first, then the arrays
 * as raw memory in host byte order. Header begins the Glimmer blocks with signature, type and
 * version, while WriteGIImage and WriteProbeSetPositions start directly with their sizes. Array
 * lengths are not compared with the dimensions written beside them, so the caller has to pass
 * matching ones.
 */
#include "Tools/GIBlockWriter/GIBlockWriter.h"

#include <cstring>

namespace GIBlockWriter
{
namespace
{
// Copies the object's bytes as they lie in memory, so T has to be trivially copyable; memcpy also
// allows the unaligned offsets that arise here.
template <class T> void Put(Bytes& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

template <class T> void PutAll(Bytes& out, const std::vector<T>& values)
{
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (values.empty())
        return;
    const size_t at = out.size();
    out.resize(at + values.size() * sizeof(T));
    std::memcpy(out.data() + at, values.data(), values.size() * sizeof(T));
}

Bytes Header(Glimmer::BlockType type)
{
    Bytes out;
    Put(out, Glimmer::kBlockSignature);
    Put(out, uint32_t(type));
    Put(out, Glimmer::kBlockVersion);
    return out;
}
} // namespace

Bytes WriteInputWorkspace(const Glimmer::Guid& system, const std::vector<Glimmer::Cluster>& clusters)
{
    Bytes out = Header(Glimmer::kInputWorkspaceBlock);
    Put(out, system);
    Put(out, uint32_t(clusters.size()));
    PutAll(out, clusters);
    return out;
}

Bytes WriteVisibilityData(const std::vector<float>& sky)
{
    Bytes out = Header(Glimmer::kVisibilityBlock);
    // Twelve floats give a count of 2; the length has to be a multiple of six for count and data
    // to agree.
    Put(out, uint32_t(sky.size() / 6));
    PutAll(out, sky);
    return out;
}

Bytes WriteRadiosityCore(const RadiosityCoreDesc& core)
{
    Bytes out = Header(Glimmer::kRadiosityCoreBlock);
    Put(out, core.system);
    Put(out, core.width);
    Put(out, core.height);
    Put(out, core.clusterCount);
    Put(out, uint32_t(core.gather.size()));
    PutAll(out, core.gatherStart);
    PutAll(out, core.gather);
    PutAll(out, core.formFactors);
    return out;
}

Bytes WriteAlbedoWorkspace(const AlbedoWorkspaceDesc& albedo)
{
    Bytes out = Header(Glimmer::kAlbedoWorkspaceBlock);
    // The offsets include a closing one, so 5 offsets mean 4 clusters. Empty is handled apart
    // because size() - 1 would wrap around.
    Put(out, uint32_t(albedo.sampleStart.empty() ? 0 : albedo.sampleStart.size() - 1));
    Put(out, albedo.textureWidth);
    Put(out, albedo.textureHeight);
    Put(out, uint32_t(albedo.samples.size()));
    PutAll(out, albedo.sampleStart);
    PutAll(out, albedo.samples);
    return out;
}

Bytes WriteProbeSetCore(const ProbeSetCoreDesc& core)
{
    Bytes out = Header(Glimmer::kProbeSetCoreBlock);
    Put(out, core.system);
    Put(out, core.probeCount);
    Put(out, core.clusterCount);
    PutAll(out, core.transfer);
    return out;
}

Bytes WriteRGBXImage(int32_t width, int32_t height, const std::vector<uint32_t>& texels)
{
    Bytes out = Header(Glimmer::kRGBXImageBlock);
    Put(out, width);
    Put(out, height);
    PutAll(out, texels);
    return out;
}

Bytes WriteGIImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    Bytes out;
    Put(out, width);
    Put(out, height);
    PutAll(out, pixels);
    return out;
}

Bytes WriteProbeSetPositions(const std::vector<float>& xyzw)
{
    Bytes out;
    Put(out, uint32_t(xyzw.size() / 4));
    PutAll(out, xyzw);
    return out;
}
} // namespace GIBlockWriter
