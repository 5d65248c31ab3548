// Sprite outline generation over random alpha masks: a texture of up to 64 x 64 pixels whose alpha comes from
// the input (raw bytes, a few blocks, or a sparse scatter), a sprite rectangle that is the texture, whole
// pixels around it (one past its edges and beyond), or raw floats (NaN and infinities included), any
// extrusion, detail, tolerance and simplification mode, and optionally given paths. Every traced point must
// be finite and every mesh index must name a vertex.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineGenerator.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
// Turns a byte string into one GenerateSpriteOutline call on a small RGBA32 texture and traps when
// the result breaks a rule. The helpers share one OutlineInput cursor, so the order of reads is
// the input format: size, alpha, rectangle, pivot, tolerance, flags, extrusion, mode, detail,
// scale, then paths. Adding or moving a read shifts the meaning of the bytes after it, and saved
// inputs no longer reproduce the same case. Reads past the end give zero, so even an empty input
// makes a full call.
struct OutlineInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        // A braced list is evaluated left to right, which keeps the four reads in input order;
        // function arguments would not promise that.
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        int32_t value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
    float Float()
    {
        const int32_t bits = Int();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
};

void FillAlpha(OutlineInput& input, uint8_t* pixels, int w, int h)
{
    const uint8_t mode = input.Byte() % 3;
    // Modes 1 and 2 write only some pixels, so the rest must start transparent. The colour bytes
    // are not touched here.
    for (int i = 0; i < w * h; ++i)
        pixels[4 * i + 3] = 0;
    if (mode == 0)
        for (int i = 0; i < w * h; ++i)
            pixels[4 * i + 3] = input.Byte();
    else if (mode == 1)
        for (int block = input.Byte() % 6; block > 0; --block)
        {
            const int x0 = input.Byte() % w, y0 = input.Byte() % h;
            // The modulus keeps each block inside the texture: with w = 8 and x0 = 5 the width is
            // 0 to 3, so x1 is at most 8. A width of 0 paints nothing.
            const int x1 = x0 + input.Byte() % (w - x0 + 1), y1 = y0 + input.Byte() % (h - y0 + 1);
            const uint8_t alpha = input.Byte();
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    pixels[4 * (x + y * w) + 3] = alpha;
        }
    else
        for (int dots = input.Byte(); dots > 0; --dots)
            pixels[4 * ((input.Byte() % w) + (input.Byte() % h) * w) + 3] = 255;
}

Rectf MakeRect(OutlineInput& input, int w, int h)
{
    switch (input.Byte() % 4)
    {
    case 0:
        return Rectf{0, 0, float(w), float(h)};
    case 1:
        // Whole pixels from two before the texture to two past it.
        return Rectf{float(int(input.Byte() % (w + 5)) - 2), float(int(input.Byte() % (h + 5)) - 2),
                     float(int(input.Byte() % (w + 5)) - 2), float(int(input.Byte() % (h + 5)) - 2)};
    case 2:
        // One pixel past the right and top edges, with fractions.
        return Rectf{float(input.Byte()) / 64.0f, float(input.Byte()) / 64.0f, float(w) + 1.0f - float(input.Byte()) / 64.0f,
                     float(h) + 1.0f - float(input.Byte()) / 64.0f};
    default:
    {
        const float x = input.Float(), y = input.Float(), width = input.Float();
        return Rectf{x, y, width, input.Float()};
    }
    }
}

float MakeDetail(OutlineInput& input)
{
    switch (input.Byte() % 3)
    {
    case 0:
        // Spans -0.1 to 1.175, a little beyond 0 and 1 at both ends.
        return float(input.Byte()) / 200.0f - 0.1f;
    case 1:
        return -1.0f;
    default:
        return input.Float();
    }
}

bool Finite(const Vector2f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    SetOutlineTessellator(&TessellateNonZeroTriangles);
    OutlineInput input{data, size};
    // Sizes are 1 to 64, never 0, which the modulo operations by w and h rely on.
    const int w = 1 + input.Byte() % 64, h = 1 + input.Byte() % 64;
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr || !texture->Reinitialize(w, h, kTexFormatRGBA32, 0, 1, -1, 0))
        __builtin_trap();
    FillAlpha(input, texture->GetTextureData()->GetImageData(0, 0), w, h);

    const Rectf rect = MakeRect(input, w, h);
    // The signed cast makes byte 255 a pivot of -0.5; the range is -64 to 63.5 in half steps.
    const Vector2f pivot{float(int8_t(input.Byte())) * 0.5f, float(int8_t(input.Byte())) * 0.5f};
    const int tolerance = input.Byte() % 8 == 0 ? input.Int() : input.Byte();
    // Read before the values it governs: bits 1, 2 and 4 decide how many bytes the extrusion, mode
    // and scale take.
    const uint8_t flags = input.Byte();
    const int extrude = (flags & 1) != 0 ? input.Int() : int8_t(input.Byte());
    const int mode = (flags & 2) != 0 ? 1 : input.Byte() % 3;
    const float detail = MakeDetail(input);
    const float pixelsPerUnit = (flags & 4) != 0 ? input.Float() : 100.0f;
    const bool useGivenPaths = (flags & 8) != 0;

    Polygon2D::Paths paths;
    if (useGivenPaths)
        for (int p = input.Byte() % 4; p > 0; --p)
        {
            Polygon2D::Path path;
            // Points reach one pixel outside the texture on each side (-1 to 9 for w = 8), and a
            // path may have fewer than three points or none.
            for (int k = input.Byte() % 24; k > 0; --k)
                path.push_back({float(input.Byte() % (w + 3)) - 1.0f, float(input.Byte() % (h + 3)) - 1.0f});
            paths.push_back(path);
        }
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf meshRect;
    Vector4f uv;
    const bool withMesh = (flags & 16) != 0;
    GenerateSpriteOutline(texture, rect, pivot, tolerance, (flags & 32) != 0, extrude, mode, useGivenPaths,
                          pixelsPerUnit, detail, (flags & 64) != 0 ? nullptr : &paths, withMesh ? &vertices : nullptr,
                          withMesh ? &indices : nullptr, &meshRect, &uv);

    // Points are checked only when they were traced from a finite rectangle; given paths are
    // input, not a result.
    const bool finiteRect = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                            std::isfinite(rect.height);
    if (finiteRect && !useGivenPaths)
        for (const Polygon2D::Path& path : paths)
            for (const Vector2f& point : path)
                if (!Finite(point))
                    __builtin_trap();
    // Without a mesh request both vectors stay empty and this loop checks nothing.
    for (uint16_t index : indices)
        if (index >= vertices.size())
            __builtin_trap();
    Object::DeleteObject(texture);
    return 0;
}
