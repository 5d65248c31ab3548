// Sprite outlines: the outline of a 256 x 256 sprite traced from its texture's alpha with the polygon
// collider's arguments (tolerance 200, holes, no extrusion, detail 0.25), in milliseconds, for a disc with
// two holes and an island and for a noisy mask of scattered pixels; and the same disc with the sprite mesh
// filled as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineGenerator.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kSize = 256;

/// Alpha 255 inside a disc of radius 120 with two round holes (one holding an island), else 0; or, noisy,
/// every pixel whose hash falls under a tenth.
Texture2D* MakeOutlineTexture(bool noisy)
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reinitialize(kSize, kSize, kTexFormatRGBA32, 0, 1, -1, 0);
    uint8_t* pixels = texture->GetTextureData()->GetImageData(0, 0);
    auto inside = [](int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            bool solid;
            if (noisy)
                solid = ((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u)) % 10u == 0;
            else
                solid = (inside(x, y, 128, 128, 120) && !inside(x, y, 80, 128, 30) && !inside(x, y, 170, 150, 40)) ||
                        inside(x, y, 170, 150, 15);
            uint8_t* p = pixels + 4 * (size_t(x) + size_t(y) * kSize);
            p[0] = p[1] = p[2] = 255;
            p[3] = solid ? 255 : 0;
        }
    return texture;
}

void OutlineOf256Sprite(benchmark::State& state)
{
    Texture2D* texture = MakeOutlineTexture(state.range(0) != 0);
    const Rectf rect{0, 0, float(kSize), float(kSize)};
    size_t points = 0;
    for (auto _ : state)
    {
        Polygon2D::Paths paths;
        GenerateSpriteOutline(texture, rect, {}, 200, true, 0, 1, true, 100.0f, 0.25f, &paths, nullptr, nullptr,
                              nullptr, nullptr);
        points = 0;
        for (const Polygon2D::Path& path : paths)
            points += path.size();
        benchmark::DoNotOptimize(paths.data());
    }
    state.counters["points"] = double(points);
    Object::DeleteObject(texture);
}

void OutlineAndMeshOf256Sprite(benchmark::State& state)
{
    Texture2D* texture = MakeOutlineTexture(false);
    const Rectf rect{0, 0, float(kSize), float(kSize)};
    for (auto _ : state)
    {
        Polygon2D::Paths paths;
        std::vector<SpriteVertex> vertices;
        std::vector<uint16_t> indices;
        Rectf meshRect;
        GenerateSpriteOutline(texture, rect, {}, 200, true, 0, 1, false, 100.0f, 0.25f, &paths, &vertices, &indices,
                              &meshRect, nullptr);
        benchmark::DoNotOptimize(indices.data());
    }
    Object::DeleteObject(texture);
}
} // namespace

BENCHMARK(OutlineOf256Sprite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlineAndMeshOf256Sprite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    StartObjectBenchRuntime();
    SetOutlineTessellator(&TessellateNonZeroTriangles);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopObjectBenchRuntime();
    return 0;
}
