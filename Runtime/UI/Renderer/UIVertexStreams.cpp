/*
 * Converts between UI vertex records and parallel streams in both directions. Splitting copies one
 * field per stream and numbers the indices in sequence; building checks every index against the
 * shortest source stream before it reads anything, then gathers one record per index. Failed
 * allocations and bad indices are reported as false.
 */
#include "Runtime/UI/Renderer/UIVertexStreams.h"

namespace Quarn::UI
{
namespace
{
template <class T, class Field> bool Fill(dynamic_array<T>* target, const UIVertex* vertices, size_t count, Field field)
{
    // A null target means the stream is not wanted, which counts as success.
    if (target == nullptr)
        return true;
    if (!target->resize_uninitialized(count))
        return false;
    for (size_t i = 0; i < count; ++i)
        (*target)[i] = vertices[i].*field;
    return true;
}
} // namespace

bool SplitUIVertexStreams(const UIVertex* vertices, size_t count, const UIVertexTargets& targets)
{
    // Stops at the first stream that cannot be resized: those before it are already written, those
    // after it keep their old contents.
    return Fill(targets.positions, vertices, count, &UIVertex::position) &&
           Fill(targets.colors, vertices, count, &UIVertex::color) && Fill(targets.uv0, vertices, count, &UIVertex::uv0) &&
           Fill(targets.uv1, vertices, count, &UIVertex::uv1) && Fill(targets.normals, vertices, count, &UIVertex::normal) &&
           Fill(targets.tangents, vertices, count, &UIVertex::tangent);
}

bool SplitIndicesStreams(size_t count, dynamic_array<int32_t>& indices)
{
    if (!indices.resize_uninitialized(count))
        return false;
    for (size_t i = 0; i < count; ++i)
        indices[i] = int32_t(i);
    return true;
}

size_t FindIndexOutsideSources(const UIVertexSources& sources, const int32_t* indices, size_t count)
{
    const size_t limits[] = {sources.positions.count, sources.colors.count, sources.uv0.count,
                             sources.uv1.count,       sources.normals.count, sources.tangents.count};
    // The shortest stream sets the limit: with 4 positions but 3 uv1 entries, index 3 is refused.
    // One empty stream refuses every index.
    size_t limit = limits[0];
    for (size_t l : limits)
        limit = l < limit ? l : limit;
    // The sign is tested before the cast, which would otherwise turn a negative index into a large
    // one.
    for (size_t i = 0; i < count; ++i)
        if (indices[i] < 0 || size_t(indices[i]) >= limit)
            return i;
    return count;
}

bool CreateUIVertexStream(const UIVertexSources& sources, const int32_t* indices, size_t count,
                          dynamic_array<UIVertex>& vertices)
{
    if (FindIndexOutsideSources(sources, indices, count) != count)
        return false;
    // Gathered apart first: the target keeps its contents when the memory cannot be had.
    dynamic_array<UIVertex> gathered(kMemTempAlloc);
    if (!gathered.resize_uninitialized(count))
        return false;
    // Shared vertices are repeated: indices 0, 1, 2, 2, 3, 0 over four vertices give six records.
    // The check above keeps every read inside its stream.
    for (size_t j = 0; j < count; ++j)
    {
        const size_t e = size_t(indices[j]);
        UIVertex& v = gathered[j];
        v.position = sources.positions.data[e];
        v.normal = sources.normals.data[e];
        v.color = sources.colors.data[e];
        v.uv0 = sources.uv0.data[e];
        v.uv1 = sources.uv1.data[e];
        v.tangent = sources.tangents.data[e];
    }
    if (!vertices.resize_uninitialized(count))
        return false;
    for (size_t j = 0; j < count; ++j)
        vertices[j] = gathered[j];
    return true;
}
} // namespace Quarn::UI
