// Packed bit vectors and the compressed mesh: quantization of floats, integers and quaternions, the skin's
// weights in 31sts, the decoder's channel choices, round trips at every level, and corrupt vectors refused
// without touching the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh/Compression/CompressedMesh.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"

namespace CompressedMeshTestsDetail
{
// Reads one item straight from the bytes, lowest bit first, so that packing can be checked without
// the unpacking code. With 16 bits, item 1 starts at bit 16 and fills bytes 2 and 3. A bit size of
// 0 gives 0 without reading the data, which is then empty.
uint32_t StoredItem(const PackedFloatArray& packed, uint32_t index)
{
    uint64_t value = 0;
    for (uint32_t b = 0; b < packed.m_BitSize; ++b)
    {
        // Widened before the multiplication, since a bit position can exceed 32 bits although the
        // index does not.
        const uint64_t bit = uint64_t(index) * packed.m_BitSize + b;
        value |= uint64_t((packed.m_Data[size_t(bit / 8)] >> (bit % 8)) & 1) << b;
    }
    return uint32_t(value);
}

/// A mesh of `n` vertices with positions, normals, two uv sets, colours, tangents and a skin, and a strip
/// of indices.
void MakeFullMesh(Mesh& mesh, uint32_t n)
{
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> uv0(2 * n), uv1(3 * n);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float a = float(i) * 0.37f;
        positions[i] = Vector3f{std::cos(a) * 4.0f, float(i) * 0.1f, std::sin(a) * 2.0f};
        // Unit length, as 0.6² + 0.8² = 1. The sign of y alternates, and z takes both signs as the
        // angle turns, so the separately stored z sign matters.
        normals[i] = Vector3f{std::cos(a) * 0.6f, 0.8f * (i % 2 == 0 ? 1.0f : -1.0f), std::sin(a) * 0.6f};
        tangents[i] = Vector4f{0.0f, std::sin(a), std::cos(a), i % 3 == 0 ? -1.0f : 1.0f};
        // The casts wrap on larger meshes: red at i = 37 is 259 - 256 = 3.
        colors[i] = ColorRGBA32{uint8_t(i * 7), 200, uint8_t(255 - i), 255};
        uv0[2 * i] = float(i) / float(n);
        uv0[2 * i + 1] = 0.5f;
        // The second set has three components and reaches 2(n - 1), far outside the unit range of
        // the first, so tests must handle different dimensions and a wide shared range.
        uv1[3 * i] = 2.0f * float(i);
        uv1[3 * i + 1] = -1.0f;
        uv1[3 * i + 2] = 0.25f;
    }
    // A failed ASSERT returns from this function only, which is why the function has to return
    // void.
    ASSERT_TRUE(mesh.SetVertices(positions.data(), n));
    ASSERT_TRUE(mesh.SetNormals(normals.data(), n));
    ASSERT_TRUE(mesh.SetTangents(tangents.data(), n));
    ASSERT_TRUE(mesh.SetColors32(colors.data(), n));
    ASSERT_TRUE(mesh.SetUVs(0, uv0.data(), 2, n));
    ASSERT_TRUE(mesh.SetUVs(1, uv1.data(), 3, n));
    std::vector<uint16_t> strip(n);
    for (uint32_t i = 0; i < n; ++i)
        strip[i] = uint16_t(i);
    ASSERT_TRUE(mesh.SetIndices(strip.data(), n, 0, kPrimitiveTriangleStrip, Mesh::kIndices16Bit));
    std::vector<BoneInfluence>& skin = mesh.GetSkinForEdit();
    skin.assign(n, BoneInfluence{});
    // Even vertices have two influences and odd ones four; both sets of weights sum to 1, so a
    // packed skin has a varying number of entries per vertex.
    for (uint32_t i = 0; i < n; ++i)
        skin[i] = i % 2 == 0 ? BoneInfluence{{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}
                             : BoneInfluence{{0.25f, 0.25f, 0.25f, 0.25f}, {3, 4, 5, 6}};
}
} // namespace CompressedMeshTestsDetail

using namespace CompressedMeshTestsDetail;

TEST(PackedBitVector, FloatsQuantizeOverTheirRange)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedFloatArray packed;
    // Codes run from 0 to 65535 over the range 0 to 1. 0.5 lands on 32767.5 and rounds up to
    // 32768, which unpacks as 32768 / 65535 = 0.50000763, while both ends come back exactly. Three
    // items of 16 bits take 6 bytes.
    packed.PackFloats(values, 1, sizeof(float), 3, 16, false);
    EXPECT_EQ(packed.m_BitSize, 16);
    EXPECT_EQ(packed.m_Data.size(), 6u);
    EXPECT_EQ((std::vector<uint32_t>{StoredItem(packed, 0), StoredItem(packed, 1), StoredItem(packed, 2)}),
              (std::vector<uint32_t>{0, 32768, 65535}));
    float out[3];
    // A count of -1 reads everything from the start item on.
    packed.UnpackFloats(out, 1, sizeof(float), 0, -1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.50000763f);
    EXPECT_EQ(out[2], 1.0f);

    // The full width is an edge case of its own: the largest code, 2^32 - 1, has to be formed
    // without overflowing a 32-bit shift.
    packed.PackFloats(values, 1, sizeof(float), 3, 32, false);
    EXPECT_EQ(StoredItem(packed, 2), 4294967295u);

    const float same[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    // Four equal values have a range of 0, so no bits are stored and each item reads back as the
    // start value, 2.5.
    packed.PackFloats(same, 2, 2 * sizeof(float), 2, 12, false);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Data.empty());
    packed.UnpackFloats(out, 1, sizeof(float), 1, 3);
    EXPECT_EQ((std::vector<float>{out[0], out[1], out[2]}), (std::vector<float>{2.5f, 2.5f, 2.5f}));

    // With no items the minimum and maximum keep their initial infinities: the start is +infinity
    // and the range is -infinity minus +infinity. The requested bit size stays, unlike in the
    // constant case above, and the null source is not read.
    packed.PackFloats(nullptr, 3, 12, 0, 10, false);
    EXPECT_EQ(packed.m_NumItems, 0u);
    EXPECT_EQ(packed.m_Range, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(packed.m_Start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(packed.m_BitSize, 10);

    // A range far below one step keeps one bit rather than none.
    const float tiny[2] = {0.0f, 1e-6f};
    // The last argument lets the bit size shrink to suit the range, where the calls above fix it.
    packed.PackFloats(tiny, 1, sizeof(float), 2, 8, true);
    EXPECT_EQ(packed.m_BitSize, 1);
    EXPECT_TRUE(packed.IsConsistent());
}

TEST(PackedBitVector, IntegersTakeTheLargestBitLengthAndQuaternionsSelectTheirLargestComponent)
{
    PackedIntArray ints;
    const uint32_t values[3] = {0, 5, 3};
    // The largest value, 5, is 101 in binary and sets 3 bits for each item; 3 items take 9 bits,
    // rounded up to 2 bytes.
    ints.PackInts(values, 3);
    EXPECT_EQ(ints.m_BitSize, 3);
    EXPECT_EQ(ints.m_Data.size(), 2u);
    uint32_t out[3];
    ints.UnpackInts(out);
    EXPECT_EQ((std::vector<uint32_t>{out[0], out[1], out[2]}), (std::vector<uint32_t>{0, 5, 3}));
    const uint16_t zeros[4] = {0, 0, 0, 0};
    // A largest value of 0 needs no bits at all, so the data is empty and only the item count
    // remains.
    ints.PackInts(zeros, 4);
    EXPECT_EQ(ints.m_BitSize, 0);
    EXPECT_TRUE(ints.m_Data.empty());

    PackedQuaternionArray quaternions;
    const Quaternionf q[3] = {{0, 0, 0, 1}, {0, 0, 0, -1}, {0.5f, -0.5f, 0.5f, 0.5f}};
    // Each quaternion takes 32 bits. The lowest two bits name the largest component, which is left
    // out and rebuilt, and the next bit holds its sign: w is component 3, so +1 gives 3 and -1
    // gives 3 + 4 = 7.
    quaternions.PackQuaternions(q, 3);
    ASSERT_EQ(quaternions.m_Data.size(), 12u);
    EXPECT_EQ(quaternions.m_Data[0] & 7, 3);
    EXPECT_EQ(quaternions.m_Data[4] & 7, 7);
    EXPECT_EQ(quaternions.m_Data[8] & 7, 0); // ties go to the earlier component
    Quaternionf back[3];
    quaternions.UnpackQuaternions(back);
    EXPECT_NEAR(back[0].w, 1.0f, 1e-2f);
    // The sign survives: q and -q are the same rotation, but the stored one comes back.
    EXPECT_NEAR(back[1].w, -1.0f, 1e-2f);
    EXPECT_NEAR(back[2].y, -0.5f, 1e-2f);
    EXPECT_NEAR(back[2].x, 0.5f, 1e-2f);
}

namespace CompressedMeshTestsDetail
{
/// Item `index` read bit by bit, least significant first, as the stream is laid out.
uint64_t ItemBitByBit(const std::vector<uint8_t>& data, uint32_t bits, uint64_t index)
{
    // The reference for the fast paths: one bit at a time, with none of their word or byte
    // shortcuts.
    uint64_t value = 0;
    for (uint32_t b = 0; b < bits; ++b)
    {
        const uint64_t at = index * bits + b;
        value |= uint64_t((data[size_t(at / 8)] >> (at % 8)) & 1u) << b;
    }
    return value;
}
} // namespace CompressedMeshTestsDetail

// Bulk unpacking reads runs of items through whole words, aligned bytes and halves, and item by item near
// the end: every width, every run length around the buffer's size and the last items must read as the
// stream defines them, also from an odd first item.
TEST(PackedBitVector, BulkUnpackReadsEveryItemAsTheStreamLaysItOut)
{
    using CompressedMeshTestsDetail::ItemBitByBit;
    // A fixed seed and wrapping unsigned arithmetic give the same values on each run, so a failure
    // can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (const uint32_t bits : {1u, 3u, 6u, 7u, 8u, 10u, 14u, 16u, 17u, 31u, 32u})
        for (const size_t count : {size_t(1), size_t(7), size_t(511), size_t(1031)})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << count << " items");
            std::vector<uint32_t> values(count);
            // 32 bits is handled apart because shifting a 32-bit one by 32 is undefined.
            for (uint32_t& v : values)
                v = bits == 32 ? next() : next() & ((1u << bits) - 1);
            values[0] = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; // the largest sets the bit size
            PackedIntArray ints;
            ints.PackInts(values.data(), count);
            ASSERT_EQ(ints.m_BitSize, bits);
            std::vector<uint32_t> wide(count);
            std::vector<uint16_t> narrow(count);
            ints.UnpackInts(wide.data());
            // The 16-bit overload keeps the low half of wider items: the 17-bit value 0x1FFFF
            // reads as 0xFFFF.
            ints.UnpackInts(narrow.data());
            EXPECT_EQ(wide, values);
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(narrow[i], uint16_t(values[i])) << i;
            EXPECT_EQ(ints.ItemAt(uint32_t(count - 1)), values.back());

            // Floats: two-component elements from item 1 on, packed and strided, against the formula.
            std::vector<float> floats(count);
            // The generated values lie between -10 and 239.75. Setting the first two items to -10
            // and 240 fixes the range at 250 for all counts above one.
            for (size_t i = 0; i < count; ++i)
                floats[i] = float(values[i] % 1000u) * 0.25f - 10.0f;
            floats[0] = -10.0f;
            if (count > 1)
                floats[1] = 240.0f;
            PackedFloatArray packed;
            packed.PackFloats(floats.data(), 1, sizeof(float), count, int(bits), false);
            // Item 0 is skipped, so the two-component elements start in the middle of a byte at
            // most widths. The counts are all odd, so the pairs end exactly on the last item: 7
            // items give 3 elements over items 1 to 6.
            const size_t elements = (count - 1) / 2;
            // A single item leaves no pair to read, and a bit size of 0 would make the divisor
            // below 0.
            if (elements == 0 || packed.m_BitSize == 0)
                continue;
            // The shift is done in 64 bits so that a width of 32 works.
            const double scale = double(packed.m_Range) / double((uint64_t(1) << packed.m_BitSize) - 1);
            // The gap in each three-float stride is filled with -7 beforehand, so a write past the
            // two components shows up.
            std::vector<float> flat(2 * elements), strided(3 * elements, -7.0f);
            packed.UnpackFloats(flat.data(), 2, 2 * sizeof(float), 1, int64_t(elements));
            packed.UnpackFloats(strided.data(), 2, 3 * sizeof(float), 1, int64_t(elements));
            for (size_t i = 0; i < 2 * elements; ++i)
            {
                // The start argument counts single items, not elements, so output i belongs to
                // item 1 + i.
                const uint64_t q = ItemBitByBit(packed.m_Data, packed.m_BitSize, 1 + i);
                // Computed in double and narrowed once at the end; the comparison is exact, so a
                // change in the order of rounding in the unpacker would fail here.
                const float expected = float(scale * double(q) + double(packed.m_Start));
                ASSERT_EQ(flat[i], expected) << i;
                // Value i belongs to element i / 2, component i % 2: i = 5 is at index 2 * 3 + 1 =
                // 7.
                ASSERT_EQ(strided[(i / 2) * 3 + i % 2], expected) << i;
            }
            for (size_t e = 0; e < elements; ++e)
                ASSERT_EQ(strided[e * 3 + 2], -7.0f) << "the stride's gap is written at element " << e;
        }
}

TEST(CompressedMesh, SkinWeightsAreStoredInThirtyFirstsThatSumToOne)
{
    Mesh mesh;
    MakeFullMesh(mesh, 4);
    CompressedMesh compressed;
    compressed.Compress(mesh, GetMeshCompressionBits(2));
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems), bones(compressed.m_BoneIndices.m_NumItems);
    compressed.m_Weights.UnpackInts(weights.data());
    compressed.m_BoneIndices.UnpackInts(bones.data());
    // 0.5 * 31 = 15.5 is stored as 15, and 16 then brings the sum to 31, which ends that vertex.
    // 0.25 * 31 = 7.75 is stored as 7 three times, and the fourth weight is left out because it is
    // the remainder, 31 - 21 = 10. Four vertices thus take 2 + 3 + 2 + 3 = 10 weights.
    EXPECT_EQ(weights, (std::vector<uint32_t>{15, 16, 7, 7, 7, 15, 16, 7, 7, 7}));
    // Bone indices are not shortened like the weights: a four-bone vertex stores all four, so
    // there are 12 here against 10 weights.
    EXPECT_EQ(bones, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));

    Mesh decoded;
    ASSERT_TRUE(compressed.Decompress(decoded));
    const std::vector<BoneInfluence>& skin = decoded.GetSharedMeshData().m_Skin;
    ASSERT_EQ(skin.size(), 4u);
    EXPECT_EQ((std::vector<float>(skin[0].weight, skin[0].weight + 4)),
              (std::vector<float>{15.0f / 31.0f, 16.0f / 31.0f, 0, 0}));
    // The last weight is the remainder, so rounding makes it 10/31 where the source had 0.25, and
    // the sum stays exactly 31/31.
    EXPECT_EQ((std::vector<float>(skin[1].weight, skin[1].weight + 4)),
              (std::vector<float>{7.0f / 31.0f, 7.0f / 31.0f, 7.0f / 31.0f, 10.0f / 31.0f}));
    EXPECT_EQ((std::vector<int32_t>(skin[1].boneIndex, skin[1].boneIndex + 4)), (std::vector<int32_t>{3, 4, 5, 6}));
}

TEST(CompressedMesh, EveryLevelDecodesWithinItsBitSizes)
{
    Mesh mesh;
    MakeFullMesh(mesh, 40);
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        const MeshCompressionBits bits = GetMeshCompressionBits(level);
        CompressedMesh compressed;
        compressed.Compress(mesh, bits);
        // Four bits describe each uv set: the component count less one, plus 4 when the set is
        // present. Two components give 1 | 4 = 5 and three give 2 | 4 = 6, so the value is 0x65.
        EXPECT_EQ(compressed.m_UVInfo, (1u | 4u) | ((2u | 4u) << 4));
        Mesh decoded;
        ASSERT_TRUE(compressed.Decompress(decoded));
        ASSERT_EQ(decoded.GetVertexCount(), 40u);
        EXPECT_EQ(decoded.GetIndices(), mesh.GetIndices());
        EXPECT_EQ(decoded.GetAvailableChannels(), mesh.GetAvailableChannels());
        const auto a = mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
        const auto b = decoded.GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
        const auto na = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
        const auto nb = decoded.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
        // All three components share one range, and x has the widest span, -4 to 4. One step of
        // that range is therefore a bound for each axis.
        const float positionStep = 8.0f / float((1u << bits.positions) - 1);
        const float normalStep = 2.0f / float((1u << bits.normals) - 1);
        for (uint32_t v = 0; v < 40; ++v)
        {
            EXPECT_NEAR(a[v].x, b[v].x, positionStep);
            EXPECT_NEAR(a[v].y, b[v].y, positionStep);
            EXPECT_NEAR(a[v].z, b[v].z, positionStep);
            // Only x and y are packed, and z is rebuilt from them with a square root, which
            // magnifies their error, hence the wider tolerance.
            EXPECT_NEAR(na[v].x, nb[v].x, 4 * normalStep);
            EXPECT_NEAR(na[v].z, nb[v].z, 4 * normalStep);
            EXPECT_EQ(na[v].y > 0, nb[v].y > 0);
        }
        std::vector<float> uv(3 * 40), back(3 * 40);
        mesh.GetUVs(1, uv.data(), 3);
        decoded.GetUVs(1, back.data(), 3);
        // This set runs from -1 to 78, so a step is large in absolute terms and the tolerance is
        // in whole-range proportion.
        for (size_t i = 0; i < uv.size(); ++i)
            EXPECT_NEAR(uv[i], back[i], 0.5f);
        std::vector<ColorRGBA32> colors(40), colorsBack(40);
        mesh.GetColors32(colors.data());
        decoded.GetColors32(colorsBack.data());
        // One step of the reduced colour range, plus 1 for rounding back to 8 bits.
        const int colorStep = int(256 >> bits.colors) + 1;
        for (uint32_t v = 0; v < 40; ++v)
            EXPECT_NEAR(colors[v].r, colorsBack[v].r, colorStep);
    }
}

// The decoder works through normals and colours a block at a time: over many blocks, each vertex still gets
// its own packed (x, y) with z rebuilt to unit length, and its own colour rounded from its packed channels.
TEST(CompressedMesh, BlockDecodedNormalsAndColoursMatchTheWholeArrays)
{
    constexpr uint32_t n = 1300; // past several blocks, the last one partial
    Mesh mesh;
    MakeFullMesh(mesh, n);
    // Every third normal in the xy plane, so that quantized pairs fall on both sides of the unit circle.
    std::vector<Vector3f> inPlane(n);
    // The iterator reads the mesh's own normals, so the new ones are gathered in a separate array
    // and set only after the loop.
    const auto made = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    for (uint32_t v = 0; v < n; ++v)
        inPlane[v] = v % 3 == 0 ? Vector3f{std::cos(float(v)), std::sin(float(v)), 0.0f} : made[v];
    ASSERT_TRUE(mesh.SetNormals(inPlane.data(), n));
    CompressedMesh compressed;
    compressed.Compress(mesh, GetMeshCompressionBits(2));
    Mesh decoded;
    ASSERT_TRUE(compressed.Decompress(decoded));
    std::vector<float> xy(2 * n), channels(4 * n);
    // The same packed values the decoder starts from, unpacked in one call over the whole array;
    // the expected normals and colours are built from these, not from the source mesh, so
    // quantization error plays no part in the comparison.
    compressed.m_Normals.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, n);
    compressed.m_FloatColors.UnpackFloats(channels.data(), 4, 4 * sizeof(float), 0, n);
    const auto normals = decoded.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    std::vector<ColorRGBA32> colors(n);
    decoded.GetColors32(colors.data());
    std::vector<uint32_t> signs(n);
    compressed.m_NormalSigns.UnpackInts(signs.data());
    // Both cases of the rebuild must meet: z from the unit sphere, and (x, y) scaled to unit length when the
    // quantized pair lies outside it; each normal bit for bit as the one-normal formula gives it.
    uint32_t offSphere = 0;
    for (uint32_t v = 0; v < n; ++v)
    {
        const Vector3f normal = normals[v];
        const float x = xy[2 * v], y = xy[2 * v + 1];
        // Negative when rounding pushed the pair outside the unit circle: x = 0.8, y = 0.61 gives
        // 1 - 0.64 - 0.3721 = -0.0121, which has no real square root, so the pair is divided by
        // its length, about 1.006.
        const float zz = 1.0f - x * x - y * y;
        Vector3f rebuilt;
        if (zz >= 0.0f)
            rebuilt = Vector3f{x, y, signs[v] != 0 ? std::sqrt(zz) : -std::sqrt(zz)};
        else
        {
            ++offSphere;
            const float length = std::sqrt(x * x + y * y);
            // The stored sign is kept even on a zero z, as +0 or -0.
            rebuilt = Vector3f{x / length, y / length, signs[v] != 0 ? 0.0f : -0.0f};
        }
        // A byte comparison, because == treats +0 and -0 as equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&normal, &rebuilt, sizeof(normal)), 0)
            << v << ": " << normal.x << " " << normal.y << " " << normal.z;
        ASSERT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0f, 1e-5f) << v;
        const uint8_t expected[4] = {ColorRGBA32::FromFloatChannel(channels[4 * v]),
                                     ColorRGBA32::FromFloatChannel(channels[4 * v + 1]),
                                     ColorRGBA32::FromFloatChannel(channels[4 * v + 2]),
                                     ColorRGBA32::FromFloatChannel(channels[4 * v + 3])};
        ASSERT_EQ(colors[v].r, expected[0]) << v;
        ASSERT_EQ(colors[v].g, expected[1]) << v;
        ASSERT_EQ(colors[v].b, expected[2]) << v;
        ASSERT_EQ(colors[v].a, expected[3]) << v;
    }
    // Guards the test data itself: if all normals fell on one side, one branch of the rebuild
    // would go unchecked.
    EXPECT_GT(offSphere, 0u);
    EXPECT_LT(offSphere, n);
}

TEST(CompressedMesh, OlderUvDataAndColoursOutsideTheUnitRangePickTheChannels)
{
    struct Case
    {
        uint32_t uvItems;
        uint32_t expectedSets;
    };
    // The uv info is left unset here, so the sets have to be told from the item count: for 4
    // vertices, 8 items are one two-component set and 16 are two.
    for (const Case& c : {Case{8, 1}, Case{16, 2}})
    {
        CompressedMesh compressed;
        std::vector<float> positions(12, 0.0f), uvs(c.uvItems, 0.25f);
        // One coordinate differs, so the positions have a range and are stored with real bits.
        positions[3] = 1.0f;
        compressed.m_Vertices.PackFloats(positions.data(), 3, 12, 4, 16, false);
        compressed.m_UV.PackFloats(uvs.data(), 1, 4, uvs.size(), 8, true);
        Mesh mesh;
        ASSERT_TRUE(compressed.Decompress(mesh));
        EXPECT_TRUE(mesh.GetVertexDataObject().HasChannel(kShaderChannelTexCoord0));
        EXPECT_EQ(mesh.GetVertexDataObject().HasChannel(kShaderChannelTexCoord1), c.expectedSets == 2);
    }
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    const float inRange[8] = {0, 0.5f, 1, 1, 0.2f, 0.4f, 0.6f, 0.8f};
    compressed.m_FloatColors.PackFloats(inRange, 4, 16, 2, 8, false);
    Mesh narrow;
    ASSERT_TRUE(compressed.Decompress(narrow));
    // All channels lie within 0 to 1, so 8-bit normalized colours can hold them.
    EXPECT_EQ(narrow.GetVertexDataObject().GetChannel(kShaderChannelColor).format, kVertexFormatUNorm8);
    // A single channel at 1.2 is enough to switch the whole colour channel to floats, since an
    // 8-bit normalized format would clamp it to 1.
    const float bright[8] = {0, 0.5f, 1.2f, 1, 0.2f, 0.4f, 0.6f, 0.8f};
    compressed.m_FloatColors.PackFloats(bright, 4, 16, 2, 8, false);
    Mesh wide;
    ASSERT_TRUE(compressed.Decompress(wide));
    EXPECT_EQ(wide.GetVertexDataObject().GetChannel(kShaderChannelColor).format, kVertexFormatFloat32);
}

// Every vector is checked against the vertex count before anything changes: a bad one leaves the mesh as it
// was, with one logged error.
TEST(CompressedMesh, CorruptVectorsAreRefusedWithoutChangingTheMesh)
{
    Mesh source;
    MakeFullMesh(source, 6);
    CompressedMesh good;
    good.Compress(source, GetMeshCompressionBits(1));
    using Corruption = std::function<void(CompressedMesh&)>;
    // Each entry breaks one thing in a mesh of 6 vertices that is otherwise valid. The first
    // leaves 17 of 18 position items, which no longer form whole vertices.
    const std::vector<std::pair<const char*, Corruption>> cases = {
        {"vertex items not divisible by 3", [](CompressedMesh& m) { m.m_Vertices.m_NumItems -= 1; }},
        {"data shorter than the items", [](CompressedMesh& m) { m.m_Vertices.m_Data.pop_back(); }},
        {"bit size 255", [](CompressedMesh& m) { m.m_Normals.m_BitSize = 255; }},
        {"normal signs short", [](CompressedMesh& m) { m.m_NormalSigns.PackInts(std::vector<uint32_t>(5, 1).data(), 5); }},
        {"tangent count", [](CompressedMesh& m) { m.m_Tangents.m_NumItems = 10; m.m_Tangents.m_BitSize = 0;
                                                  // A bit size of 0 with no data is consistent in
                                                  // itself, so only the item count can give this case
                                                  // away: 10 is not a multiple of 6. The next two
                                                  // cases work the same way.
                                                  m.m_Tangents.m_Data.clear(); }},
        {"colours short", [](CompressedMesh& m) { m.m_FloatColors.m_NumItems = 20; m.m_FloatColors.m_BitSize = 0;
                                                  // Colours need 4 channels for each of 6 vertices, 24
                                                  // items, against the 20 claimed.
                                                  m.m_FloatColors.m_Data.clear(); }},
        {"texture coordinates short", [](CompressedMesh& m) { m.m_UV.m_NumItems = 20; m.m_UV.m_BitSize = 0;
                                                              // The uv info still describes sets of 2 and 3
                                                              // components, which need 6 * 5 = 30 items.
                                                              m.m_UV.m_Data.clear(); }},
        {"weights past the vertices", [](CompressedMesh& m) {
             // A weight of 31 is already the full sum and completes a vertex, so 30 of them
             // describe 30 vertices instead of 6.
             std::vector<uint32_t> w(30, 31);
             m.m_Weights.PackInts(w.data(), w.size()); }},
        {"bone indices short", [](CompressedMesh& m) { m.m_BoneIndices.PackInts(std::vector<uint32_t>(3, 1).data(), 3); }},
        {"index past the vertices", [](CompressedMesh& m) {
             // Valid indices run from 0 to 5, so 6 is the first one out of range.
             std::vector<uint16_t> t = {0, 1, 6};
             m.m_Triangles.PackInts(t.data(), t.size()); }},
        {"huge count of nothing", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 0x7FFFFFFE; m.m_Vertices.m_BitSize = 0;
                                                          // 0x7FFFFFFE is divisible by 3 and zero-bit items
                                                          // need no data, so this passes both simpler checks
                                                          // while claiming over 700 million vertices; it has
                                                          // to be refused before memory is reserved for them.
                                                          m.m_Vertices.m_Data.clear(); }},
    };
    for (const auto& [what, corrupt] : cases)
    {
        SCOPED_TRACE(what);
        // A fresh copy each time, so that one corruption does not carry over into the next case.
        CompressedMesh bad = good;
        corrupt(bad);
        Mesh target;
        const Vector3f kept[2] = {{1, 2, 3}, {4, 5, 6}};
        ASSERT_TRUE(target.SetVertices(kept, 2));
        // Capture starts after the target is filled, so the single expected error can only come
        // from decoding.
        MeshesTests::LogCapture log;
        EXPECT_FALSE(bad.Decompress(target));
        ASSERT_EQ(log.Logged().size(), 1u);
        EXPECT_EQ(log.Logged()[0].first, "Corrupt compressed mesh");
        EXPECT_EQ(log.Logged()[0].second, target.GetInstanceID());
        EXPECT_EQ(target.GetVertexCount(), 2u);
        // Mask 1 is the position channel alone: nothing from the refused data was added.
        EXPECT_EQ(target.GetAvailableChannels(), 1u);
        EXPECT_TRUE(target.GetIndices().empty());
    }
    Mesh target;
    // The unaltered source decodes, so the refusals above come from the corruptions and not from
    // the source mesh.
    EXPECT_TRUE(good.Decompress(target));
}
