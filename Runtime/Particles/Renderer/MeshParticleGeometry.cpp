/*
 * Turns each particle into a transformed copy of one of the renderer's meshes, in vertex and
 * 16-bit index memory reserved beforehand. PrepareMeshParticleData takes references on the meshes,
 * builds one vertex layout for them all and splits the particles into segments, which gives the
 * sizes to reserve. WriteMeshParticleGeometry then picks a writer specialised for the layout per
 * mesh, fills the memory and reports the segments really written. Both passes choose a particle's
 * mesh from its random seed alone, so they agree without passing the choice along.
 * ReleaseMeshParticleData must follow once the references are no longer needed.
 */
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace
{
constexpr const char* kTooManyVertices = "Mesh particle system has too many vertices - some particles will be ignored";

// A channel in any other format counts as absent, since the readers take its bytes as floats
// without converting them.
bool HasFloatChannel(const VertexData& vertices, int channel)
{
    return vertices.HasChannel(channel) && vertices.GetChannel(channel).format == kVertexFormatFloat32 &&
           vertices.GetChannel(channel).dimension != 0;
}

/// A channel read through a pointer and a stride: an absent one reads one value with stride 0.
struct ChannelReader
{
    const uint8_t* data;
    size_t stride;
    template <class T> const T& At(uint32_t v) const { return *reinterpret_cast<const T*>(data + v * stride); }
};

// Four floats, because the widest read through a reader is a four-component tangent or texture
// coordinate.
const float kZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// As a mesh colour this leaves the particle's colour unchanged in MultiplyChannel.
const uint32_t kWhite = 0xFFFFFFFFu;

// The caller decides what is usable. The fallback must outlive the reader and be as large as the
// widest value read from it, as only its address is kept.
ChannelReader ReaderOf(const VertexData& vertices, int channel, bool usable, const void* fallback)
{
    if (!usable)
        return {static_cast<const uint8_t*>(fallback), 0};
    const StrideIterator<uint8_t> it = vertices.GetChannelIterator<uint8_t>(channel);
    return {it.pointer, it.stride};
}

/// What the writer reads of one mesh.
struct MeshReaders
{
    ChannelReader position, normal, color, tangent;
    ChannelReader uv[4];
    uint8_t uvDimensions[4];
};

// The readers point straight into the shared mesh data, so they hold only as long as the reference
// on it does.
MeshReaders ReadersOf(const MeshParticleMesh& mesh)
{
    const VertexData& v = mesh.shared->m_VertexData;
    MeshReaders readers;
    // Three components are required because LoadVector reads 12 bytes whatever the channel's
    // dimension; a narrower channel falls back to zeros.
    const bool hasPosition =
        HasFloatChannel(v, kShaderChannelVertex) && v.GetChannel(kShaderChannelVertex).dimension >= 3;
    const bool hasNormal =
        HasFloatChannel(v, kShaderChannelNormal) && v.GetChannel(kShaderChannelNormal).dimension >= 3;
    const bool hasTangent =
        HasFloatChannel(v, kShaderChannelTangent) && v.GetChannel(kShaderChannelTangent).dimension >= 4;
    // Colours are copied as four raw bytes, so only this exact format can be read.
    const bool hasColor = v.HasChannel(kShaderChannelColor) &&
                          v.GetChannel(kShaderChannelColor).format == kVertexFormatUNorm8 &&
                          v.GetChannel(kShaderChannelColor).dimension == 4;
    readers.position = ReaderOf(v, kShaderChannelVertex, hasPosition, kZeros);
    readers.normal = ReaderOf(v, kShaderChannelNormal, hasNormal, kZeros);
    readers.tangent = ReaderOf(v, kShaderChannelTangent, hasTangent, kZeros);
    readers.color = ReaderOf(v, kShaderChannelColor, hasColor, &kWhite);
    for (int j = 0; j < 4; ++j)
    {
        readers.uvDimensions[j] = mesh.uvDimensions[j];
        // The dimension already went through HasFloatChannel in PrepareMeshParticleData, so a
        // non-zero value is enough to read the channel as floats.
        readers.uv[j] = ReaderOf(v, kShaderChannelTexCoord0 + j, mesh.uvDimensions[j] != 0, kZeros);
    }
    return readers;
}

uint8_t MultiplyChannel(uint8_t particle, uint8_t mesh)
{
    // The added 1 lets a shift stand in for a division by 255 and keeps both ends exact: 200 with
    // 255 stays 200, 200 with 0 gives 0, and 200 with 127 gives 100.
    return uint8_t((uint32_t(particle) * (uint32_t(mesh) + 1u)) >> 8);
}

/// The rotation of particle i as three column vectors.
void ParticleRotation(const ParticleSystemParticles& particles, size_t i, Vector3f columns[3])
{
    Quaternionf q;
    // Euler angles are used only when both extra arrays reach particle i; otherwise `rotation` is
    // an angle in radians about one axis.
    if (particles.uses3DRotation && i < particles.rotationX.size() && i < particles.rotationY.size())
        q = EulerToQuaternion(Vector3f{particles.rotationX[i], particles.rotationY[i], particles.rotation[i]},
                              kOrderZXY);
    else
    {
        Vector3f axis{0.0f, 1.0f, 0.0f};
        if (i < particles.axisOfRotation.size())
        {
            // An axis too short to normalise is ignored and the particle turns about y, which
            // avoids dividing by a length near zero.
            const float length = Magnitude(particles.axisOfRotation[i]);
            if (length > 1e-5f)
                axis = particles.axisOfRotation[i] / length;
        }
        const float half = particles.rotation[i] * 0.5f;
        const float s = std::sin(half);
        q = Quaternionf{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }
    // Turning the three unit axes once gives a matrix, so each vertex needs only products and sums
    // instead of a quaternion rotation.
    columns[0] = RotateVectorByQuat(q, Vector3f{1.0f, 0.0f, 0.0f});
    columns[1] = RotateVectorByQuat(q, Vector3f{0.0f, 1.0f, 0.0f});
    columns[2] = RotateVectorByQuat(q, Vector3f{0.0f, 0.0f, 1.0f});
}

inline Vector3f Apply(const Vector3f c[3], const Vector3f& v)
{
    return c[0] * v.x + c[1] * v.y + c[2] * v.z;
}

/// Byte offsets of the layout's channels.
struct OutputLayout
{
    // The position has no offset here because the writer stores it at the start of the vertex.
    uint32_t stride;
    uint32_t normal, color, tangent;
    uint32_t uv[4];
    uint8_t uvDimensions[4];
    int uvCount;
};

OutputLayout OutputLayoutOf(const MeshParticleData& data)
{
    OutputLayout out{};
    out.stride = data.stride;
    out.normal = data.layout.channels[kShaderChannelNormal].offset;
    out.color = data.layout.channels[kShaderChannelColor].offset;
    out.tangent = data.layout.channels[kShaderChannelTangent].offset;
    out.uvCount = data.uvChannelCount;
    // Only the first uvCount entries are filled; the rest stay zero.
    for (int j = 0; j < out.uvCount; ++j)
    {
        out.uv[j] = data.layout.channels[kShaderChannelTexCoord0 + j].offset;
        out.uvDimensions[j] = data.layout.channels[kShaderChannelTexCoord0 + j].dimension;
    }
    return out;
}

// Copying the bytes puts no demand on the alignment of `out`, which is an arbitrary offset within
// a vertex.
inline void StoreFloat(uint8_t* out, float value)
{
    std::memcpy(out, &value, sizeof(value));
}

/// Three floats read and written one by one: a whole-vector copy would pass through the stack.
inline Vector3f LoadVector(const uint8_t* from)
{
    float c[3];
    std::memcpy(&c[0], from, 4);
    std::memcpy(&c[1], from + 4, 4);
    std::memcpy(&c[2], from + 8, 4);
    return Vector3f{c[0], c[1], c[2]};
}
inline void StoreVector(uint8_t* out, const Vector3f& value)
{
    StoreFloat(out, value.x);
    StoreFloat(out + 4, value.y);
    StoreFloat(out + 8, value.z);
}

/// The sheet frame a particle shows.
struct SheetFrame
{
    // Column and row are whole numbers kept as floats for the arithmetic on coordinates; blend is
    // the fraction towards the next frame.
    float column = 0.0f, row = 0.0f, blend = 0.0f;
};

/// Every texture channel of vertex `v` into `out`: the mesh's components, zeros past them, or with a sheet the
/// first two mapped into the frame's tile and the blend in a third.
template <bool kSheet>
void WriteTextureChannels(const OutputLayout& layout, const MeshReaders& mesh, float tileWidth, float tileHeight,
                          const SheetFrame& frame, uint32_t v, uint8_t* out)
{
    for (int j = 0; j < layout.uvCount; ++j)
    {
        // `own` cannot exceed `total`: the layout takes the largest dimension among the meshes, so
        // a narrower mesh is filled up with zeros.
        const int own = std::min<int>(mesh.uvDimensions[j], 4);
        const int total = layout.uvDimensions[j];
        const float* source = &mesh.uv[j].At<float>(v);
        uint8_t* target = out + layout.uv[j];
        if constexpr (kSheet)
        {
            float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int c = 0; c < std::min(own, 2); ++c)
                uv[c] = source[c];
            // With a tile width of 0.25 and column 2, a mesh coordinate of 0.5 becomes 0.125 + 0.5
            // = 0.625.
            uv[0] = tileWidth * uv[0] + tileWidth * frame.column;
            // Rows count down from the top of the sheet, where v is 1: with a tile height of 0.25,
            // row 0 covers 0.75 to 1 and row 3 covers 0 to 0.25.
            uv[1] = tileHeight * uv[1] + (1.0f - tileHeight - tileHeight * frame.row);
            // The blend replaces the mesh's own third component and is stored only for a mesh that
            // has one.
            if (own >= 3)
                uv[2] = frame.blend;
            for (int c = 0; c < total; ++c)
                StoreFloat(target + 4 * c, uv[c]);
        }
        else
        {
            int c = 0;
            for (; c < own; ++c)
                StoreFloat(target + 4 * c, source[c]);
            for (; c < total; ++c)
                StoreFloat(target + 4 * c, 0.0f);
        }
    }
}

/// The texture channels a writer copies: any layout and sheet (kGeneral), or one two-component channel that
/// the mesh has with two components too, copied whole (kPlainPair).
enum UVCopy
{
    kGeneral,
    kPlainPair,
};

// Writes one particle's copy of a mesh. The mask parameter is 0 for neither normal nor tangent, 2
// for normals and 130 for both; as it and the other choices are template parameters, the loop
// holds no tests for them.
template <uint32_t kNormalTangent, bool kSheet, UVCopy kUV>
void WriteParticleVertices(const OutputLayout& sharedLayout, const MeshReaders& sharedMesh, uint32_t vertexCount,
                           const Vector3f rotationScale[3], const Vector3f rotation[3], const Vector3f& particleOrigin,
                           const Vector3f& particlePivot, ColorRGBA32 color, const ParticleRenderSetup& sharedSetup,
                           const SheetFrame& sharedFrame, uint8_t* out)
{
    // Local copies: the byte stores below could alias anything reached through a reference, which would make
    // every field be read again for every vertex. The channels are walked by pointer, and the pivot is turned
    // and scaled once into the particle's offset.
    const uint32_t stride = sharedLayout.stride, normalAt = sharedLayout.normal, colorAt = sharedLayout.color;
    const Vector3f p0 = rotationScale[0], p1 = rotationScale[1], p2 = rotationScale[2];
    const Vector3f q0 = rotation[0], q1 = rotation[1], q2 = rotation[2];
    // This sum is the same for each vertex: the position at which the mesh's own origin ends up.
    const Vector3f offset = p0 * particlePivot.x + p1 * particlePivot.y + p2 * particlePivot.z + particleOrigin;
    // An absent channel has stride 0, so its pointer stays on the fallback value while the others
    // advance.
    const uint8_t *position = sharedMesh.position.data, *normal = sharedMesh.normal.data, *tint = sharedMesh.color.data;
    const size_t positionStride = sharedMesh.position.stride, normalStride = sharedMesh.normal.stride,
                 tintStride = sharedMesh.color.stride;
    const uint8_t* pairSource = sharedMesh.uv[0].data;
    const size_t pairStride = sharedMesh.uv[0].stride;
    const uint32_t pairAt = sharedLayout.uv[0];
    const OutputLayout layout = sharedLayout;
    const MeshReaders mesh = sharedMesh;
    const float tileWidth = sharedSetup.tileWidth, tileHeight = sharedSetup.tileHeight;
    const SheetFrame frame = sharedFrame;
    for (uint32_t v = 0; v < vertexCount; ++v, out += stride)
    {
        const Vector3f x = LoadVector(position);
        StoreVector(out, p0 * x.x + p1 * x.y + p2 * x.z + offset);
        position += positionStride;
        if constexpr (kNormalTangent != 0)
        {
            const Vector3f n = LoadVector(normal);
            // Normals use the rotation without the scale, so a size or an uneven render scale does
            // not change their length.
            StoreVector(out + normalAt, q0 * n.x + q1 * n.y + q2 * n.z);
            normal += normalStride;
        }
        ColorRGBA32 k;
        std::memcpy(&k, tint, sizeof(k));
        const ColorRGBA32 c{MultiplyChannel(color.r, k.r), MultiplyChannel(color.g, k.g), MultiplyChannel(color.b, k.b),
                            MultiplyChannel(color.a, k.a)};
        std::memcpy(out + colorAt, &c, sizeof(c));
        tint += tintStride;
        if constexpr (kUV == kPlainPair)
        {
            // Valid only because ChooseWriter has checked that both sides have exactly two floats.
            std::memcpy(out + pairAt, pairSource, 2 * sizeof(float));
            pairSource += pairStride;
        }
        else
            WriteTextureChannels<kSheet>(layout, mesh, tileWidth, tileHeight, frame, v, out);
        if constexpr (kNormalTangent == 130)
        {
            // The first three components turn like a normal. The fourth is copied as it is, being
            // a sign for the bitangent and not a direction.
            const float* t = &mesh.tangent.At<float>(v);
            const Vector3f turned = q0 * t[0] + q1 * t[1] + q2 * t[2];
            const float tangent[4] = {turned.x, turned.y, turned.z, t[3]};
            std::memcpy(out + layout.tangent, tangent, sizeof(tangent));
        }
    }
}

using VertexWriter = void (*)(const OutputLayout&, const MeshReaders&, uint32_t, const Vector3f*, const Vector3f*,
                              const Vector3f&, const Vector3f&, ColorRGBA32, const ParticleRenderSetup&,
                              const SheetFrame&, uint8_t*);

// The sheet is tested first, since the plain copy would leave the coordinates unmapped.
template <uint32_t kNormalTangent> VertexWriter ChooseWriterOf(bool sheet, bool plainPair)
{
    if (sheet)
        return &WriteParticleVertices<kNormalTangent, true, kGeneral>;
    return plainPair ? &WriteParticleVertices<kNormalTangent, false, kPlainPair>
                     : &WriteParticleVertices<kNormalTangent, false, kGeneral>;
}

/// The writer of a mesh's vertices into `layout`; null for a normal and tangent mask it has none for.
VertexWriter ChooseWriter(uint32_t normalTangentMask, bool sheet, const OutputLayout& layout, const MeshReaders& mesh)
{
    // The mesh is tested as well as the layout: one without this channel has dimension 0 and needs
    // the general writer to store zeros.
    const bool plainPair = layout.uvCount == 1 && layout.uvDimensions[0] == 2 && mesh.uvDimensions[0] == 2;
    switch (normalTangentMask)
    {
    case 0:
        return ChooseWriterOf<0>(sheet, plainPair);
    case 2:
        return ChooseWriterOf<2>(sheet, plainPair);
    case 130:
        return ChooseWriterOf<130>(sheet, plainPair);
    default:
        return nullptr;
    }
}

// Splits a position in the animation into tile and blend. For 0.6 with 16 frames in 4 columns, f
// is 9.6: frame 9, column 1, row 2 and a blend of about 0.6.
SheetFrame FrameOf(const ParticleRenderSetup& setup, float position)
{
    SheetFrame frame;
    float f = position * setup.frameCount;
    // Negative values and NaN become 0, as both fail the comparison. The upper bound is the
    // largest float below 2^32, since converting anything larger to uint32_t is undefined.
    f = f >= 0.0f ? std::min(f, 4294967040.0f) : 0.0f;
    const uint32_t n = uint32_t(f);
    frame.blend = f - float(n);
    // Keeps the modulo and the division below from dividing by zero when no tiles are set.
    const uint32_t columns = setup.tilesX != 0 ? setup.tilesX : 1u;
    frame.column = float(n % columns);
    frame.row = float(n / columns);
    return frame;
}
} // namespace

// The result depends only on the seed and the mesh count, so a particle keeps its mesh from frame
// to frame and both passes get the same answer. One mesh or none gives 0 without drawing a number.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    ParticleRandom random;
    // The constant is part of the result: another value would give the same seeds different
    // meshes.
    random.Seed(randomSeed + 0xBC524E5Fu);
    const float r = random.NextFloat();
    const float step = 1.0f / float(meshCount);
    // Both ends of an interval count and the first match wins. With 4 meshes, 0.6 falls in 0.5 to
    // 0.75 and gives mesh 2, while exactly 0.25 gives mesh 0.
    for (int t = 0; t < meshCount; ++t)
        if (float(t) * step <= r && r <= float(t + 1) * step)
            return t;
    // Takes a number that rounding in `step` leaves just above the last interval.
    return meshCount - 1;
}

// Plans the segments and totals without writing geometry. False means that particles from some
// point on are left out; the segments up to there are still valid.
bool SplitMeshParticleSegments(const MeshParticleData& data, const ParticleSystemParticles& particles,
                               size_t particleCount, MeshParticleSegments& segments)
{
    segments = MeshParticleSegments{};
    if (data.meshCount == 0)
        return true;
    // Wider than the counts they add up, so that the sums can be compared with the limits before
    // they are narrowed to int32_t.
    int64_t vertices = 0, indices = 0, segmentStart = 0;
    const size_t seeds = particles.randomSeed.size();
    for (size_t i = 0; i < particleCount; ++i)
    {
        // A particle without a seed is counted as if its seed were 0.
        const int m = ChooseParticleMesh(i < seeds ? particles.randomSeed[i] : 0u, data.meshCount);
        const int64_t v = data.meshes[m].vertexCount;
        const int64_t x = data.meshes[m].indexCount;
        const bool full = indices + x > MeshParticleData::kMaxIndices;
        // Closes the segment before particle i if that particle would bring it to
        // kSegmentVertices, so vertex numbers within a segment stay small enough for 16-bit
        // indices. Running out of indices closes it too.
        if (segmentStart + MeshParticleData::kSegmentVertices <= vertices + v || full)
        {
            const int k = segments.segmentCount++;
            // Ends are exclusive running totals over the whole job, so particle i is the first one
            // outside this segment.
            segments.particleEnd[k] = int32_t(i);
            segments.vertexEnd[k] = int32_t(vertices);
            segments.indexEnd[k] = int32_t(indices);
            segmentStart = vertices;
            // Either no further segment may be opened or no more indices fit, so particle i and
            // those after it are dropped.
            if (segments.segmentCount == MeshParticleSegments::kMaxSegments || full)
                return false;
        }
        vertices += v;
        indices += x;
    }
    // A slot is free here, because the loop returns as soon as the last one is taken.
    const int k = segments.segmentCount++;
    segments.particleEnd[k] = int32_t(particleCount);
    segments.vertexEnd[k] = int32_t(vertices);
    segments.indexEnd[k] = int32_t(indices);
    return true;
}

// On true, the data holds one reference per mesh, which the caller must release or hand on. On
// false, no reference was taken.
bool PrepareMeshParticleData(const ParticleSystemRenderer& renderer, const ParticleSystemParticles& particles,
                             MeshParticleData& data)
{
    data = MeshParticleData{};
    for (int m = 0; m < MeshParticleData::kMaxMeshes; ++m)
    {
        const Mesh* mesh = renderer.GetCachedMesh(m);
        // The first gap ends the list: meshes are picked by number below meshCount, so the used
        // slots must be contiguous.
        if (mesh == nullptr)
            break;
        const VertexData& vertices = mesh->GetVertexDataObject();
        if (vertices.GetVertexCount() == 0 || vertices.GetDataPtr() == nullptr)
            break;
        MeshParticleMesh& used = data.meshes[m];
        // The job reads the vertices through this reference, independently of the Mesh object.
        used.shared = mesh->AcquireSharedMeshData();
        used.vertexCount = vertices.GetVertexCount();
        const dynamic_array<uint16_t>& triangles = renderer.GetCachedTriangles(m);
        // Only the address of the renderer's cached list is kept, so that list must stay unchanged
        // until the geometry has been written.
        used.triangles = triangles.data();
        used.indexCount = uint32_t(triangles.size());
        for (int j = 0; j < 4; ++j)
            used.uvDimensions[j] =
                HasFloatChannel(vertices, kShaderChannelTexCoord0 + j)
                    ? uint8_t(std::min<int>(vertices.GetChannel(kShaderChannelTexCoord0 + j).dimension, 4))
                    : 0;
        data.maxMeshVertexCount = std::max(data.maxMeshVertexCount, int32_t(used.vertexCount));
        ++data.meshCount;
    }
    if (data.meshCount == 0)
        return false;

    BuildMeshParticleLayout(data);
    // Too many particles is not a failure: the segments that fit are still drawn.
    if (!SplitMeshParticleSegments(data, particles, particles.GetCount(), data.segments))
        WarningString(kTooManyVertices);
    return true;
}

// Finds one layout that can hold any of the meshes, since particles with different meshes are
// drawn together. The mesh entries must be filled in before.
void BuildMeshParticleLayout(MeshParticleData& data)
{
    if (data.meshCount == 0 || data.meshes[0].shared == nullptr)
        return;
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    int highest = -1;
    for (int j = 0; j < 4; ++j)
    {
        uint8_t dimension = 0;
        // Each texture channel gets the widest dimension among the meshes: with 2 in one and 4 in
        // another, the layout stores 4.
        for (int m = 0; m < data.meshCount; ++m)
            dimension = std::max(dimension, data.meshes[m].uvDimensions[j]);
        formats[kShaderChannelTexCoord0 + j].dimension = dimension;
        if (dimension != 0)
            highest = j;
    }
    data.uvChannelCount = uint16_t(highest + 1);
    // A channel below the highest that no mesh has still takes the default two components.
    for (int j = 0; j < data.uvChannelCount; ++j)
        if (formats[kShaderChannelTexCoord0 + j].dimension == 0)
            formats[kShaderChannelTexCoord0 + j].dimension = 2;

    // The first mesh alone decides about normals and tangents. Another mesh that lacks them is
    // written with zeros.
    const VertexData& first = data.meshes[0].shared->m_VertexData;
    // Tangents bring normals with them, as 130 has both bits; a mesh with tangents but no usable
    // normals gets zero normals.
    if (HasFloatChannel(first, kShaderChannelTangent) && first.GetChannel(kShaderChannelTangent).dimension >= 4)
        data.normalTangentMask = 130;
    else if (HasFloatChannel(first, kShaderChannelNormal) && first.GetChannel(kShaderChannelNormal).dimension >= 3)
        data.normalTangentMask = 2;
    // Bits 0 and 2 are position and colour, and texture channels start at bit 3. Two of them give
    // 32 - 8 = 24, bits 3 and 4; with normal and tangent the mask is 130 + 24 + 5 = 159.
    data.channelMask = data.normalTangentMask | ((8u << data.uvChannelCount) - 8u) | 5u;
    data.stride = uint16_t(BuildVertexChannelLayout(data.channelMask, formats, data.layout.channels));
    // Channels outside the mask are reset before the layout is used to look up the vertex format.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((data.channelMask & (1u << c)) == 0)
            data.layout.channels[c] = ChannelInfo{};
    data.vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(data.layout);
}

// Goes through all slots, not just meshCount, and skips empty ones. The pointers are cleared, so a
// second call releases nothing. Layout and segments are left as they are.
void ReleaseMeshParticleData(MeshParticleData& data)
{
    for (MeshParticleMesh& mesh : data.meshes)
    {
        if (mesh.shared != nullptr)
            mesh.shared->Release(kMemVertexData);
        mesh.shared = nullptr;
    }
    data.meshCount = 0;
}

// Fills the reserved memory in particle order and records in `written` where each segment ends.
// Whatever is not used for particles is zeroed, also when nothing can be drawn at all.
void WriteMeshParticleGeometry(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                               const ParticleSystemParticles& particles, const ParticleRenderValues& values,
                               const MeshParticleData& data, void* vertices, size_t vertexCapacity, uint16_t* indices,
                               size_t indexCapacity, MeshParticleSegments& written)
{
    written = MeshParticleSegments{};
    auto* out = static_cast<uint8_t*>(vertices);
    // Both are needed: the tile mapping has no frame to show without the per-particle positions.
    const bool sheet = setup.hasSheet && values.sheetFrames != nullptr;
    const bool knownMask = data.normalTangentMask == 0 || data.normalTangentMask == 2 || data.normalTangentMask == 130;
    if (!knownMask)
        ErrorString("Invalid normalTangentMask");
    // With no usable layout or mesh the reservation is cleared and `written` keeps zero segments,
    // so there is nothing to draw.
    if (!knownMask || out == nullptr || data.meshCount == 0 || data.stride == 0)
    {
        if (out != nullptr)
            std::memset(out, 0, vertexCapacity * data.stride);
        if (indices != nullptr)
            std::memset(indices, 0, indexCapacity * sizeof(uint16_t));
        return;
    }
    const OutputLayout layout = OutputLayoutOf(data);
    MeshReaders readers[MeshParticleData::kMaxMeshes];
    VertexWriter writers[MeshParticleData::kMaxMeshes];
    // Readers and writers are chosen once per mesh, as meshes sharing the layout may still differ
    // in the channels they have.
    for (int m = 0; m < data.meshCount; ++m)
    {
        readers[m] = ReadersOf(data.meshes[m]);
        writers[m] = ChooseWriter(data.normalTangentMask, sheet, layout, readers[m]);
    }

    // The shortest of the three bounds the loop, so sizes, colours and seeds are not read past
    // their end.
    const size_t count = std::min({particles.GetCount(), values.count, particles.randomSeed.size()});
    size_t vertexTotal = 0, indexTotal = 0, segmentStart = 0;
    size_t i = 0;
    for (; i < count; ++i)
    {
        const int m = ChooseParticleMesh(particles.randomSeed[i], data.meshCount);
        const MeshParticleMesh& mesh = data.meshes[m];
        // A mesh without vertices has nothing its indices could address.
        if (mesh.vertexCount == 0)
            continue;
        // The layout the main thread reserved is never passed, whatever order the sort left.
        if (vertexTotal + mesh.vertexCount > vertexCapacity || indexTotal + mesh.indexCount > indexCapacity ||
            (indices == nullptr && mesh.indexCount != 0))
            break;
        // The same limit as in SplitMeshParticleSegments, written differently; the two must change
        // together or the draws no longer match the reservation.
        if (vertexTotal - segmentStart + mesh.vertexCount > size_t(MeshParticleData::kSegmentVertices - 1))
        {
            const int k = written.segmentCount++;
            written.particleEnd[k] = int32_t(i);
            written.vertexEnd[k] = int32_t(vertexTotal);
            written.indexEnd[k] = int32_t(indexTotal);
            segmentStart = vertexTotal;
            // The last segment is closed just before particle i, so the block after the loop must
            // not add another.
            if (written.segmentCount == MeshParticleSegments::kMaxSegments)
                break;
        }
        const float s = values.sizes[i];
        Vector3f rotation[3];
        ParticleRotation(particles, i, rotation);
        // Scaling the columns applies the scale along the mesh's own axes, before the rotation.
        const Vector3f scaled[3] = {rotation[0] * (s * setup.renderScale.x), rotation[1] * (s * setup.renderScale.y),
                                    rotation[2] * (s * setup.renderScale.z)};
        // The pivot's y and z change places and z is negated: a pivot of (1, 2, 3) with size 2
        // becomes (2, -6, 4).
        const Vector3f pivot{settings.pivot.x * s, -settings.pivot.z * s, settings.pivot.y * s};
        const SheetFrame frame = values.sheetFrames != nullptr ? FrameOf(setup, values.sheetFrames[i]) : SheetFrame{};
        // The unscaled rotation is passed too, for normals and tangents.
        writers[m](layout, readers[m], mesh.vertexCount, scaled, rotation, particles.position[i], pivot,
                   values.colors[i], setup, frame, out + vertexTotal * layout.stride);
        // An index past the mesh's vertices would reach another particle's (or unwritten) memory. The mesh's
        // fields are read once: the index stores could otherwise alias them.
        const uint32_t base = uint32_t(vertexTotal - segmentStart), meshVertices = mesh.vertexCount;
        const uint32_t meshIndices = mesh.indexCount;
        const uint16_t* triangles = mesh.triangles;
        uint16_t* target = indices + indexTotal;
        for (uint32_t x = 0; x < meshIndices; ++x)
        {
            // Indices count from the segment's first vertex. With base 48 and a mesh of 24
            // vertices, index 5 becomes 53, while 30 is out of range and becomes 48, the
            // particle's first vertex.
            const uint32_t t = triangles[x];
            target[x] = uint16_t((t < meshVertices ? t : 0u) + base);
        }
        vertexTotal += mesh.vertexCount;
        indexTotal += mesh.indexCount;
    }
    // Closes the segment still open, whether the loop ran to the end or stopped for lack of room;
    // i is the first particle not covered.
    if (written.segmentCount < MeshParticleSegments::kMaxSegments)
    {
        const int k = written.segmentCount++;
        written.particleEnd[k] = int32_t(i);
        written.vertexEnd[k] = int32_t(vertexTotal);
        written.indexEnd[k] = int32_t(indexTotal);
    }
    // Clears the rest of the vertex reservation, which remains when the particles used less than
    // was planned.
    if (vertexTotal < vertexCapacity)
        std::memset(out + vertexTotal * layout.stride, 0, (vertexCapacity - vertexTotal) * layout.stride);
    if (indices != nullptr && indexTotal < indexCapacity)
        std::memset(indices + indexTotal, 0, (indexCapacity - indexTotal) * sizeof(uint16_t));
}
