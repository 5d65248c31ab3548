// The deformation and normal kernels: blended bone matrices, tangent handedness, blend-shape frames and their
// strengths, and area-weighted normals of degenerate and unused vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Simd/SkinningKernels.h"
#include "Runtime/Meshes/Mesh/Kernels/MeshKernels.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace MeshKernelsTestsDetail
{
/// Position, normal, tangent: 40 bytes.
struct PackedVertex
{
    // Three floats each for position and normal put the normal at byte 12 and the tangent at byte
    // 24. The jobs in these tests set those offsets by hand, so a change of field order or size
    // has to be carried over to them.
    Vector3f position;
    Vector3f normal;
    float tangent[4];
};

Matrix4x4f Translation(float x, float y, float z)
{
    // Get takes row, then column: the translation sits in the fourth column of an identity matrix.
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

// Builds a job over the caller's buffers. The job keeps plain pointers to in, out and influences,
// so these must stay alive until it has run. The bone matrices are left for the caller to fill,
// and the caller also decides how the job is freed.
SkinDeformJob* SkinJob(int bones, const PackedVertex* in, PackedVertex* out, int count, const void* influences,
                       int boneCount)
{
    SkinDeformJob* job = AllocateSkinDeformJob(boneCount, 0);
    job->bonesPerVertex = bones;
    job->boneInfluences = influences;
    job->source = in;
    job->destination = out;
    job->sourceStride = job->destinationStride = sizeof(PackedVertex);
    job->normalOffset = 12;
    job->tangentOffset = 24;
    job->hasNormals = job->hasTangents = true;
    job->vertexCount = count;
    return job;
}
} // namespace MeshKernelsTestsDetail

using namespace MeshKernelsTestsDetail;

TEST(MeshKernels, SkinningBlendsTheWeightedBoneMatricesAndKeepsTheTangentSign)
{
    // The two tangents differ in the sign of w, so a kernel that forced one sign on both would
    // fail on one of the vertices.
    const PackedVertex in[2] = {{{1, 2, 3}, {0, 1, 0}, {1, 0, 0, -1}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}}};
    struct Case
    {
        int bones;
        std::vector<uint8_t> influences;
        Vector3f firstPosition;
    };
    // Packs one vertex of the two-bone layout: both weights first, then both indices, 16 bytes in
    // all.
    auto two = [](float w0, int32_t i0, float w1, int32_t i1) {
        std::vector<uint8_t> bytes(16);
        std::memcpy(bytes.data(), &w0, 4);
        std::memcpy(bytes.data() + 4, &w1, 4);
        std::memcpy(bytes.data() + 8, &i0, 4);
        std::memcpy(bytes.data() + 12, &i1, 4);
        return bytes;
    };
    std::vector<uint8_t> pairOfSame = two(0.5f, 0, 0.5f, 1);
    // The second vertex hangs wholly on bone 2. Its other index is valid but has weight zero and
    // adds nothing.
    const std::vector<uint8_t> second = two(1.0f, 2, 0.0f, 0);
    pairOfSame.insert(pairOfSame.end(), second.begin(), second.end());
    // Two vertices of 32 bytes: four weights followed by four indices for each.
    std::vector<uint8_t> four(64, 0);
    const float w4[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    // Bone 2 appears twice, so its two quarters must add up to one half.
    const int32_t i4[4] = {0, 1, 2, 2};
    std::memcpy(four.data(), w4, 16);
    std::memcpy(four.data() + 16, i4, 16);
    std::memcpy(four.data() + 32, w4, 16);
    std::memcpy(four.data() + 48, i4, 16);
    // With one bone per vertex only a 4-byte index is stored and no weight. Vertex 0 gets bone 2,
    // and the zero fill leaves vertex 1 on bone 0.
    std::vector<uint8_t> one(8, 0);
    const int32_t bone2 = 2;
    std::memcpy(one.data(), &bone2, 4);
    const Case cases[] = {
        {2, pairOfSame, Vector3f{11, 2, 3}}, // two halves of the same matrix: that matrix
        {4, four, Vector3f{1 + 0.5f * 10 + 0.5f * 0, 2 + 0.5f * 4, 3}},
        {1, one, Vector3f{1, 6, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bones);
        PackedVertex out[2] = {};
        SkinDeformJob* job = SkinJob(c.bones, in, out, 2, c.influences.data(), 3);
        job->boneMatrices[0] = Translation(10, 0, 0);
        job->boneMatrices[1] = Translation(10, 0, 0);
        job->boneMatrices[2] = Translation(0, 4, 0);
        // With this set no FreeSkinDeformJob follows the run, and the checks below read only the
        // output, not the job.
        job->freeAfterRun = true;
        RunSkinDeformJob(job);
        // Vertex 0 starts at (1, 2, 3). Two bones: x = 1 + 0.5 * 10 + 0.5 * 10 = 11. Four bones:
        // bones 0 and 1 add 5 to x, the doubled bone 2 adds 2 to y, giving (6, 4, 3). One bone: y
        // = 2 + 4 = 6.
        EXPECT_EQ(out[0].position, c.firstPosition);
        // The matrices only translate, and a normal must not pick up a translation.
        EXPECT_EQ(out[0].normal, (Vector3f{0, 1, 0}));
        EXPECT_EQ(out[0].tangent[3], -1.0f);
        EXPECT_EQ(out[1].tangent[3], 1.0f);
    }
}

// Packed streams take the 4-wide kernels; the same vertices with a padded stride take the general ones. Both
// give the same vertices for every bone count and channel set, and a bone index past the matrices (which the
// 4-wide kernels refuse) still skins the other vertices through the general kernel, that bone counting as none.
TEST(MeshKernels, PackedAndPaddedStreamsSkinAlikeForEveryBoneCountAndChannelSet)
{
    // 37 is nine groups of four and one vertex over, so the 4-wide kernels also have to deal with
    // an incomplete last group. 48 exceeds the 40 bytes of the widest vertex, so the padded stride
    // never matches a packed one.
    constexpr int kCount = 37, kBones = 5, kPadded = 48;
    Matrix4x4f bones[kBones];
    for (int b = 0; b < kBones; ++b)
    {
        const float a = 0.4f * float(b + 1), s = 1.0f + 0.1f * float(b);
        bones[b] = Translation(float(b), -0.5f * float(b), 2.0f);
        // Each bone turns about z by its own angle and scales xy by s. Together with a different z
        // scale, this makes a mixed-up bone, row or column change the result.
        bones[b].Get(0, 0) = s * std::cos(a);
        bones[b].Get(0, 1) = -s * std::sin(a);
        bones[b].Get(1, 0) = s * std::sin(a);
        bones[b].Get(1, 1) = s * std::cos(a);
        bones[b].Get(2, 2) = 0.5f + 0.2f * float(b);
    }
    struct Case
    {
        int bonesPerVertex;
        int floats; // 3: position; 6: and normal; 10: and tangent
        bool badBone;
    };
    const Case cases[] = {{1, 3, false}, {1, 6, false}, {1, 10, false}, {2, 3, false}, {2, 6, false},
                          {2, 10, false}, {4, 3, false}, {4, 6, false}, {4, 10, false}, {2, 10, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bonesPerVertex << " bones, " << c.floats << " floats"
                                        << (c.badBone ? ", a bad bone" : ""));
        const int stride = 4 * c.floats;
        std::vector<uint8_t> packed(size_t(kCount) * size_t(stride)), padded(size_t(kCount) * kPadded, 0);
        for (int v = 0; v < kCount; ++v)
            for (int k = 0; k < c.floats; ++k)
            {
                // Float 9 is the tangent's w and must be a sign: -1 for odd vertices, 1 for even
                // ones. The other floats are arbitrary but repeatable values.
                const float value = k == 9 ? (v % 2 != 0 ? -1.0f : 1.0f) : std::sin(0.7f * float(v) + 1.3f * float(k));
                std::memcpy(&packed[size_t(v * stride + 4 * k)], &value, 4);
                std::memcpy(&padded[size_t(v * kPadded + 4 * k)], &value, 4);
            }
        // One bone stores a bare index in 4 bytes; two bones take 16 bytes and four take 32, half
        // weights and half indices.
        const size_t influenceSize = c.bonesPerVertex == 1 ? 4 : size_t(8 * c.bonesPerVertex);
        std::vector<uint8_t> influences(size_t(kCount) * influenceSize);
        for (int v = 0; v < kCount; ++v)
        {
            uint8_t* at = &influences[size_t(v) * influenceSize];
            for (int k = 0; k < c.bonesPerVertex; ++k)
            {
                // kBones is one past the last matrix and is given only to the second influence of
                // vertex 5. Otherwise the bones of a vertex are distinct: vertex 4 with four bones
                // gets 4, 1, 3 and 0.
                const int32_t bone = c.badBone && v == 5 && k == 1 ? kBones : (v + 2 * k) % kBones;
                // The weights of a vertex add up to one: 0.6 and 0.4 for two bones, 0.6 and three
                // times 0.1333 for four.
                const float weight = c.bonesPerVertex == 1 ? 1.0f : (k == 0 ? 0.6f : 0.4f / float(c.bonesPerVertex - 1));
                if (c.bonesPerVertex == 1)
                    std::memcpy(at, &bone, 4);
                else
                {
                    std::memcpy(at + 4 * k, &weight, 4);
                    std::memcpy(at + 4 * c.bonesPerVertex + 4 * k, &bone, 4);
                }
            }
        }
        auto skin = [&](const std::vector<uint8_t>& in, int inStride) {
            // The fill differs from the zeros in the buffer of the direct kernel call below, so a
            // byte the kernel leaves unwritten shows up in the comparison.
            std::vector<uint8_t> out(in.size(), 0xCD);
            SkinDeformJob* job = AllocateSkinDeformJob(kBones, 0);
            std::memcpy(job->boneMatrices, bones, sizeof(bones));
            job->bonesPerVertex = c.bonesPerVertex;
            job->boneInfluences = influences.data();
            job->source = in.data();
            job->destination = out.data();
            job->sourceStride = job->destinationStride = inStride;
            job->hasNormals = c.floats >= 6;
            job->hasTangents = c.floats == 10;
            // The offsets are set for every layout, even where the flags say that the channel is
            // absent.
            job->normalOffset = 12;
            job->tangentOffset = 24;
            job->vertexCount = kCount;
            RunSkinDeformJob(job);
            return out;
        };
        const std::vector<uint8_t> fast = skin(packed, stride), general = skin(padded, kPadded);
        if (!c.badBone)
        {
            // The packed stream went through the 4-wide kernel itself: the same bytes.
            const int form = c.bonesPerVertex == 1 ? 0 : c.bonesPerVertex == 2 ? 1 : 2;
            const int layout = c.floats == 3 ? 0 : c.floats == 6 ? 1 : 2;
            std::vector<uint8_t> direct(packed.size());
            // The table holds three layouts for each influence form. Two bones with position,
            // normal and tangent give 3 * 1 + 2 = entry 5.
            Simd::kSkinVerticesKernels[3 * form + layout](bones, kBones, packed.data(), packed.data() + packed.size(),
                                                          influences.data(), direct.data());
            EXPECT_EQ(fast, direct);
        }
        // This comparison also runs for the bad bone, where the packed stream must match the
        // padded one at vertex 5 as well as at the others.
        for (int v = 0; v < kCount; ++v)
            for (int k = 0; k < c.floats; ++k)
            {
                float a, b;
                std::memcpy(&a, &fast[size_t(v * stride + 4 * k)], 4);
                std::memcpy(&b, &general[size_t(v * kPadded + 4 * k)], 4);
                // The tolerance grows with the value but keeps a floor: 1e-5 near zero, 1e-4 at a
                // magnitude of 9.
                ASSERT_NEAR(a, b, 1e-5f * (1.0f + std::fabs(b))) << "vertex " << v << ", float " << k;
            }
    }
}

TEST(MeshKernels, BlendShapeFramesApplyByTheirFullWeights)
{
    BlendShapeData shapes;
    // Each shape moves vertex 0 only. The first also carries a normal delta of (0, 1, 0), the
    // second a position delta alone.
    shapes.vertices = {BlendShapeVertex{{1, 0, 0}, {0, 1, 0}, {}, 0}, BlendShapeVertex{{0, 2, 0}, {}, {}, 0}};
    shapes.shapes = {MeshBlendShape{0, 1, true, false}, MeshBlendShape{1, 1, false, false}};
    shapes.channels = {MeshBlendShapeChannel{"two frames", 0, 0, 2}};
    // The first frame is fully applied at weight 50, the second at 100.
    shapes.fullWeights = {50, 100};
    struct Case
    {
        const char* what;
        float weight;
        Vector3f position;
    };
    // 75 lies halfway from 50 to 100, so each frame counts half: 0.5 * (1, 0, 0) + 0.5 * (0, 2, 0)
    // = (0.5, 1, 0). 25 is half of the first full weight and applies half of the first frame. At
    // 100 the first frame has faded out completely.
    const Case cases[] = {
        {"between the frames", 75, {0.5f, 1.0f, 0}},
        {"below the first frame", 25, {0.5f, 0, 0}},
        {"at the last frame", 100, {0, 2, 0}},
        {"too small to count", 0.00005f, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const PackedVertex in[1] = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}}};
        PackedVertex out[1] = {};
        SkinDeformJob* job = SkinJob(4, in, out, 1, nullptr, 0);
        job->blendShapes = &shapes;
        job->blendShapeCount = 1;
        float weight = c.weight;
        job->blendShapeWeights = &weight;
        DeformSkinnedMesh(*job);
        // The weight is a local of this loop and does not belong to the job, so the pointer is
        // taken out before the job is freed.
        job->blendShapeWeights = nullptr;
        FreeSkinDeformJob(job);
        EXPECT_EQ(out[0].position, c.position);
    }
    // One frame over its full weight is clamped to full strength; normals follow shapes that have them.
    shapes.channels = {MeshBlendShapeChannel{"one frame", 0, 0, 1}};
    shapes.fullWeights = {100};
    const PackedVertex in[1] = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}}};
    PackedVertex out[1] = {};
    // This job is allocated with room for one weight of its own, which is written below without
    // replacing the pointer.
    SkinDeformJob* job = AllocateSkinDeformJob(0, 1);
    job->source = in;
    job->destination = out;
    job->sourceStride = job->destinationStride = sizeof(PackedVertex);
    job->normalOffset = 12;
    job->tangentOffset = 24;
    job->hasNormals = true;
    job->vertexCount = 1;
    job->blendShapes = &shapes;
    job->blendShapeWeights[0] = 150;
    RunSkinDeformJob(job);
    // 150 over a full weight of 100 would move x to 1.5 if the strength were not limited to 1.
    EXPECT_EQ(out[0].position, (Vector3f{1, 0, 0}));
    // The delta is added to the source normal (0, 0, 1) and the sum is not normalised again.
    EXPECT_EQ(out[0].normal, (Vector3f{0, 1, 1}));
}

TEST(MeshKernels, NormalsAreAreaWeightedAndUnusedOrDegenerateVerticesStayZero)
{
    const Vector3f positions[6] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, {5, 5, 5}};
    // A triangle in the xy plane, a degenerate one (3 and 4 equal), vertex 5 in none.
    const uint32_t triangles[6] = {0, 1, 2, 3, 4, 1};
    Vector3f normals[6];
    // A start value that no result can have proves that every normal is written, also that of
    // vertex 5, which no triangle reaches.
    std::fill(std::begin(normals), std::end(normals), Vector3f{9, 9, 9});
    RecalculateNormalsFromTriangles(reinterpret_cast<const uint8_t*>(positions), sizeof(Vector3f), triangles, 6, 2,
                                    reinterpret_cast<uint8_t*>(normals), sizeof(Vector3f));
    // The edges (2, 0, 0) and (0, 2, 0) have the cross product (0, 0, 4), which normalises to unit
    // z. Vertex 1 is also a corner of the degenerate triangle, whose zero area must not disturb
    // it.
    for (int v : {0, 1, 2})
        EXPECT_EQ(normals[v], (Vector3f{0, 0, 1})) << v;
    // These sums stay at length zero, and normalising them must give zero rather than NaN.
    for (int v : {3, 4, 5})
        EXPECT_EQ(normals[v], (Vector3f{0, 0, 0})) << v;
}
