// What the GI kit's tests, benchmark and fuzz seeds share: a stream over bytes in memory, and a two-cluster
// system with its blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/GIKit/Streams/GlimmerStream.h"
#include "Tools/GIBlockWriter/GIBlockWriter.h"

namespace GlimmerTests
{
/// The first `size` bytes of `bytes` (all of them by default).
class MemoryStream : public Glimmer::IStream
{
public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes, size_t size = size_t(-1))
        : m_Bytes(bytes), m_Size(std::min(size, bytes.size()))
    {
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* destination, size_t elementSize, size_t count) override
    {
        if (elementSize == 0 || count == 0)
            return 0;
        const size_t whole = std::min<uint64_t>(count, GetBytesLeft() / elementSize);
        if (whole != 0)
            std::memcpy(destination, m_Bytes.data() + m_Position, whole * elementSize);
        m_Position += whole * elementSize;
        if (whole < count)
            m_Ok = false;
        return whole;
    }
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = std::min<uint64_t>(position, m_Size);
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    uint64_t GetBytesLeft() const override { return m_Size - m_Position; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Size;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

inline Glimmer::Guid MakeGuid(uint8_t first)
{
    Glimmer::Guid guid{};
    guid.bytes[0] = first;
    return guid;
}

/// Two unit clusters facing each other across one unit (a floor at y = 0 and a ceiling at y = 1), an output of
/// 2 x 1 texels, one a cluster, and an albedo texture of one texel a cluster.
struct TwoClusterSystem
{
    GIBlockWriter::Bytes workspace, visibility, core, albedo, texture;
    float formFactor = 0.2f;

    explicit TwoClusterSystem(uint32_t floorColor = 0xFF808080u, uint32_t ceilingColor = 0xFF808080u)
    {
        const Glimmer::Guid system = MakeGuid(7);
        std::vector<Glimmer::Cluster> clusters(2);
        clusters[0] = Glimmer::Cluster{{0, 0, 0}, {0, 1, 0}, 1.0f, 0, MakeGuid(1), MakeGuid(2)};
        clusters[1] = Glimmer::Cluster{{0, 1, 0}, {0, -1, 0}, 1.0f, 0, MakeGuid(1), MakeGuid(3)};
        workspace = GIBlockWriter::WriteInputWorkspace(system, clusters);
        // The floor sees the sky through +y half the time; the ceiling sees none.
        visibility = GIBlockWriter::WriteVisibilityData({0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        GIBlockWriter::RadiosityCoreDesc desc;
        desc.system = system;
        desc.width = 2;
        desc.height = 1;
        desc.clusterCount = 2;
        desc.gatherStart = {0, 1, 2};
        desc.gather = {{0, 1.0f}, {1, 1.0f}};
        desc.formFactors = {0, formFactor, formFactor, 0};
        core = GIBlockWriter::WriteRadiosityCore(desc);
        GIBlockWriter::AlbedoWorkspaceDesc albedoDesc;
        albedoDesc.textureWidth = 2;
        albedoDesc.textureHeight = 1;
        albedoDesc.sampleStart = {0, 1, 2};
        albedoDesc.samples = {0, 1};
        albedo = GIBlockWriter::WriteAlbedoWorkspace(albedoDesc);
        texture = GIBlockWriter::WriteRGBXImage(2, 1, {floorColor, ceilingColor});
    }
};
} // namespace GlimmerTests
