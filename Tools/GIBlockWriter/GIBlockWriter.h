// The GI block writer: lays out a GI system's and a probe set's precomputed blocks as the GI kit's readers
// accept them, and the engine's own image and probe-position records (used by the data builder).
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"

namespace GIBlockWriter
{
using Bytes = std::vector<uint8_t>;

struct RadiosityCoreDesc
{
    Glimmer::Guid system{};
    int32_t width = 0;
    int32_t height = 0;
    uint32_t clusterCount = 0;
    /// width x height + 1 offsets into `gather`.
    std::vector<uint32_t> gatherStart;
    std::vector<Glimmer::GatherEntry> gather;
    /// clusterCount x clusterCount.
    std::vector<float> formFactors;
};

struct AlbedoWorkspaceDesc
{
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    /// clusterCount + 1 offsets into `samples`.
    std::vector<uint32_t> sampleStart;
    std::vector<uint32_t> samples;
};

struct ProbeSetCoreDesc
{
    Glimmer::Guid system{};
    uint32_t probeCount = 0;
    uint32_t clusterCount = 0;
    /// probeCount x 4 x clusterCount.
    std::vector<float> transfer;
};

Bytes WriteInputWorkspace(const Glimmer::Guid& system, const std::vector<Glimmer::Cluster>& clusters);
/// Six sky visibilities a cluster.
Bytes WriteVisibilityData(const std::vector<float>& sky);
Bytes WriteRadiosityCore(const RadiosityCoreDesc& core);
Bytes WriteAlbedoWorkspace(const AlbedoWorkspaceDesc& albedo);
Bytes WriteProbeSetCore(const ProbeSetCoreDesc& core);
Bytes WriteRGBXImage(int32_t width, int32_t height, const std::vector<uint32_t>& texels);
/// The engine's image record: width, height, the 4-byte elements.
Bytes WriteGIImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
/// The probe positions: their count, then 16 bytes each.
Bytes WriteProbeSetPositions(const std::vector<float>& xyzw);
} // namespace GIBlockWriter
