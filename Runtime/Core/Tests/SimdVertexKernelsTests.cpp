// The vertex-transform, sprite-vertex and skinning kernels against their scalar reference loops on random
// data (every table entry, odd counts and strides, misaligned inputs), their packed layouts and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Simd/SkinningKernels.h"
#include "Runtime/Core/Math/Simd/SpriteVertexKernels.h"
#include "Runtime/Core/Math/Simd/VertexTransformKernels.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"

namespace
{
// Fills output buffers before a call. A guard byte that no longer has this value shows a write
// past the end.
constexpr uint8_t kGuardByte = 0xCD;
// Overruns of up to 32 bytes land inside the vector and can be reported, instead of corrupting the
// heap.
constexpr size_t kGuardSize = 32;

Matrix4x4f RandomVertexMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = value(random);
    return m;
}

// Random floats at every 4-byte position from `offset` on (the offset may misalign them).
std::vector<uint8_t> RandomFloatBytes(std::mt19937& random, size_t size, size_t offset)
{
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    // Four spare bytes leave room for a last float after the offset. A size of 24 with offset 1
    // gives 29 bytes and floats at 1, 5 and so on up to 25.
    std::vector<uint8_t> bytes(size + offset + 4, 0);
    for (size_t at = offset; at + 4 <= bytes.size(); at += 4)
    {
        // Real floats rather than random bits, which could form NaN or infinity and make the
        // tolerance check useless.
        const float f = value(random);
        // memcpy, because a float pointer to a misaligned address must not be dereferenced.
        std::memcpy(bytes.data() + at, &f, 4);
    }
    return bytes;
}

// An output buffer of `size` bytes followed by guard bytes; starts filled with the guard byte.
std::vector<uint8_t> GuardedOutput(size_t size) { return std::vector<uint8_t>(size + kGuardSize, kGuardByte); }

bool GuardIntact(const std::vector<uint8_t>& output, size_t size)
{
    // The size is that of the payload, without the guard, and must match the one given to
    // GuardedOutput.
    for (size_t i = size; i < output.size(); ++i)
        if (output[i] != kGuardByte)
            return false;
    return true;
}

// Word by word: identical bits, or floats within a relative tolerance.
void ExpectWordsMatch(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, size_t size,
                      const std::string& what)
{
    // Stops after five mismatches, so a broken kernel does not flood the log.
    int reported = 0;
    for (size_t at = 0; at + 4 <= size && reported < 5; at += 4)
    {
        // Bits are compared first because some words are colours or raw extra data. Read as floats
        // these may be NaN, which would fail the tolerance check even when both sides agree.
        if (std::memcmp(actual.data() + at, expected.data() + at, 4) == 0)
            continue;
        float a, e;
        std::memcpy(&a, actual.data() + at, 4);
        std::memcpy(&e, expected.data() + at, 4);
        // An expected value of 100 may differ by about 0.001, a value near 0 by 0.00001.
        if (std::fabs(a - e) <= 1e-5f * (1.0f + std::fabs(e)))
            continue;
        ADD_FAILURE() << what << ": byte " << at << " is " << a << ", reference " << e;
        ++reported;
    }
}

std::vector<float> ReadFloats(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    // Copies the bytes out, so the offset needs no alignment. The caller must keep offset + 4 *
    // count inside the buffer.
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data() + offset, 4 * count);
    return values;
}

void WriteFloats(std::vector<uint8_t>& bytes, size_t offset, std::initializer_list<float> values)
{
    // Writes the values back to back without growing the vector, so the caller sizes it first.
    for (float v : values)
    {
        std::memcpy(bytes.data() + offset, &v, 4);
        offset += 4;
    }
}
} // namespace

// ---- Vertex transforms ----

TEST(SimdTransformVertices, EveryEntryMatchesReferenceOnRandomData)
{
    std::mt19937 random(1);
    // With an extra stride of 5 and a misalignment of 1, the strides become 17 or 29 and vertices
    // start at odd and even addresses alike.
    struct Shape
    {
        int extraStride; // bytes beyond what the layout reads
        size_t misalign; // offset of the first vertex in its buffer
    };
    const Shape shapes[] = {{0, 0}, {5, 1}, {8, 0}, {13, 3}};
    for (int entry = 0; entry < Simd::kTransformVerticesKernelCount; ++entry)
    {
        // The table is indexed by layout * 6 + extra words. Entry 13 is layout 2 with one extra
        // word; entry 17 is layout 2 with five.
        const int layout = entry / 6;
        const int extraWords = entry % 6;
        const int outSize = Simd::TransformVerticesOutputSize(entry);
        for (const Shape& shape : shapes)
        {
            // Positions alone take 12 bytes. The other two layouts read position and normal, 24
            // bytes, since tangents come from a stream of their own.
            const int stride = (layout == Simd::kTransformLayoutP ? 12 : 24) + shape.extraStride;
            for (size_t count : {size_t(1), size_t(2), size_t(5), size_t(33)})
            {
                const size_t span = count * size_t(stride);
                const std::vector<uint8_t> in = RandomFloatBytes(random, span, shape.misalign);
                // The last vertex starts one stride before the end of the span, so adding the size
                // of the extra words keeps its read inside the buffer for any stride.
                std::vector<uint8_t> extra(span + 4 * extraWords + shape.misalign);
                // Extra words get arbitrary bits, because the kernels should carry them over as
                // data and not treat them as numbers.
                for (uint8_t& b : extra)
                    b = uint8_t(random());
                std::vector<uint8_t> tangents = RandomFloatBytes(random, span + 16, shape.misalign);
                const Matrix4x4f m = RandomVertexMatrix(random);

                const size_t outBytes = count * size_t(outSize);
                std::vector<uint8_t> out = GuardedOutput(outBytes);
                std::vector<uint8_t> expected = GuardedOutput(outBytes);
                // All three streams start at the same misalignment and advance by the same stride.
                const uint8_t* begin = in.data() + shape.misalign;
                const uint8_t* extraBegin = extra.data() + shape.misalign;
                const uint8_t* tangentBegin = tangents.data() + shape.misalign;
                Simd::kTransformVerticesKernels[entry](begin, begin + span, extraBegin, m, out.data(), stride,
                                                       tangentBegin);
                Simd::kTransformVerticesReference[entry](begin, begin + span, extraBegin, m, expected.data(), stride,
                                                         tangentBegin);
                const std::string what = "entry " + std::to_string(entry) + " stride " + std::to_string(stride) +
                                         " count " + std::to_string(count);
                ExpectWordsMatch(out, expected, outBytes, what);
                EXPECT_TRUE(GuardIntact(out, outBytes)) << what << ": the kernel wrote past the output";
                EXPECT_TRUE(GuardIntact(expected, outBytes)) << what << ": the reference wrote past the output";
                // The guard reveals writes that go too far, but not output that stops short. If
                // the last four payload bytes still hold the fill value, the final word was not
                // stored.
                EXPECT_FALSE(out[outBytes - 1] == kGuardByte && out[outBytes - 2] == kGuardByte &&
                             out[outBytes - 3] == kGuardByte && out[outBytes - 4] == kGuardByte)
                    << what << ": the last word was not written";
            }
        }
    }
}

TEST(SimdTransformVertices, IdentityEntryZeroPacksPositions)
{
    // Stride 20: position then two words the kernel must drop.
    std::vector<uint8_t> in(3 * 20);
    // Vertex 1 is (1, 11, 21, 99, 98). The output keeps 1, 11, 21 and drops the rest, giving 3 *
    // 12 = 36 bytes with no gaps.
    for (int v = 0; v < 3; ++v)
        WriteFloats(in, 20 * v, {float(v), float(10 + v), float(20 + v), 99.0f, 98.0f});
    std::vector<uint8_t> out = GuardedOutput(36);
    // Entry 0 has no extra words and no tangent, so both of those streams may be null.
    Simd::kTransformVerticesKernels[0](in.data(), in.data() + in.size(), nullptr, Matrix4x4f(), out.data(), 20,
                                       nullptr);
    EXPECT_EQ(ReadFloats(out, 0, 9), (std::vector<float>{0, 10, 20, 1, 11, 21, 2, 12, 22}));
    EXPECT_TRUE(GuardIntact(out, 36));
}

TEST(SimdTransformVertices, EntryThirteenWrites44BytesPerVertex)
{
    // PN input of stride 28 with the extra word at byte 24; tangents from their own stream (same stride).
    Matrix4x4f translate;
    translate.SetTranslate({100.0f, 200.0f, 300.0f});
    std::vector<uint8_t> in(2 * 28), tangents(2 * 28);
    for (int v = 0; v < 2; ++v)
    {
        WriteFloats(in, 28 * v, {1.0f + v, 2.0f, 3.0f, 0.0f, 1.0f, 0.0f});
        const uint32_t color = 0xAABBCC00u + uint32_t(v);
        std::memcpy(in.data() + 28 * v + 24, &color, 4);
        // The fourth tangent component differs between the two vertices, so a kernel that wrote a
        // constant there would fail.
        WriteFloats(tangents, 28 * v, {1.0f, 0.0f, 0.0f, v == 0 ? 1.0f : -1.0f});
    }
    // Position 12, normal 12, one extra word 4 and tangent 16 bytes add up to 44.
    ASSERT_EQ(Simd::TransformVerticesOutputSize(13), 44);
    // The selector takes the size of the extra data in bytes, not words: 4 bytes select one word,
    // so layout 2 leads to entry 13.
    ASSERT_EQ(Simd::GetTransformVerticesKernel(Simd::kTransformLayoutPNT, 4), Simd::kTransformVerticesKernels[13]);
    std::vector<uint8_t> out = GuardedOutput(88);
    // The extra stream points into the vertex buffer itself, at the word after the normal, and so
    // shares its stride of 28.
    Simd::kTransformVerticesKernels[13](in.data(), in.data() + in.size(), in.data() + 24, translate, out.data(), 28,
                                        tangents.data());
    for (int v = 0; v < 2; ++v)
    {
        const size_t at = 44 * size_t(v);
        EXPECT_EQ(ReadFloats(out, at, 3), (std::vector<float>{101.0f + v, 202.0f, 303.0f})) << "position " << v;
        // The matrix is a pure translation, so the position moves while the normal and the tangent
        // stay as they were.
        EXPECT_EQ(ReadFloats(out, at + 12, 3), (std::vector<float>{0.0f, 1.0f, 0.0f})) << "normal " << v;
        uint32_t color = 0;
        std::memcpy(&color, out.data() + at + 24, 4);
        EXPECT_EQ(color, 0xAABBCC00u + uint32_t(v));
        EXPECT_EQ(ReadFloats(out, at + 28, 4), (std::vector<float>{1.0f, 0.0f, 0.0f, v == 0 ? 1.0f : -1.0f}))
            << "tangent " << v;
    }
    EXPECT_TRUE(GuardIntact(out, 88));
}

TEST(SimdTransformVertices, EmptyRangeWritesNothing)
{
    LogCapture log;
    std::vector<uint8_t> in(24);
    for (int entry = 0; entry < Simd::kTransformVerticesKernelCount; ++entry)
    {
        std::vector<uint8_t> out = GuardedOutput(0);
        // Begin equals end. The extra and tangent streams are null even for entries that use them,
        // so the empty range must be accepted before those pointers are examined.
        Simd::kTransformVerticesKernels[entry](in.data(), in.data(), nullptr, Matrix4x4f(), out.data(), 24, nullptr);
        Simd::kTransformVerticesReference[entry](in.data(), in.data(), nullptr, Matrix4x4f(), out.data(), 24,
                                                 nullptr);
        EXPECT_TRUE(GuardIntact(out, 0)) << "entry " << entry;
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST(SimdTransformVertices, BadInputLogsAndWritesNothing)
{
    std::vector<uint8_t> in(4 * 24), tangents(4 * 24);
    // One faulty call per row. The three flags tell which of the optional streams and the output
    // are given; the others are passed as null.
    struct Case
    {
        const char* name;
        int entry;
        size_t span;
        int stride;
        bool extra, tangent, output;
    };
    // 30 bytes hold one 24-byte vertex and part of another. Entry 2 needs two extra words, and
    // entries 12 and 17 need tangents; the last row supplies its extras so that the tangent stream
    // alone is at fault.
    const Case cases[] = {
        {"stride 0", 0, 24, 0, false, false, true},
        {"negative stride", 6, 48, -24, false, false, true},
        {"partial vertex", 6, 30, 24, false, false, true},
        {"null output", 0, 24, 24, false, false, false},
        {"null extra stream", 2, 48, 24, false, false, true},
        {"null tangent stream", 12, 48, 24, false, false, true},
        {"null tangent with extras", 17, 48, 24, true, false, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The payload is 0 bytes, so every byte of the buffer is guard and even a one-vertex write
        // is noticed.
        std::vector<uint8_t> out = GuardedOutput(0);
        void* output = c.output ? out.data() : nullptr;
        const void* extra = c.extra ? in.data() : nullptr;
        const void* tangent = c.tangent ? tangents.data() : nullptr;
        Simd::kTransformVerticesKernels[c.entry](in.data(), in.data() + c.span, extra, Matrix4x4f(), output, c.stride,
                                                 tangent);
        // Exactly one message per call, so a kernel must not report again for each vertex.
        EXPECT_EQ(log.Take().size(), 1u) << c.name;
        EXPECT_TRUE(GuardIntact(out, 0)) << c.name;
    }
    // An end before the begin.
    LogCapture log;
    std::vector<uint8_t> out = GuardedOutput(0);
    // The span is -24 bytes, a whole multiple of the stride of 12. A check for partial vertices
    // would let it through, so the order of the pointers needs a check of its own.
    Simd::kTransformVerticesKernels[0](in.data() + 24, in.data(), nullptr, Matrix4x4f(), out.data(), 12, nullptr);
    EXPECT_EQ(log.Take().size(), 1u);
    EXPECT_TRUE(GuardIntact(out, 0));
}

TEST(SimdTransformVertices, KernelSelection)
{
    LogCapture log;
    EXPECT_EQ(Simd::GetTransformVerticesKernel(0, 0), Simd::kTransformVerticesKernels[0]);
    // 20 bytes are five words, so layout 1 leads to entry 1 * 6 + 5 = 11.
    EXPECT_EQ(Simd::GetTransformVerticesKernel(1, 20), Simd::kTransformVerticesKernels[11]);
    EXPECT_EQ(Simd::GetTransformVerticesKernel(2, 4), Simd::kTransformVerticesKernels[13]);
    EXPECT_TRUE(log.Take().empty());
    // Four refusals, each with one log entry: a layout above and one below the range, 24 bytes
    // where five words are the limit, and 6 bytes, which is not a whole number of words.
    EXPECT_EQ(Simd::GetTransformVerticesKernel(3, 0), nullptr);
    EXPECT_EQ(Simd::GetTransformVerticesKernel(-1, 0), nullptr);
    EXPECT_EQ(Simd::GetTransformVerticesKernel(0, 24), nullptr);
    EXPECT_EQ(Simd::GetTransformVerticesKernel(0, 6), nullptr);
    EXPECT_EQ(log.Take().size(), 4u);
}

// ---- Sprite vertices ----

TEST(SimdSpriteVertices, EveryFormMatchesReferenceOnRandomData)
{
    std::mt19937 random(2);
    for (int form = 0; form < 3; ++form)
    {
        const size_t outSize = size_t(Simd::TransformSpriteVerticesOutputSize(form));
        for (size_t count : {size_t(1), size_t(3), size_t(17)})
        {
            for (size_t misalign : {size_t(0), size_t(2)})
            {
                // The sprite kernels take no stride; vertices are packed at the size of
                // SpriteVertex.
                const size_t span = count * sizeof(Simd::SpriteVertex);
                const std::vector<uint8_t> in = RandomFloatBytes(random, span, misalign);
                const Matrix4x4f m = RandomVertexMatrix(random);
                // One colour is passed per call and applies to the whole range.
                const uint32_t color = uint32_t(random());
                std::vector<uint8_t> out = GuardedOutput(count * outSize);
                std::vector<uint8_t> expected = GuardedOutput(count * outSize);
                const uint8_t* begin = in.data() + misalign;
                Simd::kTransformSpriteVerticesKernels[form](begin, begin + span, m, out.data(), color);
                Simd::kTransformSpriteVerticesReference[form](begin, begin + span, m, expected.data(), color);
                // The table index starts at 0, while the printed form number starts at 1.
                const std::string what = "form " + std::to_string(form + 1) + " count " + std::to_string(count);
                ExpectWordsMatch(out, expected, count * outSize, what);
                EXPECT_TRUE(GuardIntact(out, count * outSize)) << what;
                EXPECT_TRUE(GuardIntact(expected, count * outSize)) << what;
            }
        }
    }
}

TEST(SimdSpriteVertices, FormThreeLayout)
{
    Matrix4x4f m;
    // The matrix sends x to y and y to -x, then moves by (5, 6, 7). The point (1, 2, 3) becomes (5
    // - 2, 6 + 1, 7 + 3) = (3, 7, 10).
    m.SetAxesAndPosition({5.0f, 6.0f, 7.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    std::vector<uint8_t> in(20);
    WriteFloats(in, 0, {1.0f, 2.0f, 3.0f, 0.25f, 0.75f});
    std::vector<uint8_t> out = GuardedOutput(52);
    Simd::TransformSpriteVerticesNormalTangent(in.data(), in.data() + 20, m, out.data(), 0x11223344u);
    EXPECT_EQ(ReadFloats(out, 0, 3), (std::vector<float>{3.0f, 7.0f, 10.0f}));
    // The normal is the matrix's z axis negated. It comes from the matrix, as the input vertex
    // holds just a position and two texture coordinates.
    EXPECT_EQ(ReadFloats(out, 12, 3), (std::vector<float>{0.0f, 0.0f, -1.0f}));
    uint32_t color = 0;
    std::memcpy(&color, out.data() + 24, 4);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(ReadFloats(out, 28, 2), (std::vector<float>{0.25f, 0.75f}));
    // The tangent is the matrix's x axis followed by -1. It starts at byte 36, after position,
    // normal, colour and texture coordinates, and ends the 52-byte vertex.
    EXPECT_EQ(ReadFloats(out, 36, 4), (std::vector<float>{0.0f, 1.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(GuardIntact(out, 52));
}

TEST(SimdSpriteVertices, EmptyAndPartialRanges)
{
    LogCapture log;
    std::vector<uint8_t> in(40);
    std::vector<uint8_t> out = GuardedOutput(0);
    Simd::TransformSpriteVertices(in.data(), in.data(), Matrix4x4f(), out.data(), 0);
    EXPECT_TRUE(log.Take().empty());
    // 30 bytes are one and a half vertices. The whole call is refused, including the first,
    // complete vertex.
    Simd::TransformSpriteVertices(in.data(), in.data() + 30, Matrix4x4f(), out.data(), 0);
    EXPECT_EQ(log.Take().size(), 1u);
    EXPECT_TRUE(GuardIntact(out, 0));
}

// ---- Skinning ----

namespace
{
// Owns the three streams of one skinning call. Vertices and influences are packed, with one
// influence record per vertex in the same order.
struct SkinningInput
{
    std::vector<Matrix4x4f> bones;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> influences;
};

SkinningInput RandomSkinningInput(std::mt19937& random, int form, int layout, size_t count, int boneCount)
{
    SkinningInput input;
    for (int b = 0; b < boneCount; ++b)
        input.bones.push_back(RandomVertexMatrix(random));
    input.vertices = RandomFloatBytes(random, count * size_t(Simd::SkinningVertexSize(layout)), 0);
    // Drops the four spare bytes that RandomFloatBytes adds. The vector's size gives the end of
    // the vertex range, which must fall on a whole vertex.
    input.vertices.resize(count * size_t(Simd::SkinningVertexSize(layout)));
    // Both bounds are included, hence boneCount - 1 as the highest valid index.
    std::uniform_int_distribution<int32_t> bone(0, boneCount - 1);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (size_t v = 0; v < count; ++v)
    {
        const size_t at = input.influences.size();
        input.influences.resize(at + size_t(Simd::SkinningInfluenceSize(form)));
        if (form == Simd::kSkinOneBone)
        {
            const int32_t index = bone(random);
            std::memcpy(input.influences.data() + at, &index, 4);
        }
        else
        {
            const int bones = form == Simd::kSkinTwoBones ? 2 : 4;
            for (int k = 0; k < bones; ++k)
            {
                // The weights are independent and generally do not add up to 1, which the kernels
                // have to accept without rescaling.
                const float w = weight(random);
                const int32_t index = bone(random);
                std::memcpy(input.influences.data() + at + 4 * k, &w, 4);
                // All weights of a record come before its indices. With four bones, weight k is at
                // byte 4 * k and index k at byte 16 + 4 * k.
                std::memcpy(input.influences.data() + at + 4 * (bones + k), &index, 4);
            }
        }
    }
    return input;
}

void Skin(Simd::SkinVerticesFunction function, const SkinningInput& input, std::vector<uint8_t>& out)
{
    // The caller must have sized the output, which needs as many bytes as the input vertices.
    function(input.bones.data(), int(input.bones.size()), input.vertices.data(),
             input.vertices.data() + input.vertices.size(), input.influences.data(), out.data());
}
} // namespace

TEST(SimdSkinVertices, EveryEntryMatchesReferenceOnRandomData)
{
    std::mt19937 random(4);
    for (int entry = 0; entry < Simd::kSkinningKernelCount; ++entry)
    {
        // The table is indexed by form * 3 + layout, so entry 4 is the two-bone form with layout
        // 1.
        const int form = entry / 3;
        const int layout = entry % 3;
        for (size_t count : {size_t(1), size_t(2), size_t(7), size_t(40)})
        {
            const SkinningInput input = RandomSkinningInput(random, form, layout, count, 6);
            // Skinning keeps the vertex layout, so output and input have the same size.
            const size_t outBytes = input.vertices.size();
            std::vector<uint8_t> out = GuardedOutput(outBytes);
            std::vector<uint8_t> expected = GuardedOutput(outBytes);
            Skin(Simd::kSkinVerticesKernels[entry], input, out);
            Skin(Simd::kSkinVerticesReference[entry], input, expected);
            const std::string what = "entry " + std::to_string(entry) + " count " + std::to_string(count);
            ExpectWordsMatch(out, expected, outBytes, what);
            EXPECT_TRUE(GuardIntact(out, outBytes)) << what;
            EXPECT_TRUE(GuardIntact(expected, outBytes)) << what;
        }
    }
}

TEST(SimdSkinVertices, HalfAndHalfOnOneBoneEqualsOneBone)
{
    std::mt19937 random(8);
    SkinningInput one = RandomSkinningInput(random, Simd::kSkinOneBone, Simd::kSkinLayoutPNT, 4, 3);
    // Copies bones and vertices, so the two inputs differ in their influence records alone.
    SkinningInput two = one;
    two.influences.clear();
    for (size_t v = 0; v < 4; ++v)
    {
        int32_t index = 0;
        std::memcpy(&index, one.influences.data() + 4 * v, 4);
        // 0.5 · M + 0.5 · M gives M back without rounding, which is why the results are compared
        // for equality.
        const Simd::BoneWeights2 w{{0.5f, 0.5f}, {index, index}};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&w);
        two.influences.insert(two.influences.end(), bytes, bytes + sizeof w);
    }
    // Four vertices of 40 bytes: position, normal and tangent. Comparing the whole vectors below
    // covers the guard bytes too.
    std::vector<uint8_t> outOne = GuardedOutput(160), outTwo = GuardedOutput(160);
    Skin(Simd::kSkinVerticesKernels[3 * Simd::kSkinOneBone + Simd::kSkinLayoutPNT], one, outOne);
    Skin(Simd::kSkinVerticesKernels[3 * Simd::kSkinTwoBones + Simd::kSkinLayoutPNT], two, outTwo);
    EXPECT_EQ(outOne, outTwo);
}

TEST(SimdSkinVertices, WeightsAreNotRenormalized)
{
    // Four bones on one translation matrix with weights summing to 0.8: B = 0.8 · M.
    Matrix4x4f translate;
    translate.SetTranslate({10.0f, 20.0f, 30.0f});
    SkinningInput input;
    input.bones = {translate};
    input.vertices.resize(24);
    WriteFloats(input.vertices, 0, {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f});
    const Simd::BoneWeights4 w{{0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 0, 0}};
    input.influences.resize(sizeof w);
    std::memcpy(input.influences.data(), &w, sizeof w);
    std::vector<uint8_t> out = GuardedOutput(24);
    Skin(Simd::kSkinVerticesKernels[3 * Simd::kSkinFourBones + Simd::kSkinLayoutPN], input, out);
    const std::vector<float> result = ReadFloats(out, 0, 6);
    // The full translation would give (11, 22, 33); times 0.8 that is (8.8, 17.6, 26.4). The
    // normal shrinks to 0.8 as well, so it is not brought back to unit length.
    const float expected[6] = {8.8f, 17.6f, 26.4f, 0.0f, 0.0f, 0.8f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(result[size_t(i)], expected[i], 1e-4f) << "float " << i;
    EXPECT_TRUE(GuardIntact(out, 24));
}

TEST(SimdSkinVertices, BadBoneIndexLogsAndWritesNothing)
{
    std::mt19937 random(9);
    // Four bones make 0 to 3 valid, so these are the nearest invalid indices on either side.
    for (int32_t badIndex : {4, -1})
    {
        // Three entries are enough to use each form once and each layout once.
        for (int entry : {0, 4, 8})
        {
            const int form = entry / 3;
            SkinningInput input = RandomSkinningInput(random, form, entry % 3, 5, 4);
            // The last vertex's last influence names a bone that does not exist.
            const size_t indexAt = input.influences.size() - 4;
            std::memcpy(input.influences.data() + indexAt, &badIndex, 4);
            LogCapture log;
            std::vector<uint8_t> out = GuardedOutput(0);
            Skin(Simd::kSkinVerticesKernels[entry], input, out);
            EXPECT_EQ(log.Take().size(), 1u) << "entry " << entry << " bone " << badIndex;
            // The bad index belongs to the fifth vertex, yet the four valid ones before it must
            // not be written either. The indices therefore have to be checked before the first
            // store.
            EXPECT_TRUE(GuardIntact(out, 0)) << "entry " << entry << " bone " << badIndex;
        }
    }
}

TEST(SimdSkinVertices, EmptyAndNullInput)
{
    LogCapture log;
    std::vector<uint8_t> vertices(24);
    std::vector<uint8_t> out = GuardedOutput(0);
    const Matrix4x4f bone;
    // An empty range reads nothing, not even the null influences.
    Simd::kSkinVerticesKernels[0](&bone, 1, vertices.data(), vertices.data(), nullptr, out.data());
    EXPECT_TRUE(log.Take().empty());
    // Three refused calls follow, with one log entry each: null influences for a non-empty range,
    // null bones, and a 20-byte range that ends partway through a vertex. The vertex buffer stands
    // in as influences where those are not what is being tested.
    Simd::kSkinVerticesKernels[0](&bone, 1, vertices.data(), vertices.data() + 12, nullptr, out.data());
    Simd::kSkinVerticesKernels[1](nullptr, 1, vertices.data(), vertices.data() + 24, vertices.data(), out.data());
    Simd::kSkinVerticesKernels[1](&bone, 1, vertices.data(), vertices.data() + 20, vertices.data(), out.data());
    EXPECT_EQ(log.Take().size(), 3u);
    EXPECT_TRUE(GuardIntact(out, 0));
}
