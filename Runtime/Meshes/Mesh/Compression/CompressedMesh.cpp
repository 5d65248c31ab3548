/*
 * Turns a mesh into quantized bit vectors and back. Compress packs each channel separately and
 * drops what can be rebuilt: z of normals and tangents becomes a sign, and the last bone weight is
 * implied by a total of 31. Decompress first runs FitsExceptIndexValues and checks the largest
 * index, and touches the mesh once both pass. LayoutOf derives the vertex count and channels from
 * the item counts, for the checks and the decoder alike, so the two agree on sizes. The skin
 * stream has no per-vertex count, so PackSkin, SkinFits and UnpackSkin must keep the same rule for
 * where a vertex ends.
 */
#include "Runtime/Meshes/Mesh/Compression/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <xmmintrin.h>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace CompressedMeshDetail
{
/// The most vertices a mesh may have.
constexpr uint32_t kMaxVertices = 65535;
/// The most indices a compressed mesh may describe (a bound on what a stored count may make us allocate).
constexpr uint32_t kMaxIndices = 1u << 26;

// What the item counts say about the mesh to build. It reads no packed items, so it can be
// computed before the vectors are known to be consistent.
struct Layout
{
    uint32_t vertexCount = 0;
    uint32_t channels = 0;
    // Components per texture-coordinate set, 1 to 4; 0 means the set is absent.
    int uvDimensions[4] = {0, 0, 0, 0};
    bool floatColors = false;
};

/// The channels and texture-coordinate sets the vectors describe.
Layout LayoutOf(const CompressedMesh& m)
{
    // The vertex count comes from the positions alone, three items each; the other vectors are
    // checked against it in FitsExceptIndexValues.
    Layout layout;
    layout.vertexCount = m.m_Vertices.m_NumItems / 3;
    const uint32_t n = layout.vertexCount;
    if (m.m_Vertices.m_NumItems != 0)
        layout.channels |= 1u << kShaderChannelVertex;
    if (m.m_Normals.m_NumItems != 0)
        layout.channels |= 1u << kShaderChannelNormal;
    if (m.m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
        {
            // Four bits per set: bit 2 says the set exists, the low two bits hold its dimension
            // less one. 0x65 means set 0 has 2 components (5 = 4 + 1) and set 1 has 3 (6 = 4 + 2).
            const uint32_t info = (m.m_UVInfo >> (4 * set)) & 0xF;
            if ((info & 4) != 0)
                layout.uvDimensions[set] = int(info & 3) + 1;
        }
    }
    else if (m.m_UV.m_NumItems != 0)
    {
        // Data from before the set descriptions: one or two 2-dimensional sets.
        layout.uvDimensions[0] = 2;
        // Compared in 64 bits, since 4 * n can exceed 32 bits for a count that has not been
        // checked yet.
        if (uint64_t(m.m_UV.m_NumItems) == 4ull * n)
            layout.uvDimensions[1] = 2;
    }
    for (int set = 0; set < 4; ++set)
        if (layout.uvDimensions[set] != 0)
            layout.channels |= 1u << (kShaderChannelTexCoord0 + set);
    if (m.m_Tangents.m_NumItems != 0)
        layout.channels |= 1u << kShaderChannelTangent;
    if (m.m_FloatColors.m_NumItems != 0)
    {
        layout.channels |= 1u << kShaderChannelColor;
        // Bytes can hold only 0..1, so a stored range reaching outside it selects float colours. A
        // start of 0 with a range of 2 decodes to floats, one with a range of 1 to bytes.
        layout.floatColors = m.m_FloatColors.m_Start < 0.0f || m.m_FloatColors.m_Start + m.m_FloatColors.m_Range > 1.0f;
    }
    return layout;
}

/// Walks the stored weights as the decoder does: false when they run past `n` vertices or past the bone
/// indices.
bool SkinFits(const CompressedMesh& m, uint32_t n)
{
    if (m.m_Weights.m_NumItems == 0)
        return true;
    // At most three weights and four indices are stored per vertex.
    if (uint64_t(m.m_Weights.m_NumItems) > 3ull * n || uint64_t(m.m_BoneIndices.m_NumItems) > 4ull * n)
        return false;
    // Follows the same steps as UnpackSkin without writing, so that UnpackSkin can index its
    // arrays unchecked. A change to the vertex-end rule in one must be made in the other.
    uint32_t vertex = 0, slot = 0, total = 0;
    uint64_t indices = 0;
    for (uint32_t i = 0; i < m.m_Weights.m_NumItems; ++i)
    {
        // A weight is left over although all n vertices are complete.
        if (vertex >= n)
            return false;
        total += m.m_Weights.ItemAt(i);
        ++indices;
        if (total >= 31 || slot == 2)
        {
            // Three weights summing to less than 31 imply a fourth, which has a bone index in the
            // stream but no weight.
            if (total < 31)
                ++indices;
            ++vertex;
            slot = 0;
            total = 0;
        }
        else
            ++slot;
    }
    return indices <= m.m_BoneIndices.m_NumItems;
}

// Writes weights in units of 1/31, at most three per vertex. A vertex ends when its weights reach
// 31 or after the third one, in which case the fourth is the remainder. Weights of 0.25 four times
// give 7, 7, 7 and four indices; the fourth decodes as 10/31.
void PackSkin(CompressedMesh& out, const std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights, indices;
    for (const BoneInfluence& influence : skin)
    {
        // The last influence with a nonzero weight; zeros before it are still stored, as the
        // decoder assigns slots by order. It stays 0 when all weights are zero.
        int last = 0;
        for (int l = 0; l < 4; ++l)
            if (influence.weight[l] != 0.0f)
                last = l;
        uint32_t total = 0;
        for (int l = 0; l < 3 && l <= last && total <= 30; ++l)
        {
            // Truncation keeps the sum of weights that add up to 1 from passing 31, and what is
            // cut off goes to the last influence.
            const uint32_t q = uint32_t(influence.weight[l] * 31.0f);
            weights.push_back(q);
            indices.push_back(uint32_t(influence.boneIndex[l]));
            total += q;
        }
        // Without a fourth influence the sum must reach exactly 31, or the decoder would take the
        // next vertex's weight as part of this one. Weights 0.5 and 0.5 quantize to 15 and 15, and
        // the second is raised to 16. A vertex with all weights zero ends up with 31 on its first
        // bone.
        if (last <= 2 && total <= 30 && !weights.empty())
            weights.back() += 31 - total;
        else if (last == 3 && total <= 30)
            indices.push_back(uint32_t(influence.boneIndex[3]));
    }
    out.m_Weights.PackInts(weights.data(), weights.size());
    out.m_BoneIndices.PackInts(indices.data(), indices.size());
}

// Reverses PackSkin. `skin` must already have one entry per vertex, and SkinFits must have passed,
// because neither the vertex nor the index position is checked here.
void UnpackSkin(const CompressedMesh& m, std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights(m.m_Weights.m_NumItems), indices(m.m_BoneIndices.m_NumItems);
    m.m_Weights.UnpackInts(weights.data());
    m.m_BoneIndices.UnpackInts(indices.data());
    size_t vertex = 0, next = 0;
    int slot = 0;
    uint32_t total = 0;
    for (uint32_t q : weights)
    {
        BoneInfluence& influence = skin[vertex];
        influence.weight[slot] = float(double(q) / 31.0);
        // Indices have their own cursor, as the stream can hold more of them than weights.
        influence.boneIndex[slot] = int32_t(indices[next++]);
        total += q;
        if (total >= 31)
        {
            for (int rest = slot + 1; rest < 4; ++rest)
            {
                influence.weight[rest] = 0.0f;
                influence.boneIndex[rest] = 0;
            }
        }
        else if (slot == 2)
        {
            // The implied fourth weight is whatever is missing from 31, so the four always sum to
            // one up to rounding.
            influence.weight[3] = float(double(31 - total) / 31.0);
            influence.boneIndex[3] = int32_t(indices[next++]);
        }
        else
        {
            ++slot;
            continue;
        }
        ++vertex;
        slot = 0;
        total = 0;
    }
}

/// Rebuilds z of unit vectors from (x, y) and its sign.
/// Outside the unit disc (or for NaN) z is 0 and (x, y) is scaled to length 1: only those pay for the length's
/// square root and the division.
inline Vector3f UnitFromXY(float x, float y, bool positive)
{
    // Quantizing can push a pair slightly outside the unit disc, which makes this negative. (0.6,
    // 0) gives 0.64 and z = 0.8; (1.2, 0) gives -0.44 and becomes (1, 0, 0). NaN fails the
    // comparison and takes the second case too.
    const float zz = 1.0f - x * x - y * y;
    if (__builtin_expect(zz >= 0.0f, 1))
    {
        const float z = std::sqrt(zz);
        return Vector3f{x, y, positive ? z : -z};
    }
    const float length = std::sqrt(x * x + y * y);
    return Vector3f{x / length, y / length, positive ? 0.0f : -0.0f};
}

/// UnitFromXY for four (x, y) pairs at once, with the same operations in each lane, so the same results: both
/// of its cases are computed and each lane takes its own (a mesh whose normals lie near the xy plane mixes the
/// two, which a branch per normal keeps guessing wrong). `signs` holds a nonzero item where z is positive.
inline void UnitsFromXY4(const float* xy, const uint32_t* signs, Vector3f* out, size_t stride)
{
    const __m128 a = _mm_loadu_ps(xy), b = _mm_loadu_ps(xy + 4);
    // Splits the interleaved pairs x0 y0 x1 y1 ... into one register of four x and one of four y.
    const __m128 x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 xx = _mm_mul_ps(x, x), yy = _mm_mul_ps(y, y);
    // Subtracted in the order the scalar version uses, because another order could round
    // differently.
    const __m128 zz = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), xx), yy);
    // All ones in lanes inside or on the disc, all zeros outside it and for NaN; it selects
    // between the two results below.
    const __m128 onSphere = _mm_cmpge_ps(zz, _mm_setzero_ps());
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(xx, yy));
    const __m128 outX = _mm_or_ps(_mm_and_ps(onSphere, x), _mm_andnot_ps(onSphere, _mm_div_ps(x, length)));
    const __m128 outY = _mm_or_ps(_mm_and_ps(onSphere, y), _mm_andnot_ps(onSphere, _mm_div_ps(y, length)));
    // sqrt of a negative lane is NaN, masked out to 0; the sign bit is set where z is negative.
    const __m128 z = _mm_and_ps(onSphere, _mm_sqrt_ps(zz));
    // The inner comparison marks the zero signs and the outer one inverts it, so that any nonzero
    // item gives a full mask.
    const __m128i positive =
        _mm_cmpeq_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs)), _mm_setzero_si128()),
                        _mm_setzero_si128());
    const __m128 outZ = _mm_xor_ps(z, _mm_andnot_ps(_mm_castsi128_ps(positive), _mm_set1_ps(-0.0f)));
    // Lanes to vectors in registers: row k holds (x, y, z, 0) of normal k, stored as two floats and one.
    __m128 rows[4] = {outX, outY, outZ, _mm_setzero_ps()};
    _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
    char* bytes = reinterpret_cast<char*>(out);
    for (int k = 0; k < 4; ++k)
    {
        // The stride is in bytes, since normals may be interleaved with other vertex data.
        float* v = reinterpret_cast<float*>(bytes + size_t(k) * stride);
        _mm_storel_pi(reinterpret_cast<__m64*>(v), rows[k]);
        // Exactly three floats are written per normal; a four-float store would overwrite whatever
        // follows it in the vertex.
        _mm_store_ss(v + 2, _mm_movehl_ps(rows[k], rows[k]));
    }
}
} // namespace CompressedMeshDetail

// The numbers follow the field order of the struct: level 1 has 20 bits for positions, 8 for
// normals, 16 for texture coordinates and 8 for colours. Compress does not test for the off
// values: PackFloats clamps -1 to 0 bits, and positions, for one, would then all decode to the
// smallest coordinate.
MeshCompressionBits GetMeshCompressionBits(int level)
{
    switch (level)
    {
    case 1: return MeshCompressionBits{20, 8, 16, 8};
    case 2: return MeshCompressionBits{16, 8, 10, 6};
    case 3: return MeshCompressionBits{10, 6, 8, 4};
    default: return MeshCompressionBits{};
    }
}

void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBits& bits)
{
    *this = CompressedMesh{};
    const uint32_t n = mesh.GetVertexCount();
    const VertexData& data = mesh.GetVertexDataObject();
    const StrideIterator<float> positions = data.GetChannelIterator<float>(kShaderChannelVertex);
    // x, y and z share one start and range, so the longest spread sets the step for all three. At
    // 16 bits, coordinates from 0 to 10 are stored in steps of 10/65535, about 0.00015. Without
    // float positions nothing is stored here, and the data then describes zero vertices.
    if (positions.pointer != nullptr && data.GetChannel(kShaderChannelVertex).format == kVertexFormatFloat32)
        m_Vertices.PackFloats(positions.pointer, 3, positions.stride, n, bits.positions, false);
    const std::vector<uint16_t>& indices = mesh.GetIndices();
    // The width follows from the largest index: 1000 needs 10 bits per index.
    m_Triangles.PackInts(indices.data(), indices.size());

    std::vector<float> uvs;
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (!data.HasChannel(channel))
            continue;
        const int dimension = data.GetChannel(channel).dimension;
        // Dimension 2 is stored as 1 | 4 = 5 in the four bits of its set. Bit 2 also keeps a
        // one-component set from reading as absent.
        m_UVInfo |= (uint32_t(dimension - 1) | 4u) << (4 * set);
        // Sets are laid one after another, not interleaved per vertex; Decompress walks them in
        // the same order.
        const size_t at = uvs.size();
        uvs.resize(at + size_t(n) * size_t(dimension));
        mesh.GetUVs(set, uvs.data() + at, dimension);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), 1, sizeof(float), uvs.size(), bits.uvs, true);

    const StrideIterator<Vector3f> normals =
        mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    if (normals.pointer != nullptr)
    {
        std::vector<float> xy(2 * size_t(n));
        std::vector<uint32_t> signs(n);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = normals[v].x;
            xy[2 * v + 1] = normals[v].y;
            // A z of exactly 0 is stored as not positive and decodes as negative zero or a small
            // negative value.
            signs[v] = normals[v].z > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 2 * sizeof(float), n, bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), signs.size());
    }
    const StrideIterator<Vector4f> tangents =
        mesh.GetChannelIterator<Vector4f>(kShaderChannelTangent, kVertexFormatFloat32, 4);
    if (tangents.pointer != nullptr)
    {
        std::vector<float> xy(2 * size_t(n));
        std::vector<uint32_t> signs(2 * size_t(n));
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = tangents[v].x;
            xy[2 * v + 1] = tangents[v].y;
            signs[2 * v] = tangents[v].z > 0.0f ? 1 : 0;
            // Just the sign of w survives, and Decompress writes 1 or -1; a w of 0 comes back as
            // -1. The signs of z and w alternate, two per vertex.
            signs[2 * v + 1] = tangents[v].w > 0.0f ? 1 : 0;
        }
        // Tangents have no bit size of their own and use that of the normals.
        m_Tangents.PackFloats(xy.data(), 2, 2 * sizeof(float), n, bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kShaderChannelColor))
    {
        std::vector<ColorRGBA> colors(n);
        mesh.GetColors(colors.data());
        // The four channels share one range, from which LayoutOf later decides between byte and
        // float colours.
        m_FloatColors.PackFloats(&colors[0].r, 4, sizeof(ColorRGBA), n, bits.colors, false);
    }
    const std::vector<BoneInfluence>& skin = mesh.GetSharedMeshData().m_Skin;
    if (!skin.empty())
        CompressedMeshDetail::PackSkin(*this, skin);
}

bool CompressedMesh::IsValid() const
{
    // Must come first: ItemAt below reads packed bytes, which is valid only once the byte sizes
    // match the counts.
    if (!FitsExceptIndexValues())
        return false;
    const uint32_t n = CompressedMeshDetail::LayoutOf(*this).vertexCount;
    for (uint32_t i = 0; i < m_Triangles.m_NumItems; ++i)
        if (m_Triangles.ItemAt(i) >= n)
            return false;
    return true;
}

// Checks run from cheap to dependent: byte sizes, then counts against the vertex count, and last
// the skin walk, which reads packed items and so relies on the earlier ones.
bool CompressedMesh::FitsExceptIndexValues() const
{
    const PackedFloatArray* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedIntArray* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles};
    for (const PackedFloatArray* vector : floats)
        if (!vector->IsConsistent())
            return false;
    for (const PackedIntArray* vector : ints)
        if (!vector->IsConsistent())
            return false;
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    const CompressedMeshDetail::Layout layout = CompressedMeshDetail::LayoutOf(*this);
    const uint64_t n = layout.vertexCount;
    // This limit also makes the later narrowing of n to 32 bits lossless and keeps the item
    // offsets in Decompress from overflowing.
    if (n > CompressedMeshDetail::kMaxVertices)
        return false;
    // Two items and one sign per vertex; tangents below need two signs, for z and w.
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * n)
        return false;
    uint64_t uvItems = 0;
    for (int dimension : layout.uvDimensions)
        uvItems += n * uint64_t(dimension);
    // Surplus items are accepted, as the decoder reads only what the sets need.
    if (uvItems > m_UV.m_NumItems)
        return false;
    // The byte check does not bound this count: items of 0 bits take no bytes, so any number of
    // them is consistent with empty data.
    if (m_Triangles.m_NumItems > CompressedMeshDetail::kMaxIndices)
        return false;
    return CompressedMeshDetail::SkinFits(*this, uint32_t(n));
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // The indices are unpacked once, then checked against the vertex count before the mesh changes.
    std::vector<uint16_t> unpacked;
    bool valid = FitsExceptIndexValues();
    const CompressedMeshDetail::Layout layout = CompressedMeshDetail::LayoutOf(*this);
    const uint32_t n = layout.vertexCount;
    if (valid)
    {
        // Unpacked a chunk at a time into 16-bit indices, the largest full value kept for the check.
        unpacked.resize(m_Triangles.m_NumItems);
        // The check uses the values before they are cut to 16 bits. A stored 70000 would become
        // index 4464 and could pass unnoticed.
        const uint32_t largest = unpacked.empty() ? 0 : m_Triangles.UnpackIntsLargest(unpacked.data());
        valid = unpacked.empty() || largest < n;
        if (!valid)
            unpacked.clear();
    }
    if (!valid)
    {
        ErrorStringObject(kCorruptError, mesh.GetInstanceID());
        return false;
    }
    // The first change to the mesh; every failure has returned by now. A mesh without indices gets
    // an empty buffer.
    mesh.GetIndexBufferForEdit().swap(unpacked);

    VertexChannelFormats formats;
    std::copy(kDefaultVertexChannelFormats, kDefaultVertexChannelFormats + kShaderChannelCount, formats);
    // The formats must carry the stored dimensions before ResizeVertices, since the unpacking
    // below writes that many floats per vertex.
    for (int set = 0; set < 4; ++set)
        if (layout.uvDimensions[set] != 0)
            formats[kShaderChannelTexCoord0 + set].dimension = uint8_t(layout.uvDimensions[set]);
    if (layout.floatColors)
        formats[kShaderChannelColor] = VertexChannelFormat{kVertexFormatFloat32, 4};
    mesh.ResizeVertices(n, layout.channels, layout.channels, formats);
    mesh.SetColorsToDeviceOrder(false);

    const VertexData& data = mesh.GetVertexDataObject();
    if (StrideIterator<float> positions = data.GetChannelIterator<float>(kShaderChannelVertex); positions.pointer)
        m_Vertices.UnpackFloats(positions.pointer, 3, positions.stride, 0, n);
    uint32_t start = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = layout.uvDimensions[set];
        if (dimension == 0)
            continue;
        StrideIterator<float> uv = data.GetChannelIterator<float>(kShaderChannelTexCoord0 + set);
        if (uv.pointer != nullptr)
            m_UV.UnpackFloats(uv.pointer, dimension, uv.stride, start, n);
        // Advances even when the set has no destination, because it counts items in m_UV. With 100
        // vertices and sets of 2 and 3 components, the second starts at item 200 and a third at
        // 500.
        start += n * uint32_t(dimension);
    }
    if (m_Normals.m_NumItems != 0 && n >= 1)
    {
        // A block of (x, y) pairs at a time, each turned into its unit vector while in cache.
        std::vector<uint32_t> signs(n);
        m_NormalSigns.UnpackInts(signs.data());
        StrideIterator<Vector3f> normals = data.GetChannelIterator<Vector3f>(kShaderChannelNormal);
        constexpr uint32_t kBlock = 512;
        float xy[2 * kBlock];
        for (uint32_t first = 0; first < n && normals.pointer != nullptr; first += kBlock)
        {
            const uint32_t count = std::min(kBlock, n - first);
            m_Normals.UnpackFloats(xy, 2, 2 * sizeof(float), 2 * first, count);
            // Whole groups of four take the vector path and the rest go one by one. For 1001
            // vertices the blocks are 512 and 489, and the second splits into 488 and 1.
            const uint32_t wide = count & ~3u;
            for (uint32_t k = 0; k < wide; k += 4)
                CompressedMeshDetail::UnitsFromXY4(xy + 2 * k, &signs[first + k], &normals[first + k], normals.stride);
            for (uint32_t k = wide; k < count; ++k)
                normals[first + k] = CompressedMeshDetail::UnitFromXY(xy[2 * k], xy[2 * k + 1], signs[first + k] != 0);
        }
    }
    if (m_Tangents.m_NumItems != 0 && n >= 1)
    {
        std::vector<float> xy(2 * size_t(n));
        std::vector<uint32_t> signs(2 * size_t(n));
        m_Tangents.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, n);
        m_TangentSigns.UnpackInts(signs.data());
        StrideIterator<Vector4f> tangents = data.GetChannelIterator<Vector4f>(kShaderChannelTangent);
        for (uint32_t v = 0; v < n && tangents.pointer != nullptr; ++v)
        {
            const Vector3f t = CompressedMeshDetail::UnitFromXY(xy[2 * v], xy[2 * v + 1], signs[2 * v] != 0);
            // z is rebuilt from x, y and the first sign; w is the second sign alone.
            tangents[v] = Vector4f{t.x, t.y, t.z, signs[2 * v + 1] != 0 ? 1.0f : -1.0f};
        }
    }
    if (m_FloatColors.m_NumItems != 0)
    {
        if (layout.floatColors)
        {
            StrideIterator<ColorRGBA> out = data.GetChannelIterator<ColorRGBA>(kShaderChannelColor);
            if (out.pointer != nullptr)
                m_FloatColors.UnpackFloats(&out.pointer->r, 4, out.stride, 0, n);
        }
        else
        {
            // A chunk of colours at a time, each channel clamped to 0..1 and rounded to a byte: a colour's
            // four channels in one register (the maximum with 0 first, which turns NaN into 0; then at most 1),
            // scaled, truncated and packed into its four bytes.
            StrideIterator<ColorRGBA32> out = data.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
            constexpr uint32_t kColorChunk = 256;
            float chunk[4 * kColorChunk];
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f),
                         half = _mm_set1_ps(0.5f);
            for (uint32_t first = 0; first < n && out.pointer != nullptr; first += kColorChunk)
            {
                const uint32_t count = std::min(kColorChunk, n - first);
                m_FloatColors.UnpackFloats(chunk, 4, sizeof(ColorRGBA), 4 * first, count);
                for (uint32_t k = 0; k < count; ++k)
                {
                    const __m128 unit = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(chunk + 4 * k), zero), one);
                    // Adding a half before truncating rounds to nearest: 0.5 becomes 127.5, then
                    // 128.
                    const __m128i channels = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(unit, scale), half));
                    // Both packs saturate, which changes nothing here as the values are already 0
                    // to 255; the pair narrows 32-bit lanes to 16 and then to 8 bits.
                    const __m128i halves = _mm_packs_epi32(channels, channels);
                    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
                    std::memcpy(&out[first + k], &bytes, 4);
                }
            }
            // Set for byte colours only; float colours keep the false given after the resize.
            mesh.SetColorsToDeviceOrder(true);
        }
    }
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<BoneInfluence>& skin = mesh.GetSkinForEdit();
        // UnpackSkin needs all n entries to exist. Vertices the stored weights do not reach keep
        // this default influence.
        skin.assign(n, BoneInfluence{});
        CompressedMeshDetail::UnpackSkin(*this, skin);
    }
    // Comes last, when the indices, channels and skin all have their new contents.
    mesh.SetChannelsDirty(layout.channels, true);
    return true;
}
