// VertexRange: the checks every vertex kernel runs once before its loop, turning (begin, end, stride) into a
// vertex count.
#pragma once

#include <cstddef>

namespace Simd
{
/// The number of vertices in [begin, end) at `stride` bytes each. Begin equal to end gives 0 quietly; a
/// null begin or output, a stride of 0 or below, an end before begin, or a span that is not a whole number
/// of strides logs an error naming `kernel` and gives 0.
size_t CountVertices(const void* begin, const void* end, ptrdiff_t stride, const void* output, const char* kernel);

/// Logs an error naming `kernel` and `stream` and gives false when `stream` is null.
bool CheckStream(const void* stream, const char* kernel, const char* streamName);
} // namespace Simd
