/*
 * Keeps flat arrays of renderers, systems, atlases, terrain grids and scene ranges that refer to
 * one another by index, and keeps those indices right while scenes are merged in or cut out.
 * Appending shifts the new entries by the old array sizes; removing closes the gaps and shifts the
 * later entries down. Whenever renderers move, the sorted table that finds them by instance ID is
 * rebuilt. ValidateAfterRead checks the indices as a whole, because removal and some lookups use
 * them without a test of their own.
 */
#include "Runtime/GI/Mapping/GISceneMapping.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Logging/Log.h"

namespace gimapping
{
/// Removes [first, last) from the array, later entries moving down.
template <class T> void EraseRange(dynamic_array<T>& array, size_t first, size_t last)
{
    // An empty or reversed range, or one that ends past the array, changes nothing.
    if (first >= last || last > array.size())
        return;
    // The tail moves as raw bytes, so T must be trivially copyable, and memmove is needed because
    // source and target may overlap. Erasing [1, 3) from five elements moves two down to index 1
    // and leaves three.
    const size_t tail = array.size() - last;
    if (tail != 0)
        std::memmove(array.data() + first, array.data() + last, tail * sizeof(T));
    array.resize_uninitialized(array.size() - (last - first));
}

template <class T> void Append(dynamic_array<T>& to, const dynamic_array<T>& from)
{
    if (from.empty())
        return;
    // The old size is where the new elements start, so it is read before the resize.
    const size_t start = to.size();
    to.resize_uninitialized(start + from.size());
    std::memcpy(to.data() + start, from.data(), from.size() * sizeof(T));
}

// Widening to 64 bits lets signed and unsigned 32-bit indices share one test; a negative one such
// as -1 fails the first half.
bool InRange(int64_t value, size_t count)
{
    return value >= 0 && uint64_t(value) < count;
}
} // namespace gimapping

// The binary search needs m_RendererLookup sorted by instance ID and in step with m_Renderers, so
// RebuildRendererLookup must run after each change to that array. The pointer leads into
// m_Renderers and is good only until the array changes.
const GIRendererInformation* GISceneMapping::GetRendererInformation(int32_t rendererInstanceID) const
{
    const LookupEntry* end = m_RendererLookup.end();
    const LookupEntry* found = std::lower_bound(
        m_RendererLookup.begin(), end, rendererInstanceID,
        [](const LookupEntry& entry, int32_t id) { return entry.instanceID < id; });
    if (found == end || found->instanceID != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(found->index)];
}

Hash128 GISceneMapping::GetInputSystemHash(int32_t rendererInstanceID) const
{
    const GIRendererInformation* information = GetRendererInformation(rendererInstanceID);
    // An unknown renderer and one whose system index is out of range both give the zero hash.
    if (information == nullptr || !gimapping::InRange(information->systemId, m_Systems.size()))
        return Hash128{};
    return m_Systems[size_t(information->systemId)].inputSystemHash;
}

void GISceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    // The uninitialised resize is fine because the loop writes each element. Position i belongs to
    // system i.
    hashes.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

const GIRendererInformation* GISceneMapping::GetFirstRendererOfSystem(int32_t systemIndex) const
{
    if (!gimapping::InRange(systemIndex, m_Systems.size()))
        return nullptr;
    const uint32_t first = m_Systems[size_t(systemIndex)].rendererIndex;
    // A system without renderers may start right at the end of the array, which IsConsistent
    // allows; it gets null here.
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

uint32_t GISceneMapping::GetSystemRendererCount(int32_t systemIndex) const
{
    return gimapping::InRange(systemIndex, m_Systems.size()) ? m_Systems[size_t(systemIndex)].rendererSize : 0;
}

int32_t GISceneMapping::GetSystemIndexByInputHash(const Hash128& hash) const
{
    // If several systems share a hash, the one with the lowest index wins.
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int32_t(i);
    return -1;
}

const GISystemInformation* GISceneMapping::GetSystemByInputHash(const Hash128& hash) const
{
    const int32_t index = GetSystemIndexByInputHash(hash);
    return index < 0 ? nullptr : &m_Systems[size_t(index)];
}

const GISystemAtlasInformation* GISceneMapping::GetSystemAtlas(const GISystemInformation* system) const
{
    // Null is accepted so that GetSystemAtlasByInputHash can pass on a failed search as it is.
    if (system == nullptr || !gimapping::InRange(system->atlasIndex, m_SystemAtlases.size()))
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const GISystemAtlasInformation* GISceneMapping::GetSystemAtlasByInputHash(const Hash128& hash) const
{
    return GetSystemAtlas(GetSystemByInputHash(hash));
}

bool GISceneMapping::GetTerrainChunks(int32_t rendererInstanceID, int32_t& firstSystem, int32_t& nx,
                                      int32_t& ny) const
{
    for (const GITerrainChunksInformation& grid : m_TerrainChunks)
    {
        // A terrain is recognised by the first renderer of its grid's first system. The outputs
        // stay untouched when no grid matches.
        const GIRendererInformation* first = GetFirstRendererOfSystem(grid.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == rendererInstanceID)
        {
            firstSystem = grid.firstSystemId;
            nx = grid.numChunksInX;
            ny = grid.numChunksInY;
            return true;
        }
    }
    return false;
}

bool GISceneMapping::GetTerrainChunkCounts(const Hash128& inputHash, int32_t& nx, int32_t& ny) const
{
    for (const GITerrainChunksInformation& grid : m_TerrainChunks)
    {
        // Here the hash of the grid's first system identifies the terrain; the hash of another
        // chunk finds nothing.
        if (gimapping::InRange(grid.firstSystemId, m_Systems.size()) &&
            m_Systems[size_t(grid.firstSystemId)].inputSystemHash == inputHash)
        {
            nx = grid.numChunksInX;
            ny = grid.numChunksInY;
            return true;
        }
    }
    return false;
}

bool GISceneMapping::GetTerrainChunkScaleOffset(int32_t rendererInstanceID, Vector4f& scaleOffset,
                                                const Hash128& inputHash) const
{
    for (const GITerrainChunksInformation& grid : m_TerrainChunks)
    {
        const GIRendererInformation* first = GetFirstRendererOfSystem(grid.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID)
            continue;
        const int32_t nx = grid.numChunksInX, ny = grid.numChunksInY;
        const int64_t chunks = int64_t(nx) * int64_t(ny);
        // A grid's chunks are consecutive systems, row by row with x running fastest. The lookup
        // below has no range test and relies on the rule in IsConsistent that the whole grid lies
        // within m_Systems.
        for (int64_t j = 0; j < chunks; ++j)
        {
            const int64_t system = int64_t(grid.firstSystemId) + j;
            if (m_Systems[size_t(system)].inputSystemHash == inputHash)
            {
                const float sx = 1.0f / float(nx), sy = 1.0f / float(ny);
                // The scale is one chunk's share of the terrain and the offset is its column and
                // row. With nx = 4, ny = 2 and j = 5, the chunk is in column 1, row 1, and the
                // result is (0.25, 0.5, 0.25, 0.5).
                scaleOffset = Vector4f{sx, sy, float(j % nx) * sx, float(j / nx) * sy};
                return true;
            }
        }
    }
    return false;
}

void GISceneMapping::SetSingleSceneRange(int32_t sceneHandle)
{
    m_SystemSceneRanges.clear();
    // An empty mapping gets no range at all, so a later FindSceneRange returns -1.
    if (!m_Systems.empty())
        m_SystemSceneRanges.push_back(SceneRange{sceneHandle, 0, int32_t(m_Systems.size())});
}

void GISceneMapping::AppendScene(int32_t sceneHandle, const GISceneMapping& other)
{
    // The sizes before appending are the offsets for the new entries, so they must be read first.
    // With three systems present, system 0 of the other mapping becomes system 3.
    const size_t r0 = m_Renderers.size(), s0 = m_Systems.size(), a0 = m_SystemAtlases.size(),
                 t0 = m_TerrainChunks.size();
    // The range is recorded even when the other mapping has no systems; RemoveSceneRange has a
    // branch for such a count of 0.
    m_SystemSceneRanges.push_back(SceneRange{sceneHandle, int32_t(s0), int32_t(other.m_Systems.size())});
    gimapping::Append(m_Renderers, other.m_Renderers);
    gimapping::Append(m_Systems, other.m_Systems);
    gimapping::Append(m_SystemAtlases, other.m_SystemAtlases);
    gimapping::Append(m_TerrainChunks, other.m_TerrainChunks);
    // Only the appended entries are shifted; the earlier ones already hold final indices.
    for (size_t i = r0; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += int32_t(s0);
    for (size_t i = s0; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(r0);
        m_Systems[i].atlasIndex += int32_t(a0);
    }
    for (size_t i = a0; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += int32_t(s0);
    for (size_t i = t0; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += int32_t(s0);
    RebuildRendererLookup();
}

int32_t GISceneMapping::FindSceneRange(int32_t sceneHandle) const
{
    for (size_t i = 0; i < m_SystemSceneRanges.size(); ++i)
        if (m_SystemSceneRanges[i].sceneHandle == sceneHandle)
            return int32_t(i);
    return -1;
}

// Cuts out one scene and reports how the atlases moved: the low 32 bits hold the old index just
// after the removed atlases, the high 32 bits the shift as a negative two's complement number.
// Removing atlases 2 and 3 gives 4 and -2, or 0xFFFFFFFE00000004, so an old index from 4 on drops
// by 2. The result is 0xFFFFFFFF when no later atlas moved or nothing was removed.
uint64_t GISceneMapping::RemoveSceneRange(int32_t index)
{
    if (!gimapping::InRange(index, m_SystemSceneRanges.size()))
        return 0xFFFFFFFFu;
    // A copy, because the entry itself is erased before its values are last used.
    const SceneRange range = m_SystemSceneRanges[size_t(index)];
    const bool wasLast = size_t(index) + 1 == m_SystemSceneRanges.size();
    const size_t f = size_t(range.firstIndex), c = size_t(range.count);
    // An empty range has no first or last system to read, and nothing else has to shift.
    if (c == 0)
    {
        gimapping::EraseRange(m_SystemSceneRanges, size_t(index), size_t(index) + 1);
        return 0xFFFFFFFFu;
    }
    const GISystemInformation& firstSystem = m_Systems[f];
    const GISystemInformation& lastSystem = m_Systems[f + c - 1];
    // The bounds are read before anything is erased, since the two references would then show
    // other systems. One span from the first system's start to the last one's end covers the scene
    // only because the indices never decrease from system to system, as IsConsistent demands.
    const size_t r1 = firstSystem.rendererIndex;
    const size_t r2 = size_t(lastSystem.rendererIndex) + lastSystem.rendererSize;
    const size_t a1 = size_t(firstSystem.atlasIndex), a2 = size_t(lastSystem.atlasIndex);

    gimapping::EraseRange(m_Renderers, r1, r2);
    gimapping::EraseRange(m_Systems, f, f + c);
    gimapping::EraseRange(m_SystemSceneRanges, size_t(index), size_t(index) + 1);
    // The last atlas index is inclusive, hence the + 1.
    gimapping::EraseRange(m_SystemAtlases, a1, a2 + 1);

    // After the erase, the entries from r1 on are those of later scenes, and their systems have
    // moved down by c.
    for (size_t i = r1; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= int32_t(c);
    for (size_t i = f; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= uint32_t(r2 - r1);
        m_Systems[i].atlasIndex -= int32_t(a2 + 1 - a1);
    }
    for (size_t i = size_t(index); i < m_SystemSceneRanges.size(); ++i)
        m_SystemSceneRanges[i].firstIndex -= int32_t(c);
    for (size_t i = a1; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= int32_t(c);
    // The loop header has no step: after an erase the next grid slides into slot i and must be
    // looked at too. Grids before the removed systems stay, later ones shift by c, and those
    // starting inside go with the scene.
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        const uint32_t first = uint32_t(m_TerrainChunks[i].firstSystemId);
        if (first < f)
            ++i;
        else if (first >= f + c)
            m_TerrainChunks[i++].firstSystemId -= int32_t(c);
        else
            gimapping::EraseRange(m_TerrainChunks, i, i + 1);
    }
    RebuildRendererLookup();
    if (wasLast)
        return 0xFFFFFFFFu;
    const uint32_t end = uint32_t(a2 + 1);
    const uint32_t removed = uint32_t(-int32_t(a2 + 1 - a1));
    return (uint64_t(removed) << 32) | end;
}

void GISceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.resize_uninitialized(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup[i] = LookupEntry{m_Renderers[i].renderer.GetInstanceID(), int32_t(i)};
    // Being stable, the sort keeps renderers with the same ID in index order, so the pass below
    // keeps the first of them. IDs 7, 5, 7 become (5, 1), (7, 0), (7, 2), and the last is dropped.
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const LookupEntry& a, const LookupEntry& b) { return a.instanceID < b.instanceID; });
    LookupEntry* last = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                                    [](const LookupEntry& a, const LookupEntry& b) { return a.instanceID == b.instanceID; });
    m_RendererLookup.resize_uninitialized(size_t(last - m_RendererLookup.begin()));
}

bool GISceneMapping::IsConsistent() const
{
    using gimapping::InRange;
    const size_t renderers = m_Renderers.size(), systems = m_Systems.size(), atlases = m_SystemAtlases.size();
    for (const GIRendererInformation& renderer : m_Renderers)
        if (!InRange(renderer.systemId, systems))
            return false;
    for (const GISystemInformation& system : m_Systems)
    {
        // The sum is taken in 64 bits; in 32 bits a start of 0xFFFFFFFF with size 2 would wrap to
        // 1 and pass.
        if (uint64_t(system.rendererIndex) + system.rendererSize > renderers ||
            !InRange(system.atlasIndex, atlases))
            return false;
    }
    // Removing a scene cuts each scene's blocks by the first and last system's indices: they must not run back.
    for (size_t i = 1; i < systems; ++i)
        if (m_Systems[i].rendererIndex < m_Systems[i - 1].rendererIndex ||
            m_Systems[i].atlasIndex < m_Systems[i - 1].atlasIndex)
            return false;
    for (const GISystemAtlasInformation& atlas : m_SystemAtlases)
        if (!InRange(atlas.firstSystemId, systems))
            return false;
    for (const GITerrainChunksInformation& grid : m_TerrainChunks)
    {
        // Positive sides rule out a division by zero in GetTerrainChunkScaleOffset, and the last
        // test keeps each chunk's system inside the array.
        if (!InRange(grid.firstSystemId, systems) || grid.numChunksInX <= 0 || grid.numChunksInY <= 0 ||
            int64_t(grid.firstSystemId) + int64_t(grid.numChunksInX) * grid.numChunksInY > int64_t(systems))
            return false;
    }
    // The ranges must follow one another from 0 without gap or overlap: starts 0 and 3 with counts
    // 3 and 2 pass. Systems after the last range are accepted.
    int64_t next = 0;
    for (const SceneRange& range : m_SystemSceneRanges)
    {
        if (range.firstIndex != next || range.count < 0 || int64_t(range.firstIndex) + range.count > int64_t(systems))
            return false;
        next += range.count;
    }
    return true;
}

void GISceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SystemSceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

void GISceneMapping::ValidateAfterRead()
{
    // Ranges that were read are dropped before the check, so it judges only the other arrays;
    // SetSingleSceneRange or AppendScene creates new ones.
    m_SystemSceneRanges.clear();
    if (!IsConsistent())
    {
        ErrorString("The realtime GI scene mapping refers past its own arrays; it is ignored.");
        Clear();
    }
    // Runs in both cases; after Clear it just yields an empty table.
    RebuildRendererLookup();
}

Vector4f GetDynamicLightmapST(const BaseRenderer* renderer, const GIRendererInformation& information)
{
    const Vector4f& st = information.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchIndex() == 0)
        return st;
    // Gives the transform that, applied after the renderer's own, equals st: the scale is divided
    // by the own scale and the own offset is cancelled. With st.x = 0.5, st.z = 0.25, own.x = 0.25
    // and own.z = 0.5, the scale is 2 and the offset -0.75. A coordinate of 1 becomes 0.75 under
    // the own transform and then 0.75 again, the same as 1 * 0.5 + 0.25. The own scales are
    // divisors and must not be zero.
    const Vector4f& own = renderer->GetDynamicLightmapST();
    return Vector4f{st.x * (1.0f / own.x), st.y * (1.0f / own.y), st.z - st.x * (own.z / own.x),
                    st.w - st.y * (own.w / own.y)};
}
