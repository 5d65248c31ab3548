// Skinning kernels: blend one, two or four bone matrices per vertex and apply the blend to packed P, PN or
// PNT vertices, nine kernels in one table (entry 3·influence form + layout) with scalar references.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Simd
{
/// Bone influences of a vertex skinned by two bones (weights as stored, not renormalized).
struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

/// Bone influences of a vertex skinned by four bones.
struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

/// Packed vertex layouts of the skinning kernels: 12, 24 or 40 bytes (position, normal, tangent).
enum SkinningVertexLayout : int
{
    kSkinLayoutP = 0,
    kSkinLayoutPN = 1,
    kSkinLayoutPNT = 2,
};

/// Influence forms: one bone (an int32 index per vertex), two bones (BoneWeights2), four (BoneWeights4).
enum SkinningInfluenceForm : int
{
    kSkinOneBone = 0,
    kSkinTwoBones = 1,
    kSkinFourBones = 2,
};

constexpr int kSkinningKernelCount = 9;

/// Skins packed vertices from inBegin up to inEnd into output (same layout): B·(p, 1), B₃ₓ₃·n,
/// (B₃ₓ₃·t.xyz, t.w), with B the weighted sum of the vertex's bone matrices. boneCount bounds the bone
/// indices: an index outside [0, boneCount) logs an error and nothing is written, as do a bad range and
/// null arrays; an empty range writes nothing. The output must not overlap the input.
using SkinVerticesFunction = void (*)(const Matrix4x4f* bones, int boneCount, const void* inBegin,
                                      const void* inEnd, const void* influences, void* output);

/// The 4-wide kernels, entry 3·form + layout.
extern const SkinVerticesFunction kSkinVerticesKernels[kSkinningKernelCount];
/// The scalar reference loops, in the same order.
extern const SkinVerticesFunction kSkinVerticesReference[kSkinningKernelCount];

/// Bytes per vertex of a layout.
constexpr int SkinningVertexSize(int layout) { return layout == kSkinLayoutP ? 12 : layout == kSkinLayoutPN ? 24 : 40; }
/// Bytes of influences per vertex of a form.
constexpr int SkinningInfluenceSize(int form)
{
    return form == kSkinOneBone ? 4 : form == kSkinTwoBones ? int(sizeof(BoneWeights2)) : int(sizeof(BoneWeights4));
}
} // namespace Simd
