// Batched vertex transformation: normals under non-uniform scale, synthetic channels, the kernels against the
// scalar routines, and sprite vertices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Meshes/Batching/TransformVertices.h"

namespace
{
// Runs small interleaved vertex arrays through the batched transform and compares the output as
// plain floats. RunTransform derives the output stride from the channels and flags, calls either
// the kernel or the scalar routine and checks the end pointer, so both paths can be held against
// each other on the same input. The matrices scale, shift and mix axes in ways that can be worked
// out by hand.
Matrix4x4f ScaleTranslate(float sx, float tx)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = sx;
    m.Get(0, 3) = tx;
    return m;
}

// An offset of -1 means the source has no such channel. The extra bytes are passed through their
// own pointer and descriptor.
std::vector<float> RunTransform(const std::vector<float>& source, uint32_t count, int normalOffset, int tangentOffset,
                       uint32_t stride, uint32_t extraOffset, uint32_t extraBytes, uint32_t flags, const Matrix4x4f& m,
                       bool scalar)
{
    const uint32_t outStride =
        TransformVerticesOutputStride(normalOffset, tangentOffset, MakeTransformExtraDescriptor(extraBytes, stride), flags);
    // The filler makes any float the routine fails to write stand out in a comparison.
    std::vector<float> out(outStride / 4 * count, -99.0f);
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
    const void* extra = extraBytes != 0 ? bytes + extraOffset : nullptr;
    auto fn = scalar ? &TransformVerticesScalar : &TransformVertices;
    void* end = fn(out.data(), m, count, source.data(), normalOffset, tangentOffset, stride, extra,
                   MakeTransformExtraDescriptor(extraBytes, stride), flags);
    // The returned pointer must lie exactly one output stride per vertex past the start.
    EXPECT_EQ(static_cast<uint8_t*>(end) - reinterpret_cast<uint8_t*>(out.data()), ptrdiff_t(outStride) * count);
    return out;
}
} // namespace

TEST(TransformVertices, NormalsFollowTheInverseTransposeOnlyWhenAskedAndTangentsTheMatrix)
{
    // position, normal, tangent
    const std::vector<float> vertex = {1, 2, 3, 1, 0, 0, 1, 0, 0, -1};
    const Matrix4x4f m = ScaleTranslate(2.0f, 5.0f);
    const std::vector<float> plain = RunTransform(vertex, 1, 12, 24, 40, 0, 0, 0, m, false);
    // x becomes 1 × 2 + 5 = 7. Directions get the scale without the shift and are not normalised,
    // so 1 becomes 2; the tangent's w passes through.
    EXPECT_EQ(plain, (std::vector<float>{7, 2, 3, 2, 0, 0, 2, 0, 0, -1}));
    const std::vector<float> inverse = RunTransform(vertex, 1, 12, 24, 40, 0, 0, kTransformNormalsInverseTranspose, m, false);
    // The inverse transpose divides by the scale: 1 / 2 = 0.5. The tangent is unaffected by the
    // flag.
    EXPECT_EQ(inverse, (std::vector<float>{7, 2, 3, 0.5f, 0, 0, 2, 0, 0, -1}));
}

TEST(TransformVertices, MissingChannelsAreWrittenAsAsked)
{
    const std::vector<float> vertex = {1, 1, 1};
    Matrix4x4f identity;
    identity.SetIdentity();
    const std::vector<float> out = RunTransform(vertex, 1, -1, -1, 12, 0, 0, 0x0F, identity, false);
    uint32_t color;
    // White has the bit pattern of a NaN when seen as a float, and a NaN never equals itself, so
    // the colour is compared as an integer.
    std::memcpy(&color, &out[6], 4);
    EXPECT_EQ(color, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6), (std::vector<float>{1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(out.begin() + 7, out.end()), (std::vector<float>{0, 0, 1, 0, 0, 1}));
}

TEST(TransformVertices, KernelsAndScalarRoutinesAgree)
{
    struct Layout
    {
        const char* name;
        int normal, tangent;
        uint32_t stride, extraOffset, extraBytes;
    };
    const Layout layouts[] = {
        {"position", -1, -1, 12, 0, 0},
        {"position and two words", -1, -1, 20, 12, 8},
        {"position, normal, five words", 12, -1, 44, 24, 20},
        {"position, normal, words, tangent", 12, 36, 52, 24, 12},
        {"six words take the scalar path", 12, -1, 48, 24, 24},
        {"a tangent without a normal", -1, 12, 28, 0, 0},
    };
    Matrix4x4f m;
    m.SetIdentity();
    // Terms off the diagonal make x and y depend on each other, so swapped rows and columns would
    // show.
    m.Get(0, 1) = 0.5f;
    m.Get(1, 0) = -0.25f;
    m.Get(2, 2) = 3.0f;
    m.Get(1, 3) = 4.0f;
    for (const Layout& l : layouts)
    {
        // Seven is no multiple of two or four, so a kernel working in groups would have vertices
        // left over.
        const uint32_t count = 7;
        std::vector<float> source(l.stride / 4 * count);
        // Quarter steps from -2.75 to 2.75. These and the matrix entries are exact in binary, so
        // the results can be compared without a tolerance.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(int(i * 37 % 23) - 11) * 0.25f;
        EXPECT_EQ(RunTransform(source, count, l.normal, l.tangent, l.stride, l.extraOffset, l.extraBytes, 0, m, false),
                  RunTransform(source, count, l.normal, l.tangent, l.stride, l.extraOffset, l.extraBytes, 0, m, true))
            << l.name;
    }
}

TEST(TransformVertices, SpriteVerticesGetTheMatrixAxesAsNormalAndTangent)
{
    const float sprite[5] = {0.5f, -0.5f, 0, 0.25f, 0.75f};
    Matrix4x4f identity;
    identity.SetIdentity();
    float out[13];
    // 20 is the size of a source vertex, five floats. The output has 13: position, normal, colour,
    // texture coordinates and tangent.
    TransformSpriteVertices(out, identity, 20, sprite, 0x80402010u, true, true);
    EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{0.5f, -0.5f, 0, 0, 0, -1}));
    uint32_t color;
    std::memcpy(&color, &out[6], 4);
    EXPECT_EQ(color, 0x80402010u);
    EXPECT_EQ(std::vector<float>(out + 7, out + 13), (std::vector<float>{0.25f, 0.75f, 1, 0, 0, -1}));
}
