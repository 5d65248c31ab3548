// Skinning kernels: one template per influence form and vertex layout, so the loops carry no branches.
#include "Runtime/Core/Math/Simd/SkinningKernels.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Simd/ScalarTransform.h"
#include "Runtime/Core/Math/Simd/VertexRange.h"

namespace Simd
{
namespace
{
// Skins packed vertices by blending each vertex's bone matrices into one matrix and applying it to
// the position, normal and tangent. Each instantiation first runs CheckedSkinCount, which
// validates the whole input, so the loops after it index the bones without further tests. The
// 4-wide loop and the scalar reference share that check and the Influence reader, and differ in
// how they blend and transform. Callers reach both through two tables indexed by influence form
// and layout.
const char kSkinKernelName[] = "SkinVertices";

// The form is an enum value and not a bone count: forms 0, 1 and 2 mean 1, 2 and 4 bones. The
// result sizes the Influence arrays and bounds the blend loops.
constexpr int BonesOfForm(int form) { return form == kSkinOneBone ? 1 : form == kSkinTwoBones ? 2 : 4; }

// The influences of one vertex, read from memory of any alignment.
template <int kForm> struct Influence
{
    float weight[BonesOfForm(kForm)];
    int32_t boneIndex[BonesOfForm(kForm)];

    void Read(const char* source)
    {
        if constexpr (kForm == kSkinOneBone)
        {
            // The one-bone stream holds just a 4-byte index, so the weight is filled in here; the
            // blends of this form don't read it.
            weight[0] = 1.0f;
            std::memcpy(boneIndex, source, 4);
        }
        else
        {
            std::memcpy(weight, source, sizeof weight);
            // The indices follow the weights directly, as in BoneWeights2 and BoneWeights4: at
            // byte 8 for two bones, at byte 16 for four.
            std::memcpy(boneIndex, source + sizeof weight, sizeof boneIndex);
        }
    }
};

// Checks the arrays and every bone index once, before any vertex is written; gives the vertex count or 0.
template <int kForm, int kLayout>
size_t CheckedSkinCount(const Matrix4x4f* bones, int boneCount, const void* inBegin, const void* inEnd,
                    const void* influences, void* output)
{
    const size_t count = CountVertices(inBegin, inEnd, SkinningVertexSize(kLayout), output, kSkinKernelName);
    if (count == 0)
        return 0;
    // Reached only for a non-empty range, so an empty one may come with null bones and influences.
    if (!CheckStream(bones, kSkinKernelName, "bone matrix") || !CheckStream(influences, kSkinKernelName, "influence"))
        return 0;
    const char* source = static_cast<const char*>(influences);
    // A separate pass over all influences, because a bad index found inside the skinning loop
    // would leave the output half written.
    for (size_t i = 0; i < count; ++i)
    {
        Influence<kForm> influence;
        influence.Read(source + i * SkinningInfluenceSize(kForm));
        for (int32_t index : influence.boneIndex)
        {
            // Applies to every influence whatever its weight: the blend loads a bone's matrix even
            // when its weight is 0, so unused slots need a valid index too.
            if (index < 0 || index >= boneCount)
            {
                ErrorString(FormatString("%s: vertex %zu uses bone %d, but there are %d bones", kSkinKernelName, i,
                                         int(index), boneCount));
                return 0;
            }
        }
    }
    return count;
}

// Gives the weighted sum of the bone matrices, column by column. Weights are used as stored: two
// bones that both translate x by 4, with weights 0.5 and 0.25, give a translation of 0.5 · 4 +
// 0.25 · 4 = 3.
template <int kForm>
MatrixColumns BlendBones(const Matrix4x4f* bones, const Influence<kForm>& influence)
{
    if constexpr (kForm == kSkinOneBone)
        return LoadColumns(bones[influence.boneIndex[0]]);
    else
    {
        const float* first = bones[influence.boneIndex[0]].m_Data;
        const Float4 w0 = _mm_set1_ps(influence.weight[0]);
        MatrixColumns b{_mm_mul_ps(w0, Load4(first)), _mm_mul_ps(w0, Load4(first + 4)),
                        _mm_mul_ps(w0, Load4(first + 8)), _mm_mul_ps(w0, Load4(first + 12))};
        // Starts at 1 because bone 0 has already set the sum; adding the bones in index order
        // matches the reference's rounding order.
        for (int k = 1; k < BonesOfForm(kForm); ++k)
        {
            const float* bone = bones[influence.boneIndex[k]].m_Data;
            const Float4 w = _mm_set1_ps(influence.weight[k]);
            b.c0 = MulAdd(b.c0, w, Load4(bone));
            b.c1 = MulAdd(b.c1, w, Load4(bone + 4));
            b.c2 = MulAdd(b.c2, w, Load4(bone + 8));
            b.c3 = MulAdd(b.c3, w, Load4(bone + 12));
        }
        return b;
    }
}

template <int kForm, int kLayout>
void SkinVertices(const Matrix4x4f* bones, int boneCount, const void* inBegin, const void* inEnd,
                  const void* influences, void* output)
{
    size_t count = CheckedSkinCount<kForm, kLayout>(bones, boneCount, inBegin, inEnd, influences, output);
    if (count == 0)
        return;
    const char* in = static_cast<const char*>(inBegin);
    const char* source = static_cast<const char*>(influences);
    char* out = static_cast<char*>(output);
    Influence<kForm> next;
    // Reading ahead of the loop needs at least one vertex, which the return above ensures.
    next.Read(source);
    do
    {
        // The blend must be taken before the read below overwrites the influences of the current
        // vertex.
        const MatrixColumns b = BlendBones<kForm>(bones, next);
        // The next vertex's influences are read ahead; the pointer stays on the last vertex at the end.
        if (count > 1)
            source += SkinningInfluenceSize(kForm);
        next.Read(source);
        float p[3];
        Load3(in, p);
        // Writes exactly 12 bytes; a 16-byte store would run into the next field, or past the end
        // of the output on the last vertex of layout P.
        Store3(out, TransformPoint(b, p));
        // The >= relies on the enum order P, PN, PNT: each layout adds a field to the one before.
        if constexpr (kLayout >= kSkinLayoutPN)
        {
            float n[3];
            Load3(in + 12, n);
            // Leaves out the translation column and does not renormalize: a bone that scales by 2
            // doubles the length of the normal.
            Store3(out + 12, TransformDirection(b, n));
        }
        if constexpr (kLayout == kSkinLayoutPNT)
        {
            float t[3];
            Load3(in + 24, t);
            // Takes w from the input tangent unchanged. Both the load and the store cover bytes 24
            // to 39, the end of the 40-byte vertex.
            Store4(out + 24, SelectXYZ_W(TransformDirection(b, t), Load4(in + 24)));
        }
        in += SkinningVertexSize(kLayout);
        out += SkinningVertexSize(kLayout);
    } while (--count != 0);
}

// Scalar reference: the same sums and products in the same order, one float at a time.
template <int kForm, int kLayout>
void SkinVerticesReference(const Matrix4x4f* bones, int boneCount, const void* inBegin, const void* inEnd,
                           const void* influences, void* output)
{
    // A failed check gives 0, so the loop below does not run and no early return is needed.
    const size_t count = CheckedSkinCount<kForm, kLayout>(bones, boneCount, inBegin, inEnd, influences, output);
    const char* in = static_cast<const char*>(inBegin);
    const char* source = static_cast<const char*>(influences);
    char* out = static_cast<char*>(output);
    constexpr int kSize = SkinningVertexSize(kLayout);
    for (size_t i = 0; i < count; ++i)
    {
        Influence<kForm> influence;
        influence.Read(source + i * SkinningInfluenceSize(kForm));
        // The blended matrix in column-major order, the layout that the scalar transforms index.
        float b[16];
        for (int e = 0; e < 16; ++e)
        {
            if (kForm == kSkinOneBone)
                b[e] = bones[influence.boneIndex[0]].m_Data[e];
            else
            {
                float v = influence.weight[0] * bones[influence.boneIndex[0]].m_Data[e];
                for (int k = 1; k < BonesOfForm(kForm); ++k)
                    v = v + influence.weight[k] * bones[influence.boneIndex[k]].m_Data[e];
                b[e] = v;
            }
        }
        // Ten floats hold the largest layout: position at 0, normal at 3, tangent at 6 and its w
        // at 9. Smaller layouts fill and copy back just the first kSize bytes.
        float vertex[10];
        float result[10];
        std::memcpy(vertex, in + i * kSize, kSize);
        Reference::TransformPoint(b, vertex, result);
        if (kLayout >= kSkinLayoutPN)
            Reference::TransformDirection(b, vertex + 3, result + 3);
        if (kLayout == kSkinLayoutPNT)
            Reference::TransformDirection(b, vertex + 6, result + 6);
        if (kLayout == kSkinLayoutPNT)
            result[9] = vertex[9];
        std::memcpy(out + i * kSize, result, kSize);
    }
}
} // namespace

// The order must stay 3 · form + layout: two bones with PNT is 3 · 1 + 2 = 5, which is
// SkinVertices<1, 2>.
const SkinVerticesFunction kSkinVerticesKernels[kSkinningKernelCount] = {
    &SkinVertices<0, 0>, &SkinVertices<0, 1>, &SkinVertices<0, 2>,
    &SkinVertices<1, 0>, &SkinVertices<1, 1>, &SkinVertices<1, 2>,
    &SkinVertices<2, 0>, &SkinVertices<2, 1>, &SkinVertices<2, 2>,
};

// Must keep the order of the table above, so that one index selects a kernel and its reference.
const SkinVerticesFunction kSkinVerticesReference[kSkinningKernelCount] = {
    &SkinVerticesReference<0, 0>, &SkinVerticesReference<0, 1>, &SkinVerticesReference<0, 2>,
    &SkinVerticesReference<1, 0>, &SkinVerticesReference<1, 1>, &SkinVerticesReference<1, 2>,
    &SkinVerticesReference<2, 0>, &SkinVerticesReference<2, 1>, &SkinVerticesReference<2, 2>,
};
} // namespace Simd
