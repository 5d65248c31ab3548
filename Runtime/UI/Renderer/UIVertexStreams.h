// UIVertex and the conversions between a list of UI vertex records and the parallel streams (positions,
// colours, two uv sets, normals, tangents, indices) the UI toolkit builds meshes in. The managed internal
// calls run these over the lists' backing arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace Quarn::UI
{
/// A read-only run of one stream's elements.
template <class T> struct StreamSpan
{
    const T* data = nullptr;
    size_t count = 0;
};

/// The parallel streams of a mesh under construction.
struct UIVertexSources
{
    StreamSpan<Vector3f> positions;
    StreamSpan<ColorRGBA32> colors;
    StreamSpan<Vector2f> uv0;
    StreamSpan<Vector2f> uv1;
    StreamSpan<Vector3f> normals;
    StreamSpan<Vector4f> tangents;
};

/// The parallel streams written by a split.
struct UIVertexTargets
{
    dynamic_array<Vector3f>* positions;
    dynamic_array<ColorRGBA32>* colors;
    dynamic_array<Vector2f>* uv0;
    dynamic_array<Vector2f>* uv1;
    dynamic_array<Vector3f>* normals;
    dynamic_array<Vector4f>* tangents;
};

/// Every stream gets the n fields of the n records, element i from record i.
bool SplitUIVertexStreams(const UIVertex* vertices, size_t count, const UIVertexTargets& targets);
/// The index stream becomes 0, 1, ..., count - 1.
bool SplitIndicesStreams(size_t count, dynamic_array<int32_t>& indices);
/// The index of the first entry of `indices` that is negative or not below the count of every source
/// stream; `count` when all are inside.
size_t FindIndexOutsideSources(const UIVertexSources& sources, const int32_t* indices, size_t count);
/// One record per index, built from each stream's element at that index (an indexed mesh as a triangle
/// list). False, with `vertices` unchanged, when an index lies outside a source stream.
bool CreateUIVertexStream(const UIVertexSources& sources, const int32_t* indices, size_t count,
                          dynamic_array<UIVertex>& vertices);
} // namespace Quarn::UI
