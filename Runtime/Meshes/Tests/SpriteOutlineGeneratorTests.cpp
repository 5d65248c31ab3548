// Sprite outline generation: the region of a rectangle, collinear cleanup, the outlines of opaque,
// transparent and single-pixel sprites, extrusion and detail limits, unreadable pixels, polygon sprites, the
// polygon filled from a sprite, and the mesh outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineGenerator.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace SpriteOutlineGeneratorTests
{
// The two literals join into one message, so a change to the logged wording has to be made here as
// well.
const char* const kUnreadable = "Sprite outline generation failed - could not read texture pixel data. Did you "
                                "forget to make the texture readable?";

// Turns the points into pairs so that whole paths can be compared in one expectation, which needs
// exact equality of the floats.
std::vector<std::pair<float, float>> Points(const Polygon2D::Path& path)
{
    std::vector<std::pair<float, float>> points;
    for (const Vector2f& p : path)
        points.push_back({p.x, p.y});
    return points;
}

class SpriteOutlineGeneratorTest : public ObjectTests::ObjectFixture
{
protected:
    /// A w x h RGBA32 texture whose pixels have alpha `alpha(x, y)`.
    template <class Alpha> Texture2D* MakeTexture(int w, int h, Alpha alpha)
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(texture->Reinitialize(w, h, kTexFormatRGBA32, 0, 1, -1, 0));
        // Image data of the first mip, written directly; the loop relies on four bytes per pixel
        // and rows without padding.
        uint8_t* pixels = texture->GetTextureData()->GetImageData(0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Rows follow one another from y = 0. In a texture 10 wide, pixel (3, 2) starts at
                // byte 4 * (3 + 2 * 10) = 92.
                uint8_t* p = pixels + 4 * (size_t(x) + size_t(y) * size_t(w));
                // Colour is the same white everywhere, so alpha alone tells the pixels apart.
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(alpha(x, y));
            }
        return texture;
    }
    // With the default of one pixel per unit, outline coordinates come out in pixels. The texture
    // may be null for a sprite whose outline comes from its mesh.
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, float pixelsToUnits = 1.0f)
    {
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->GetRenderData().texture = texture;
        sprite->SetRect(rect);
        sprite->SetPixelsToUnits(pixelsToUnits);
        return sprite;
    }
    /// The traced paths of the texture's whole area, pivot at the centre, as point lists.
    std::vector<std::vector<std::pair<float, float>>> Trace(Texture2D* texture, int extrude, float detail)
    {
        std::vector<std::vector<std::pair<float, float>>> result;
        for (const Polygon2D::Path& path : TracePaths(texture, extrude, detail))
            result.push_back(Points(path));
        return result;
    }
    Polygon2D::Paths TracePaths(Texture2D* texture, int extrude, float detail, int tolerance = 200)
    {
        // Starts empty on purpose: the call below passes true for using given paths, and tracing
        // happens because there are none to use.
        Polygon2D::Paths paths;
        const Rectf rect{0, 0, float(texture->GetDataWidth()), float(texture->GetDataHeight())};
        GenerateSpriteOutline(texture, rect, {}, tolerance, true, extrude, SpriteOutline::kSimplifyByArea, true, 1.0f,
                              detail, &paths, nullptr, nullptr, nullptr, nullptr);
        return paths;
    }
};

TEST(SpriteOutlineRegion, RectanglesGiveTheirClampedRegionOrAreInvalid)
{
    struct Case
    {
        const char* name;
        Rectf rect;
        bool invalid;
        int x0, y0, x1, y1;
    };
    const float inf = INFINITY;
    // Lower edges round down and upper edges round up: x from 2.5 to 6.5 becomes 2 to 7, and y
    // from 3.25 to 7.25 becomes 3 to 8. An upper edge one pixel past the 16 x 8 texture is cut to
    // it, while two pixels past makes the rectangle invalid. An empty rectangle inside the texture
    // is valid, but a reversed one is not.
    const Case cases[] = {
        {"whole pixels", {2, 3, 4, 5}, false, 2, 3, 6, 8},
        {"fractions widen outwards", {2.5f, 3.25f, 4, 4}, false, 2, 3, 7, 8},
        {"one pixel past the texture is cut", {0, 0, 17, 9}, false, 0, 0, 16, 8},
        {"two pixels past is invalid", {0, 0, 18, 8}, true, 0, 0, 16, 8},
        {"top two past is invalid", {0, 0, 16, 10}, true, 0, 0, 16, 8},
        {"negative left edge", {-0.5f, 0, 4, 4}, true, -1, 0, 4, 4},
        {"negative bottom edge", {0, -1, 4, 4}, true, 0, -1, 4, 3},
        {"empty", {4, 4, 0, 0}, false, 4, 4, 4, 4},
        {"reversed", {6, 2, -3, 2}, true, 6, 2, 3, 4},
        {"starting past the edge", {17, 0, 0, 4}, true, 17, 0, 16, 4},
        {"not a number", {NAN, 0, 4, 4}, true, 0, 0, 0, 0},
        {"infinite", {0, 0, inf, 4}, true, 0, 0, 0, 0},
        {"huge", {3e30f, 0, 4, 4}, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The value -9 appears in no expected region, so an output that was left unwritten would
        // show up.
        int x0 = -9, y0 = -9, x1 = -9, y1 = -9;
        EXPECT_EQ(ClampSpriteRectToTexture(16, 8, c.rect, x0, y0, x1, y1), c.invalid) << c.name;
        // The region is compared for valid rectangles and for the rows whose name starts with
        // "negative". For the other invalid rows only the return value is checked, so their
        // coordinates have no effect.
        if (!c.invalid || std::string(c.name).find("negative") == 0)
        {
            EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{c.x0, c.y0, c.x1, c.y1})) << c.name;
        }
    }
}

TEST(SpriteOutlineCleanup, CollinearPointsAreRemoved)
{
    // Sets the position alone; the other members of each point keep their defaults.
    auto make = [](std::vector<std::pair<float, float>> points) {
        std::vector<OutlinePoint> out;
        for (const auto& p : points)
        {
            OutlinePoint point;
            point.x = p.first;
            point.y = p.second;
            out.push_back(point);
        }
        return out;
    };
    using P = std::vector<std::pair<float, float>>;
    struct Case
    {
        const char* name;
        P in, out;
    };
    // The path is closed, so the edge from the last point back to the first is examined too. In
    // the second row (1, 0) lies between (0, 0) and (2, 0), so the result begins at (2, 0). In the
    // fourth row the point is 0.00005 off the line, which is inside the tolerance. A straight line
    // keeps its two ends rather than vanishing.
    const Case cases[] = {
        {"midpoints of a square", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"first point on the closing edge", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"last point on the closing edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"within 1e-4 counts as on", {{0, 0}, {1, 0.00005f}, {2, 0}, {1, 2}}, {{0, 0}, {2, 0}, {1, 2}}},
        {"a line collapses to its ends", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
        {"a triangle stays", {{0, 0}, {2, 0}, {1, 2}}, {{0, 0}, {2, 0}, {1, 2}}},
    };
    for (const Case& c : cases)
    {
        std::vector<OutlinePoint> points = make(c.in);
        // Works in place, so the vector is both input and result.
        RemoveCollinearPoints(points);
        P result;
        for (const OutlinePoint& p : points)
            result.push_back({p.x, p.y});
        EXPECT_EQ(result, c.out) << c.name;
    }
}

TEST_F(SpriteOutlineGeneratorTest, OpaqueTransparentAndSinglePixelSprites)
{
    // Fully opaque 10 x 10: the four corners relative to the centre (the outward push is clipped back).
    Texture2D* opaque = MakeTexture(10, 10, [](int, int) { return 255; });
    Polygon2D::Paths paths = TracePaths(opaque, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    // Corners at 0 and 10 pixels about the centre 5 give -5 and 5. The path starts at the top left
    // and runs counter-clockwise.
    EXPECT_EQ(Points(paths[0]), (std::vector<std::pair<float, float>>{{-5, 5}, {-5, -5}, {5, -5}, {5, 5}}));

    Texture2D* transparent = MakeTexture(10, 10, [](int, int) { return 0; });
    paths = TracePaths(transparent, 0, 0.25f);
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(Trace(transparent, 32, 0.25f).empty()) << "growth needs a solid pixel to grow from";

    // One opaque pixel grows into a plus and gives one path around it, on whole pixels inside the region.
    Texture2D* single = MakeTexture(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 255 : 0; });
    paths = TracePaths(single, 1, 1.0f);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GE(paths[0].size(), 4u);
    float minX = 99, maxX = -99, minY = 99, maxY = -99;
    for (const Vector2f& p : paths[0])
    {
        // Adding the centre back turns the coordinate into texture pixels, where it has to be
        // whole: -1.5 + 4.5 = 3.
        EXPECT_EQ(p.x + 4.5f, std::floor(p.x + 4.5f));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The plus spans pixels 3..5, corners 3..6, i.e. -1.5..1.5 about the centre 4.5; pushed out by one.
    EXPECT_TRUE(minX <= -1.5f && maxX >= 1.5f && minY <= -1.5f && maxY >= 1.5f);
    // The push adds at most one pixel to the plus on each side: 1.5 + 1 = 2.5.
    EXPECT_TRUE(minX >= -2.5f && maxX <= 2.5f && minY >= -2.5f && maxY <= 2.5f);
}

TEST_F(SpriteOutlineGeneratorTest, ExtrusionAndDetailAreClamped)
{
    // A small L in a large transparent region: growth decides the outline's extent.
    Texture2D* texture = MakeTexture(80, 80, [](int x, int y) {
        // The arms end at x = 46 and y = 44, far from the border. Growth by 32 reaches 46 + 32 =
        // 78, still inside the 80 pixels, so clipping at the region cannot hide a difference
        // between two extrusions.
        return (x == 40 && y >= 40 && y < 44) || (y == 40 && x >= 40 && x < 46) ? 255 : 0;
    });
    // Extrusion is held between 1 and 32: 0 acts as 1 and 40 acts as 32. The comparison of 31 with
    // 32 shows that growth still has an effect right up to the limit.
    EXPECT_EQ(Trace(texture, 0, 0.5f), Trace(texture, 1, 0.5f));
    EXPECT_EQ(Trace(texture, 40, 0.5f), Trace(texture, 32, 0.5f));
    EXPECT_NE(Trace(texture, 31, 0.5f), Trace(texture, 32, 0.5f));

    // A disc: detail decides how many of its points stay.
    Texture2D* disc = MakeTexture(48, 48, [](int x, int y) { return (x - 24) * (x - 24) + (y - 24) * (y - 24) < 400 ? 255 : 0; });
    // Detail above 1 acts as 1.
    EXPECT_EQ(Trace(disc, 1, 3.0f), Trace(disc, 1, 1.0f));
    // Negative zero counts as zero and must not be taken for a negative detail, which has a
    // meaning of its own.
    EXPECT_EQ(Trace(disc, 1, -0.0f), Trace(disc, 1, 0.0f));
    // More detail keeps more points, checked in two steps from 0 to 0.5 and from 0.5 to 1.
    EXPECT_LT(Trace(disc, 1, 0.0f)[0].size(), Trace(disc, 1, 0.5f)[0].size());
    EXPECT_LT(Trace(disc, 1, 0.5f)[0].size(), Trace(disc, 1, 1.0f)[0].size());
    EXPECT_EQ(Trace(disc, 1, -1.0f).size(), 1u) << "negative detail is derived from the area";
}

TEST_F(SpriteOutlineGeneratorTest, UnreadablePixelsAreLoggedAndLeaveThePathsAlone)
{
    // A texture that is not readable gives its pixels up once uploaded.
    NullGfxDevice device;
    // The upload needs a device. This one is a local, so the global pointer is cleared again as
    // soon as the upload is done.
    SetGfxDevice(&device);
    Texture2D* texture = MakeTexture(8, 8, [](int, int) { return 255; });
    // The order matters: the pixels are written while the texture still has them, then it is
    // marked as not readable, and the upload drops the data.
    texture->SetIsReadable(false);
    texture->UploadToDevice(false);
    SetGfxDevice(nullptr);
    ASSERT_EQ(texture->GetTextureData(), nullptr);
    Polygon2D::Paths paths(1);
    // A single recognisable point, so any rewriting of the paths shows in the comparison below.
    paths[0].push_back({1, 2});
    MeshesTests::LogCapture log;
    // With the use of given paths switched on and a path present, the pixels are not needed, so
    // nothing is logged.
    GenerateSpriteOutline(texture, Rectf{0, 0, 8, 8}, {}, 200, true, 0, 1, true, 1.0f, 0.25f, &paths, nullptr, nullptr,
                          nullptr, nullptr);
    EXPECT_EQ(log.Count(kUnreadable), 0u) << "given paths are not traced";
    // The same call with given paths switched off has to trace. It fails on the missing pixels,
    // logs once and leaves the caller's path untouched.
    GenerateSpriteOutline(texture, Rectf{0, 0, 8, 8}, {}, 200, true, 0, 1, false, 1.0f, 0.25f, &paths, nullptr,
                          nullptr, nullptr, nullptr);
    EXPECT_EQ(log.Count(kUnreadable), 1u);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(Points(paths[0]), (std::vector<std::pair<float, float>>{{1, 2}}));

    // Through the polygon, the paths end up empty.
    Sprite* sprite = MakeSprite(texture, Rectf{0, 0, 8, 8});
    Polygon2D polygon;
    Polygon2D::GenerateFromSprite(polygon, *sprite, {}, 200, true, 0.25f);
    // Even the default square that a new polygon starts with is gone, unlike in the direct call,
    // where the given path survived.
    EXPECT_EQ(polygon.GetPathCount(), 0u);
    EXPECT_EQ(log.Count(kUnreadable), 2u);

    // An invalid rectangle or no texture at all: nothing, silently.
    GenerateSpriteOutline(texture, Rectf{0, 0, 10, 8}, {}, 200, true, 0, 1, false, 1.0f, 0.25f, &paths, nullptr,
                          nullptr, nullptr, nullptr);
    // The rectangle before was 10 wide on an 8-pixel texture, two pixels past the edge and
    // therefore invalid. Here the texture itself is null. Neither call adds to the log count of 2.
    GenerateSpriteOutline(nullptr, Rectf{0, 0, 8, 8}, {}, 200, true, 0, 1, false, 1.0f, 0.25f, &paths, nullptr,
                          nullptr, nullptr, nullptr);
    EXPECT_EQ(log.Count(kUnreadable), 2u);
    EXPECT_EQ(paths.size(), 1u);
}

TEST_F(SpriteOutlineGeneratorTest, SpriteOutlinesAreInLocalUnitsAndThePolygonAddsItsOffset)
{
    // A 20 x 10 opaque block at (4, 2) inside a larger texture, pivot moved by (2, 1), 10 pixels per unit.
    Texture2D* texture = MakeTexture(32, 16, [](int x, int y) { return x >= 4 && x < 24 && y >= 2 && y < 12 ? 255 : 0; });
    // The rectangle covers exactly the opaque block, so the outline is its four corners, measured
    // from the rectangle's own corner rather than the texture's.
    Sprite* sprite = MakeSprite(texture, Rectf{4, 2, 20, 10}, 10.0f);
    // Moves the pivot from the rectangle's centre (10, 5) to (12, 6). The top left corner (0, 10)
    // then becomes (-12, 4) pixels, or (-1.2, 0.4) units.
    sprite->SetOffset({2, 1});
    Polygon2D polygon;
    Polygon2D::GenerateFromSprite(polygon, *sprite, {}, 200, true, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    // Corners 0..20 x 0..10 relative to (12, 6), over 10.
    const std::vector<std::pair<float, float>> corners{{-1.2f, 0.4f}, {-1.2f, -0.6f}, {0.8f, -0.6f}, {0.8f, 0.4f}};
    const auto points = Points(polygon.GetPath(0));
    ASSERT_EQ(points.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(points[i].first, corners[i].first, 1e-6f) << i;
        EXPECT_NEAR(points[i].second, corners[i].second, 1e-6f) << i;
    }
    // The polygon's offset is in units and is added after the scaling, so -1.2 becomes -0.2. The
    // new path replaces the earlier one instead of joining it.
    Polygon2D::GenerateFromSprite(polygon, *sprite, {1, 0}, 200, true, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(polygon.GetPath(0)[i].x, corners[i].first + 1.0f, 1e-6f) << i;
}

TEST_F(SpriteOutlineGeneratorTest, APolygonSpriteOutlinesItsMeshBoundaries)
{
    // No texture is given: with the polygon flag set, the outline comes from the mesh and no
    // pixels are read.
    Sprite* sprite = MakeSprite(nullptr, Rectf{0, 0, 4, 4});
    sprite->SetIsPolygon(true);
    // This is the sprite's own mesh data, so what is written here is what GenerateOutline reads.
    SharedSpriteRenderData* data = sprite->GetRenderData().AcquireData();
    // Two separate quads of two triangles each.
    data->vertices = {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{1, 1, 0}, {}}, {{0, 1, 0}, {}},
                      {{3, 0, 0}, {}}, {{4, 0, 0}, {}}, {{4, 1, 0}, {}}, {{3, 1, 0}, {}}};
    // Each quad is split along a diagonal, 0 to 2 and 4 to 6. Both triangles of a quad share that
    // edge, so it is no boundary and only the four outer edges remain.
    data->indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    Polygon2D::Paths paths;
    sprite->GenerateOutline(200, true, paths, 0, 0.25f);
    // Both boundaries end up in one path of 4 + 4 points instead of one path per quad.
    ASSERT_EQ(paths.size(), 1u);
    const auto points = Points(paths[0]);
    ASSERT_EQ(points.size(), 8u);
    // One quad's four corners in a chain, then the other's.
    auto quadOf = [](const std::pair<float, float>& p) { return p.first < 2 ? 0 : 1; };
    // Only the grouping is checked; the corner at which a chain starts and its direction are left
    // open.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(quadOf(points[i]), quadOf(points[0])) << i;
    for (size_t i = 5; i < 8; ++i)
        EXPECT_EQ(quadOf(points[i]), quadOf(points[4])) << i;
    EXPECT_NE(quadOf(points[0]), quadOf(points[4]));
    EXPECT_EQ(data->GetRefCount(), 1) << "the mesh reference is given back";

    // The vertices stay; without triangles there are no boundary edges. The eight points of the
    // previous call must be replaced, not kept.
    data->indices.clear();
    sprite->GenerateOutline(200, true, paths, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].empty()) << "no triangles, one empty path";
}

TEST_F(SpriteOutlineGeneratorTest, MeshOutputsFillTheOutlines)
{
    // A fully opaque 16 x 16 texture: two triangles of the region's corners; the rectangle is the region.
    Texture2D* texture = MakeTexture(16, 16, [](int, int) { return 255; });
    // One vertex and the index 7 act as markers that show whether a call has touched the mesh.
    std::vector<SpriteVertex> vertices{SpriteVertex{}};
    std::vector<uint16_t> indices{7};
    Rectf meshRect;
    Vector4f uv;
    // Without a tessellator installed the mesh stays as it was.
    const OutlineTessellatorFunction installed = GetOutlineTessellator();
    // The tessellator is a global function pointer. The installed one was saved above and is put
    // back on the last line, so other tests are not affected.
    SetOutlineTessellator(nullptr);
    GenerateSpriteOutline(texture, Rectf{0, 0, 16, 16}, {}, 0, true, 1, 1, false, 4.0f, 0.0f, nullptr, &vertices,
                          &indices, &meshRect, &uv);
    EXPECT_EQ(indices, (std::vector<uint16_t>{7}));
    EXPECT_EQ(vertices.size(), 1u);
    SetOutlineTessellator(&TessellateNonZeroTriangles);
    GenerateSpriteOutline(texture, Rectf{0, 0, 16, 16}, {}, 0, true, 1, 1, false, 4.0f, 0.0f, nullptr, &vertices,
                          &indices, &meshRect, &uv);
    ASSERT_EQ(indices.size(), 6u);
    ASSERT_EQ(vertices.size(), 4u);
    float area = 0.0f;
    for (size_t t = 0; t < 6; t += 3)
    {
        const Vector3f &a = vertices[indices[t]].pos, &b = vertices[indices[t + 1]].pos,
                       &c = vertices[indices[t + 2]].pos;
        // Half the cross product of two edges is the signed area of a triangle, negative when it
        // runs clockwise. The square is 16 / 4 = 4 units wide, so the two triangles add up to -16.
        area += 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    // Corners at 0 and 16 pixels about the centre 8, at 4 pixels per unit; the reversed indices turn the
    // triangles clockwise.
    EXPECT_EQ(area, -16.0f);
    // Each coordinate is (0 - 8) / 4 = -2 or (16 - 8) / 4 = 2, and the mesh is flat at z = 0.
    for (const SpriteVertex& v : vertices)
        EXPECT_TRUE(std::fabs(v.pos.x) == 2.0f && std::fabs(v.pos.y) == 2.0f && v.pos.z == 0.0f);
    EXPECT_EQ((std::vector<float>{meshRect.x, meshRect.y, meshRect.width, meshRect.height}),
              (std::vector<float>{0, 0, 16, 16}));
    // Holds a scale and an offset for each axis that lead from units back to pixels: 2 * 4 + 8 =
    // 16 and -2 * 4 + 8 = 0.
    EXPECT_EQ((std::vector<float>{uv.x, uv.y, uv.z, uv.w}), (std::vector<float>{4, 8, 4, 8}));

    // Given paths (in texture pixels) are filled as they are, without tracing.
    Polygon2D::Paths given(1);
    for (const Vector2f& p : {Vector2f{2, 2}, Vector2f{6, 2}, Vector2f{6, 6}, Vector2f{2, 6}})
        given[0].push_back(p);
    // The last output is null here, so the call has to do without it while filling the others.
    GenerateSpriteOutline(texture, Rectf{0, 0, 16, 16}, {}, 0, true, 1, 1, true, 1.0f, 0.0f, &given, &vertices,
                          &indices, &meshRect, nullptr);
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(vertices.size(), 4u);
    // The mesh rectangle is the bounding box of the given path, from 2 to 6 on both axes, not the
    // whole 16 x 16 region.
    EXPECT_EQ((std::vector<float>{meshRect.x, meshRect.y, meshRect.width, meshRect.height}),
              (std::vector<float>{2, 2, 4, 4}));
    EXPECT_EQ(given[0].size(), 4u) << "given paths are not rewritten";
    SetOutlineTessellator(installed);
}
} // namespace SpriteOutlineGeneratorTests
