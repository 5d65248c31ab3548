// The CPU vertex kernels of meshes: deformation of a vertex stream by bone matrices (1, 2 or 4 bones per
// vertex) and by blend shapes, run as one job per skinned mesh and frame, and vertex normals recomputed from
// triangles. The kernels know only the arrays they are given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct BlendShapeData;
class SharedMeshData;

/// One skinned mesh's deformation: the header, then the bone matrices and blend-shape weights in one
/// allocation.
struct SkinDeformJob
{
    void* mappedDestination = nullptr; ///< set by the device when it maps the output; replaces the destination
    int32_t bonesPerVertex = 0;        ///< 1, 2 or 4
    const void* boneInfluences = nullptr;
    int32_t boneCount = 0;
    const void* source = nullptr;
    void* destination = nullptr;
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;
    Matrix4x4f* boneMatrices = nullptr;
    float* blendShapeWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    JobFence fence;
    bool freeAfterRun = false;
    bool gpuSkinning = false;
    void* gpuSourceBuffer = nullptr;
    /// Kept alive while the job runs; released when the record is freed.
    SharedMeshData* sharedMeshData = nullptr;
};

/// A record for `boneCount` matrices and `blendShapeCount` weights with a zeroed header that frees itself
/// after its run.
SkinDeformJob* AllocateSkinDeformJob(int boneCount, int blendShapeCount);
/// Waits for the record's fence, drops its mesh-data reference and frees it; null is ignored.
void FreeSkinDeformJob(SkinDeformJob* job);
/// The job entry (userData: the record).
void RunSkinDeformJob(void* userData);
/// Writes the deformed vertices to the destination.
void DeformSkinnedMesh(SkinDeformJob& job);
/// Copies the source into `output` and adds the weighted blend shapes.
void ApplyBlendShapes(const SkinDeformJob& job, uint8_t* output);
/// Area-weighted vertex normals of `triangleCount` index triples; vertices of no triangle get (0, 0, 0).
void RecalculateNormalsFromTriangles(const uint8_t* positions, size_t positionStride, const uint32_t* indices,
                                     size_t vertexCount, size_t triangleCount, uint8_t* normals, size_t normalStride);
