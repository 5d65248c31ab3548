/*
 * Deforms interleaved vertices on the CPU and rebuilds normals from triangles. A record from
 * AllocateSkinDeformJob carries its matrices and weights behind its header; RunSkinDeformJob
 * settles the destination, runs DeformSkinnedMesh and then frees the record if it is flagged for
 * that. Blend shapes come first: they are added to a temporary copy in the source's layout, and
 * skinning then reads that copy in place of the source. Skinning takes a 4-wide kernel when
 * FastSkinningKernel finds the layout, buffers and bone indices fit for it, and the general
 * per-vertex loop otherwise.
 */
#include "Runtime/Meshes/Mesh/Kernels/MeshKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Simd/SkinningKernels.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace MeshKernelsDetail
{
/// The header's room in the allocation: the tail starts 64-byte aligned.
constexpr size_t kHeaderBytes = (sizeof(SkinDeformJob) + 63) / 64 * 64;
// A weight or strength at or below this adds nothing, so negative weights are skipped as well. It
// is tested for a channel's weight and again for each frame's share.
constexpr float kMinimumBlendWeight = 0.0001f;

// Weights come first, then indices. FastSkinningKernel depends on this order when it skips 4 bytes
// per bone to reach the indices: 8 bytes here, 16 in the four-bone form.
struct Influence2
{
    float weight[2];
    int32_t index[2];
};
struct Influence4
{
    float weight[4];
    int32_t index[4];
};

// Goes through memcpy because a stride or offset need not give the alignment of a float.
Vector3f ReadVector3(const uint8_t* at)
{
    Vector3f v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

void WriteVector3(uint8_t* at, const Vector3f& v)
{
    std::memcpy(at, &v, sizeof(v));
}

/// The weighted sum of the vertex's bone matrices (no renormalisation); bone indices outside the matrices
/// count as none.
Matrix4x4f BlendedMatrix(const SkinDeformJob& job, int32_t vertex)
{
    Matrix4x4f m;
    std::memset(m.m_Data, 0, sizeof(m.m_Data));
    // The remaining weights are not scaled up when a bone is left out: 0.75 on a valid bone and
    // 0.25 on an invalid one give 0.75 of the first matrix.
    auto add = [&](int32_t bone, float weight) {
        if (bone < 0 || bone >= job.boneCount)
            return;
        const float* b = job.boneMatrices[bone].m_Data;
        for (int e = 0; e < 16; ++e)
            m.m_Data[e] += weight * b[e];
    };
    const uint8_t* influences = static_cast<const uint8_t*>(job.boneInfluences);
    if (job.bonesPerVertex == 4)
    {
        Influence4 in;
        std::memcpy(&in, influences + size_t(vertex) * sizeof(in), sizeof(in));
        for (int i = 0; i < 4; ++i)
            add(in.index[i], in.weight[i]);
    }
    else if (job.bonesPerVertex == 2)
    {
        Influence2 in;
        std::memcpy(&in, influences + size_t(vertex) * sizeof(in), sizeof(in));
        for (int i = 0; i < 2; ++i)
            add(in.index[i], in.weight[i]);
    }
    else
    {
        // The one-bone form is a bare index with no weight stored, so its matrix counts in full.
        // Any bone count other than 2 or 4 is read this way.
        int32_t bone;
        std::memcpy(&bone, influences + size_t(vertex) * sizeof(bone), sizeof(bone));
        add(bone, 1.0f);
    }
    return m;
}

/// The general kernel: any stride and offsets; each vertex is read whole and written whole, so nothing
/// reaches past either buffer.
void SkinVertices(const SkinDeformJob& job, const uint8_t* source, uint8_t* destination)
{
    // The smaller stride bounds the copy on both sides: from 40 bytes to 24, 24 bytes are copied
    // per vertex.
    const size_t copy = size_t(std::min(job.sourceStride, job.destinationStride));
    for (int32_t v = 0; v < job.vertexCount; ++v)
    {
        const uint8_t* in = source + size_t(v) * size_t(job.sourceStride);
        uint8_t* out = destination + size_t(v) * size_t(job.destinationStride);
        // The copy carries over what is not transformed below. In place there is nothing to carry,
        // and memmove allows the two vertices to overlap.
        if (out != in)
            std::memmove(out, in, copy);
        const Matrix4x4f m = BlendedMatrix(job, v);
        WriteVector3(out, m.MultiplyPoint3(ReadVector3(in)));
        // Directions use the position's blended matrix, with no inverse transpose and no
        // normalising afterwards, so their length follows the matrix's scale.
        if (job.hasNormals)
            WriteVector3(out + job.normalOffset, m.MultiplyVector3(ReadVector3(in + job.normalOffset)));
        if (job.hasTangents)
            // The tangent's w (its handedness) stays as it was.
            WriteVector3(out + job.tangentOffset, m.MultiplyVector3(ReadVector3(in + job.tangentOffset)));
    }
}

/// The 4-wide kernel for the job's packed stream (position, then normal, then tangent, nothing else), or null
/// when the general kernel must run: another stride or offset, tangents without normals, overlapping buffers
/// or a bone index outside the matrices (which the general kernel counts as no bone).
Simd::SkinVerticesFunction FastSkinningKernel(const SkinDeformJob& job, const uint8_t* source, const uint8_t* destination)
{
    if (job.hasTangents && !job.hasNormals)
        return nullptr;
    const int layout = job.hasTangents ? Simd::kSkinLayoutPNT : job.hasNormals ? Simd::kSkinLayoutPN : Simd::kSkinLayoutP;
    const int size = Simd::SkinningVertexSize(layout);
    if (job.sourceStride != size || job.destinationStride != size || (job.hasNormals && job.normalOffset != 12) ||
        (job.hasTangents && job.tangentOffset != 24))
        return nullptr;
    // Any other bone count gives -1 and leaves the work to the general kernel.
    const int form = job.bonesPerVertex == 4   ? Simd::kSkinFourBones
                     : job.bonesPerVertex == 2 ? Simd::kSkinTwoBones
                     : job.bonesPerVertex == 1 ? Simd::kSkinOneBone
                                               : -1;
    if (form < 0)
        return nullptr;
    // Two ranges overlap when each starts before the other ends. With 240 bytes of vertices, a
    // destination 240 bytes after the source passes and one 239 bytes after it does not.
    const size_t bytes = size_t(job.vertexCount) * size_t(size);
    if (source < destination + bytes && destination < source + bytes)
        return nullptr;
    const int bones = job.bonesPerVertex;
    const size_t influenceSize = size_t(Simd::SkinningInfluenceSize(form));
    const uint8_t* influences = static_cast<const uint8_t*>(job.boneInfluences);
    // The whole influence array is scanned before a kernel is chosen, so a single bad index sends
    // the entire mesh to the general kernel.
    for (int32_t v = 0; v < job.vertexCount; ++v)
    {
        int32_t index[4];
        std::memcpy(index, influences + size_t(v) * influenceSize + (bones == 1 ? 0 : 4 * size_t(bones)),
                    4 * size_t(bones));
        for (int k = 0; k < bones; ++k)
            if (index[k] < 0 || index[k] >= job.boneCount)
                return nullptr;
    }
    // The table holds three layouts for each bone form, so form 2 with layout 1 is entry 7.
    return Simd::kSkinVerticesKernels[3 * form + layout];
}

void AddScaled(uint8_t* at, const Vector3f& delta, float x)
{
    WriteVector3(at, ReadVector3(at) + delta * x);
}

// Adds one frame's deltas, scaled by the strength, onto vertices already in the output. Calls
// accumulate, so several frames and channels can move the same vertex.
void ApplyShape(const SkinDeformJob& job, const BlendShapeData& data, size_t shapeIndex, float strength,
                uint8_t* output)
{
    if (strength <= kMinimumBlendWeight || shapeIndex >= data.shapes.size())
        return;
    // A single-frame channel can ask for more than its full weight: 150 over 100 arrives as 1.5
    // and is held at 1.
    strength = std::min(strength, 1.0f);
    const MeshBlendShape& shape = data.shapes[shapeIndex];
    // Both ends are clamped to the stored deltas: first 90 with 20 vertices in an array of 100
    // covers 90 to 99.
    const size_t first = std::min<size_t>(shape.firstVertex, data.vertices.size());
    const size_t end = std::min<size_t>(first + shape.vertexCount, data.vertices.size());
    // Tangent deltas are added together with normal deltas or not at all, and both the job and the
    // shape must have the two channels.
    const bool normalsAndTangents = job.hasNormals && job.hasTangents && shape.hasNormals && shape.hasTangents;
    const bool normals = job.hasNormals && shape.hasNormals;
    for (size_t i = first; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (delta.index >= uint32_t(job.vertexCount))
            continue;
        // The output keeps the source's layout, so the source stride applies here and not the
        // destination's.
        uint8_t* vertex = output + size_t(delta.index) * size_t(job.sourceStride);
        AddScaled(vertex, delta.vertex, strength);
        if (normalsAndTangents)
        {
            AddScaled(vertex + job.normalOffset, delta.normal, strength);
            AddScaled(vertex + job.tangentOffset, delta.tangent, strength);
        }
        else if (normals)
            AddScaled(vertex + job.normalOffset, delta.normal, strength);
    }
}
} // namespace MeshKernelsDetail

// Header, matrices and weights share one block, so a single free releases them. Negative counts
// are taken as zero, and the pointer of an empty array stays null.
SkinDeformJob* AllocateSkinDeformJob(int boneCount, int blendShapeCount)
{
    boneCount = std::max(boneCount, 0);
    blendShapeCount = std::max(blendShapeCount, 0);
    const size_t matrices = boneCount == 0 && blendShapeCount == 0 ? 1 : size_t(boneCount);
    // Matrices take 64 bytes each and weights 4: 3 bones and 5 weights need 192 + 20 bytes after
    // the header. With both counts zero, the room of one matrix is still reserved.
    const size_t bytes = MeshKernelsDetail::kHeaderBytes + 64 * matrices + 4 * size_t(blendShapeCount);
    void* memory = AllocateLabelled(bytes, 64, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    auto* job = new (memory) SkinDeformJob();
    job->freeAfterRun = true;
    uint8_t* tail = static_cast<uint8_t*>(memory) + MeshKernelsDetail::kHeaderBytes;
    if (boneCount != 0)
        job->boneMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    if (blendShapeCount != 0)
        job->blendShapeWeights = reinterpret_cast<float*>(tail + 64 * matrices);
    job->boneCount = boneCount;
    job->blendShapeCount = blendShapeCount;
    return job;
}

void FreeSkinDeformJob(SkinDeformJob* job)
{
    if (job == nullptr)
        return;
    // The wait precedes the releases, so nothing is dropped while work behind the fence is
    // outstanding.
    if (!job->fence.IsEmpty())
        SyncJobFence(job->fence);
    if (job->sharedMeshData != nullptr)
        job->sharedMeshData->Release(kMemVertexData);
    // The record was built by placement new, so its destructor is called by hand before the memory
    // goes back under the label it was allocated with.
    job->~SkinDeformJob();
    FreeLabelled(job, kMemTempJobAlloc);
}

void RunSkinDeformJob(void* userData)
{
    auto* job = static_cast<SkinDeformJob*>(userData);
    // The mapped pointer is looked up when the job runs, so it may be set after the rest of the
    // record has been filled in.
    if (job->mappedDestination != nullptr)
        job->destination = job->mappedDestination;
    DeformSkinnedMesh(*job);
    // The record is gone after this call. Without the flag, its owner has to free it.
    if (job->freeAfterRun)
        FreeSkinDeformJob(job);
}

void DeformSkinnedMesh(SkinDeformJob& job)
{
    if (!job.fence.IsEmpty())
        SyncJobFence(job.fence);
    // With nothing to read, write or count, the destination is left as it was.
    if (job.destination == nullptr || job.source == nullptr || job.vertexCount <= 0)
        return;
    const uint8_t* source = static_cast<const uint8_t*>(job.source);
    uint8_t* destination = static_cast<uint8_t*>(job.destination);
    const bool shapes = job.blendShapes != nullptr && job.blendShapeCount > 0 && job.blendShapeWeights != nullptr;
    if (job.boneCount == 0 && !shapes)
    {
        std::memcpy(destination, source, size_t(job.vertexCount) * size_t(job.sourceStride));
        if (job.boneMatrices != nullptr)
            for (int32_t v = 0; v < job.vertexCount; ++v)
            {
                uint8_t* at = destination + size_t(v) * size_t(job.sourceStride);
                MeshKernelsDetail::WriteVector3(at, job.boneMatrices[0].MultiplyVector3(MeshKernelsDetail::ReadVector3(at)));
            }
        return;
    }
    uint8_t* blended = nullptr;
    if (shapes)
    {
        // The temporary copy has the source's stride, so the job's strides and offsets stay valid
        // when it takes the source's place.
        blended = static_cast<uint8_t*>(
            AllocateLabelled(size_t(job.vertexCount) * size_t(job.sourceStride), 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        ApplyBlendShapes(job, blended);
        if (job.boneCount == 0)
            std::memcpy(destination, blended, size_t(job.vertexCount) * size_t(job.sourceStride));
        else
            source = blended;
    }
    if (job.boneCount > 0 && job.boneMatrices != nullptr && job.boneInfluences != nullptr)
    {
        if (Simd::SkinVerticesFunction fast = MeshKernelsDetail::FastSkinningKernel(job, source, destination))
            fast(job.boneMatrices, job.boneCount, source,
                 source + size_t(job.vertexCount) * size_t(job.sourceStride), job.boneInfluences, destination);
        else
            MeshKernelsDetail::SkinVertices(job, source, destination);
    }
    // Freed after skinning, because the source pointer may refer to this buffer until then.
    if (blended != nullptr)
        FreeLabelled(blended, kMemTempAlloc);
}

// Each channel picks the one or two frames around its weight, and the results of the channels add
// up. The search expects a channel's full weights in ascending order.
void ApplyBlendShapes(const SkinDeformJob& job, uint8_t* output)
{
    std::memcpy(output, job.source, size_t(job.vertexCount) * size_t(job.sourceStride));
    const BlendShapeData& data = *job.blendShapes;
    const int32_t channels = std::min<int32_t>(job.blendShapeCount, int32_t(data.channels.size()));
    for (int32_t c = 0; c < channels; ++c)
    {
        const float w = job.blendShapeWeights[c];
        if (w <= MeshKernelsDetail::kMinimumBlendWeight)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(c)];
        const int32_t f0 = channel.frameIndex;
        const int32_t frames = channel.frameCount;
        // Only the channel's own frames are read.
        if (f0 < 0 || frames <= 0 || size_t(f0) + size_t(frames) > data.fullWeights.size())
            continue;
        const float* full = data.fullWeights.data();
        // Below the first frame the shape fades in from the undeformed mesh: weight 30 against a
        // full weight of 50 applies 0.6. A full weight of zero would divide by zero and counts as
        // full strength.
        if (w < full[f0] || frames == 1)
        {
            MeshKernelsDetail::ApplyShape(job, data, size_t(f0), full[f0] != 0.0f ? w / full[f0] : 1.0f, output);
            continue;
        }
        // Stops at the frame whose successor reaches the weight. With frames at 50 and 100, weight
        // 80 stops at the first and 120 runs on to the last.
        int32_t j = 0;
        while (j < frames - 1 && full[f0 + j + 1] < w)
            ++j;
        if (j == frames - 1)
        {
            // At or above the last frame's full weight: the last frame at full strength.
            MeshKernelsDetail::ApplyShape(job, data, size_t(f0 + j), 1.0f, output);
            continue;
        }
        const int32_t lo = f0 + j, hi = lo + 1;
        const float span = full[hi] - full[lo];
        // For weight 80 between 50 and 100, t is 0.6, so the lower frame gets 0.4 and the upper
        // 0.6. Two frames with equal full weights have no span, and the upper one is taken whole.
        const float t = span != 0.0f ? (w - full[lo]) / span : 1.0f;
        MeshKernelsDetail::ApplyShape(job, data, size_t(lo), 1.0f - t, output);
        MeshKernelsDetail::ApplyShape(job, data, size_t(hi), t, output);
    }
}

void RecalculateNormalsFromTriangles(const uint8_t* positions, size_t positionStride, const uint32_t* indices,
                                     size_t vertexCount, size_t triangleCount, uint8_t* normals, size_t normalStride)
{
    // The triangles add onto the normals, so old values have to be cleared first.
    for (size_t v = 0; v < vertexCount; ++v)
        MeshKernelsDetail::WriteVector3(normals + v * normalStride, Vector3f{0, 0, 0});
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f p0 = MeshKernelsDetail::ReadVector3(positions + i0 * positionStride);
        const Vector3f p1 = MeshKernelsDetail::ReadVector3(positions + i1 * positionStride);
        const Vector3f p2 = MeshKernelsDetail::ReadVector3(positions + i2 * positionStride);
        // The cross product is as long as twice the triangle's area: legs of 2 and 3 at a right
        // angle give 6. Leaving it unnormalised is what weights the sum by area.
        const Vector3f n = Cross(p1 - p0, p2 - p0);
        for (uint32_t i : {i0, i1, i2})
            MeshKernelsDetail::AddScaled(normals + i * normalStride, n, 1.0f);
    }
    for (size_t v = 0; v < vertexCount; ++v)
    {
        uint8_t* at = normals + v * normalStride;
        const Vector3f n = MeshKernelsDetail::ReadVector3(at);
        const float lengthSquared = n.x * n.x + n.y * n.y + n.z * n.z;
        // A zero sum, from no triangles or from ones that cancel out, is left alone, as scaling it
        // would divide by zero.
        if (lengthSquared != 0.0f)
            MeshKernelsDetail::WriteVector3(at, n * (1.0f / std::sqrt(lengthSquared)));
    }
}
