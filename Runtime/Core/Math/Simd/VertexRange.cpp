// Checks of vertex ranges and streams before a kernel's loop.
#include "Runtime/Core/Math/Simd/VertexRange.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"

namespace Simd
{
// Turns a byte range into a vertex count and checks extra streams for null, logging the kernel's
// name on failure. Kernels treat a count of 0 as nothing to do, whether the range was empty or
// refused.
size_t CountVertices(const void* begin, const void* end, ptrdiff_t stride, const void* output, const char* kernel)
{
    // Comes first, so an empty range is quiet even when its pointers are null.
    if (begin == end)
        return 0;
    if (begin == nullptr || end == nullptr || output == nullptr)
    {
        ErrorString(FormatString("%s: the input or output vertices are null", kernel).c_str());
        return 0;
    }
    // Must precede the remainder and division below, which a stride of 0 would break.
    if (stride <= 0)
    {
        ErrorString(FormatString("%s: invalid vertex stride %d", kernel, int(stride)).c_str());
        return 0;
    }
    const char* first = static_cast<const char*>(begin);
    const char* last = static_cast<const char*>(end);
    // The order test is needed by itself: a span of -40 bytes at stride 20 also has remainder 0.
    if (last < first || (last - first) % stride != 0)
    {
        ErrorString(FormatString("%s: the input range is not a whole number of %d-byte vertices", kernel,
                                 int(stride)).c_str());
        return 0;
    }
    return size_t((last - first) / stride);
}

bool CheckStream(const void* stream, const char* kernel, const char* streamName)
{
    if (stream != nullptr)
        return true;
    ErrorString(FormatString("%s: the %s stream is null", kernel, streamName).c_str());
    return false;
}
} // namespace Simd
