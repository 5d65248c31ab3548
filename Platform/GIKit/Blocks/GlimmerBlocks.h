// The Glimmer kit's precomputed data blocks of a GI system (input workspace, visibility, radiosity core, cluster
// albedo workspace), of a probe set (probe-set core) and its RGBX images, with their readers and releases.
// Every block starts with the signature "QGIK", its type and version; each reader checks them and every count
// against the bytes the stream still holds before it allocates.
#pragma once

#include <cstdint>

namespace Glimmer
{
class IStream;

constexpr uint32_t kBlockSignature = 0x4B494751; // "QGIK"
constexpr uint32_t kBlockVersion = 1;

enum BlockType : uint32_t
{
    kInputWorkspaceBlock = 1,
    kVisibilityBlock = 2,
    kRadiosityCoreBlock = 3,
    kAlbedoWorkspaceBlock = 4,
    kProbeSetCoreBlock = 5,
    kRGBXImageBlock = 6,
};

/// A 128-bit identity, as the engine's hashes.
struct Guid
{
    uint8_t bytes[16];
    bool operator==(const Guid& other) const;
    bool operator!=(const Guid& other) const { return !(*this == other); }
};

/// One surface patch of a system (64 bytes in the block).
struct Cluster
{
    float position[3];
    float normal[3];
    float area;
    uint32_t reserved;
    Guid instance;
    Guid material;
};

struct InputWorkspace
{
    Guid system;
    uint32_t clusterCount;
    Cluster* clusters;
};

/// Each cluster's sky visibility towards the six cube faces (+x, -x, +y, -y, +z, -z).
struct VisibilityData
{
    uint32_t clusterCount;
    float* sky;
};

struct GatherEntry
{
    uint32_t cluster;
    float weight;
};

struct RadiosityCore
{
    Guid system;
    int32_t width;
    int32_t height;
    uint32_t clusterCount;
    /// width x height + 1 offsets into `gather`.
    uint32_t* gatherStart;
    GatherEntry* gather;
    /// clusterCount x clusterCount: row i holds what each cluster gives to cluster i.
    float* formFactors;
};

/// Each cluster's texels of the system's albedo texture.
struct AlbedoWorkspace
{
    uint32_t clusterCount;
    int32_t textureWidth;
    int32_t textureHeight;
    /// clusterCount + 1 offsets into `samples`.
    uint32_t* sampleStart;
    uint32_t* samples;
};

/// Each probe's L1 transfer (4 coefficients) from the clusters of one system.
struct ProbeSetCore
{
    Guid system;
    uint32_t probeCount;
    uint32_t clusterCount;
    /// probeCount x 4 x clusterCount.
    float* transfer;
};

/// Four 8-bit channels a texel.
class RGBXTexture
{
public:
    /// Reads the image block; false (nothing kept) for a bad one. `options` is -1 for the engine's reads.
    bool Load(IStream& stream, int32_t options);
    void Release();
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint32_t* GetTexels() const { return m_Texels; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Texels = nullptr;
};

InputWorkspace* ReadInputWorkspace(IStream& stream);
VisibilityData* ReadVisibilityData(IStream& stream);
RadiosityCore* ReadRadiosityCore(IStream& stream);
AlbedoWorkspace* ReadAlbedoWorkspace(IStream& stream);
ProbeSetCore* ReadProbeSetCore(IStream& stream);
/// A new texture loaded from the stream; null when the block is bad.
RGBXTexture* ReadRGBXTexture(IStream& stream);

void ReleaseInputWorkspace(InputWorkspace* block);
void ReleaseVisibilityData(VisibilityData* block);
void ReleaseRadiosityCore(RadiosityCore* block);
void ReleaseAlbedoWorkspace(AlbedoWorkspace* block);
void ReleaseProbeSetCore(ProbeSetCore* block);
void ReleaseRGBXTexture(RGBXTexture* texture);

/// The output size of a radiosity core for a texture kind (1: the irradiance output).
bool GetTextureSize(const RadiosityCore* core, int32_t kind, int32_t& width, int32_t& height);
} // namespace Glimmer
