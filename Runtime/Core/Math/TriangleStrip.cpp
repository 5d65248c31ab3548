// Triangle strip conversion.
#include "Runtime/Core/Math/TriangleStrip.h"

#include <cstddef>

namespace
{
// One walker visits the strip and hands each usable triangle to a callback, and the public
// functions differ only in that callback: count, write to a raw buffer, or append to a vector.
// Sharing the walker keeps the counted size equal to the number written.
bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || a == c || b == c;
}

/// Calls emit(i0, i1, i2) for each non-degenerate strip triangle in strip order, winding fixed by parity.
template <class Emit> void ForEachStripTriangle(const uint16_t* strip, int n, Emit emit)
{
    if (strip == nullptr || n < 3)
        return;
    for (int k = 0; k + 2 < n; ++k)
    {
        const uint16_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        // A skipped triangle still advances k, so parity follows the strip position: 0,1,2,2,4,5
        // gives (0,1,2) and, from k = 3, (4,2,5).
        if (IsDegenerate(a, b, c))
            continue;
        if ((k & 1) == 0)
            emit(a, b, c);
        else
            emit(b, a, c);
    }
}
} // namespace

int CountTrianglesInStrip(const uint16_t* strip, int n)
{
    int count = 0;
    ForEachStripTriangle(strip, n, [&count](uint16_t, uint16_t, uint16_t) { ++count; });
    return count;
}

void ConvertStripToTriangles(const uint16_t* strip, int n, uint16_t* out)
{
    if (out == nullptr)
        return;
    // The walker takes the lambda by value; capturing by reference keeps one advancing cursor.
    ForEachStripTriangle(strip, n, [&out](uint16_t a, uint16_t b, uint16_t c) {
        *out++ = a;
        *out++ = b;
        *out++ = c;
    });
}

void AppendStripAsTriangles(const uint16_t* strip, int n, std::vector<int>& out)
{
    const int count = CountTrianglesInStrip(strip, n);
    if (count == 0)
        return;
    // The old size is taken before resizing, so existing elements stay untouched.
    std::size_t cursor = out.size();
    out.resize(cursor + 3 * static_cast<std::size_t>(count));
    ForEachStripTriangle(strip, n, [&out, &cursor](uint16_t a, uint16_t b, uint16_t c) {
        out[cursor++] = a;
        out[cursor++] = b;
        out[cursor++] = c;
    });
}
