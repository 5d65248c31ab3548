// The index side of a mesh: setting a sub-mesh's indices, reading them back as stored or as triangles,
// changing the number of sub-meshes and keeping each sub-mesh's vertex range and bounds.
#include <algorithm>
#include <limits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace MeshSubMeshDetail
{
/// The stored index range of a sub-mesh, cut to the buffer.
void ClampedRange(const SubMesh& sub, size_t bufferSize, size_t& first, size_t& end)
{
    // The result keeps first <= end <= bufferSize whatever the sub-mesh holds. For a buffer of 24,
    // a range starting at 10 with 20 indices becomes 10 to 24, and one starting at 30 becomes the
    // empty range 24 to 24.
    first = std::min<size_t>(sub.firstIndex, bufferSize);
    end = std::min<size_t>(first + sub.indexCount, bufferSize);
}

// Widens either index size to 32 bits, so that SetIndices can check and copy both through the same
// code.
uint32_t IndexAt(const void* indices, uint32_t i, bool is16Bit)
{
    return is16Bit ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
}
} // namespace MeshSubMeshDetail

const uint16_t* Mesh::GetSubMeshIndices(uint32_t subMesh) const
{
    const std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    // A sub-mesh that starts at the end of the buffer, as a newly appended one does, also gives
    // null. The pointer returned otherwise leads into the shared buffer and does not outlive a
    // resize of it.
    if (buffer.empty() || subMesh >= GetSubMeshCount() || m_SharedData->m_SubMeshes[subMesh].firstIndex >= buffer.size())
        return nullptr;
    return buffer.data() + m_SharedData->m_SubMeshes[subMesh].firstIndex;
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, uint32_t topology, uint32_t options)
{
    // The option describes only the caller's array; the mesh stores 16-bit indices in either case.
    const bool is16Bit = (options & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    // The checks all run before the data is unshared or changed, so a rejected call leaves the
    // mesh as it was.
    const uint32_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; i < count; ++i)
        if (MeshSubMeshDetail::IndexAt(indices, i, is16Bit) >= vertexCount)
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds "
                                           "vertices. IndexCount: %d, VertexCount: %d",
                                           int(count), int(vertexCount)),
                              GetInstanceID());
            return false;
        }

    UnshareMeshData();
    std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    std::vector<SubMesh>& subs = m_SharedData->m_SubMeshes;
    SubMesh& sub = subs[subMesh];
    size_t first = 0, end = 0;
    // The old size is taken from the clamped range rather than from indexCount, so the insert and
    // erase below stay inside the buffer.
    MeshSubMeshDetail::ClampedRange(sub, buffer.size(), first, end);
    const size_t oldCount = end - first;
    // Resizes the sub-mesh's slot in place. With a slot at 6 to 12, setting 9 indices inserts 3
    // zeros at 12, and setting 3 erases 9 to 12. The placeholders are overwritten once the ranges
    // are updated.
    if (count > oldCount)
        buffer.insert(buffer.begin() + std::ptrdiff_t(end), count - oldCount, uint16_t(0));
    else
        buffer.erase(buffer.begin() + std::ptrdiff_t(first + count), buffer.begin() + std::ptrdiff_t(end));
    sub.firstIndex = uint32_t(first);
    sub.indexCount = count;
    sub.topology = topology;
    // Sub-meshes lie back to back in the buffer, so each later one starts where the one before it
    // ends. In the example above, the next sub-mesh moves from 12 to 15 or to 9. Their index
    // values and vertex ranges do not change.
    for (size_t j = subMesh + 1; j < subs.size(); ++j)
        subs[j].firstIndex = subs[j - 1].firstIndex + subs[j - 1].indexCount;
    for (uint32_t i = 0; i < count; ++i)
        buffer[first + i] = uint16_t(MeshSubMeshDetail::IndexAt(indices, i, is16Bit));

    // The range and the bounds are both computed from the buffer, so they have to follow the copy
    // of the new indices.
    UpdateSubMeshVertexRange(subMesh);
    RecalculateSubMeshBounds(subMesh);
    NotifyBoundsChanged();
    if ((options & kIndicesMarkCollisionDirty) != 0)
        m_CollisionData.SetDirty();
    SetChannelsDirty(0, true);
    return true;
}

// Stores the span from the lowest to the highest vertex used, including unused vertices in
// between. Indices 4, 9 and 6 give a first vertex of 4 and a count of 6.
void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    if (subMesh >= GetSubMeshCount())
        return;
    SubMesh& sub = m_SharedData->m_SubMeshes[subMesh];
    const std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    size_t first = 0, end = 0;
    MeshSubMeshDetail::ClampedRange(sub, buffer.size(), first, end);
    // An empty range has no minimum to dereference, so it is stored as zero vertices.
    if (first == end)
    {
        sub.firstVertex = sub.vertexCount = 0;
        return;
    }
    const auto [lo, hi] = std::minmax_element(buffer.begin() + std::ptrdiff_t(first), buffer.begin() + std::ptrdiff_t(end));
    sub.firstVertex = *lo;
    sub.vertexCount = uint32_t(*hi) - uint32_t(*lo) + 1;
}

// Computes the box from the positions the sub-mesh's indices refer to, not from its stored vertex
// range, so vertices that lie in the range but are unused do not enlarge it.
void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    if (subMesh >= GetSubMeshCount())
        return;
    SubMesh& sub = m_SharedData->m_SubMeshes[subMesh];
    const std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    size_t first = 0, end = 0;
    MeshSubMeshDetail::ClampedRange(sub, buffer.size(), first, end);
    const StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
    const uint32_t vertexCount = GetVertexCount();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first position set both corners.
    Vector3f lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
    bool any = false;
    for (size_t i = first; positions.pointer != nullptr && i < end; ++i)
    {
        // Indices past the vertices are passed over instead of being read.
        if (buffer[i] >= vertexCount)
            continue;
        const Vector3f p = positions[buffer[i]];
        lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        any = true;
    }
    // The box is stored as centre and half size: x from -1 to 3 gives centre 1 and extent 2.
    // Without a single position the corners are still infinite and their sum is not a number, so a
    // default box is used.
    sub.localAABB = any ? AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f} : AABB{};
}

// Appends to out without clearing it, which lets the overload for the whole mesh gather its
// sub-meshes one after another.
void Mesh::GetTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const
{
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SharedData->m_SubMeshes[subMesh];
    if (sub.topology >= kPrimitiveLines)
    {
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        return;
    }
    const std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    size_t first = 0, end = 0;
    MeshSubMeshDetail::ClampedRange(sub, buffer.size(), first, end);
    const uint16_t* s = buffer.data() + first;
    const size_t n = end - first;
    if (sub.topology == kPrimitiveTriangles)
        out.insert(out.end(), s, s + n);
    else if (sub.topology == kPrimitiveQuads)
        for (size_t q = 0; q + 4 <= n; q += 4)
            out.insert(out.end(), {s[q], s[q + 1], s[q + 2], s[q], s[q + 2], s[q + 3]});
    else
        for (size_t i = 0; i + 2 < n; ++i)
        {
            uint32_t a = s[i], b = s[i + 1];
            const uint32_t c = s[i + 2];
            // Triangles that repeat an index have no area; strips use them to join separate
            // pieces.
            if (a == b || b == c || a == c)
                continue;
            // Every second strip triangle runs the other way round, so two corners are swapped to
            // keep the facing: 0, 1, 2, 3 gives 0, 1, 2 and 2, 1, 3. The parity comes from the
            // position in the strip, so skipped triangles do not upset it.
            if ((i & 1) != 0)
                std::swap(a, b);
            out.insert(out.end(), {a, b, c});
        }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    // A sub-mesh of lines or points logs an error and adds nothing, and the loop goes on with the
    // next one.
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        GetTriangles(out, s);
}

void Mesh::GetIndices(std::vector<uint32_t>& out, uint32_t subMesh) const
{
    // Cleared before the check, so a bad sub-mesh index leaves the caller with an empty list.
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    size_t first = 0, end = 0;
    MeshSubMeshDetail::ClampedRange(m_SharedData->m_SubMeshes[subMesh], buffer.size(), first, end);
    out.assign(buffer.begin() + std::ptrdiff_t(first), buffer.begin() + std::ptrdiff_t(end));
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    std::vector<uint16_t>& buffer = m_SharedData->m_IndexBuffer;
    std::vector<SubMesh>& subs = m_SharedData->m_SubMeshes;
    if (count == 0)
    {
        buffer.clear();
        subs.clear();
    }
    else if (count < subs.size())
    {
        // The buffer is cut first, because the start of the first removed sub-mesh is gone once
        // the list shrinks.
        buffer.resize(std::min<size_t>(subs[count].firstIndex, buffer.size()));
        subs.resize(count);
    }
    else if (count > subs.size())
    {
        SubMesh appended;
        // New sub-meshes start at the end of the buffer, so that the first SetIndices on one
        // inserts after the existing data. Going from 2 to 4 with 12 indices puts both at 12;
        // setting 6 indices on the first then moves the second to 18.
        appended.firstIndex = uint32_t(buffer.size());
        subs.resize(count, appended);
        if (recalculateBounds)
            RecalculateBounds();
    }
}
