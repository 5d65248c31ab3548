// Sprites: defaults, UVs by packing rotation, bounds with flips, refused geometry and texture rectangles, and
// the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Fills sprites by hand the way a load would and runs AwakeAfterLoad on them, which checks the
// geometry, computes the texture coordinates and clears the dirty flag when it could. The tests
// then read the coordinates, the flag and the logged messages back through the sprite's render
// data. Other tests cover the bounds, a write and read through the binary streams, and the flag
// being set again by a texture reload. Where a sprite refers to a texture and both are deleted,
// the sprite goes first.
class SpriteTest : public ObjectTests::ObjectFixture
{
protected:
    Sprite* MakeSprite()
    {
        return static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    /// A 64x32 texture the sprite samples.
    Texture2D* MakeTexture()
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Width and height differ, so mixing up the two axes changes the resulting coordinates.
        EXPECT_TRUE(texture->Reinitialize(64, 32, kTexFormatRGBA32, 0, 1, -1, 0));
        return texture;
    }
    /// A unit quad (corners at ±0.5) cut from texels (8, 4)-(40, 20) at 32 pixels per unit.
    void MakeQuad(Sprite& sprite, Texture2D* texture, uint32_t rotation)
    {
        SpriteRenderData& rd = sprite.GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf{8, 4, 32, 16};
        // The rotation sits from bit 2 upwards: rotation 3 is stored as 12. The two bits below
        // stay clear.
        rd.settingsRaw = rotation << 2;
        // Scale and offset for u, then for v. The offsets are the centre of the rectangle, 8 + 32
        // / 2 = 24 and 4 + 16 / 2 = 12, because the quad's own centre is its origin.
        rd.uvTransform = Vector4f{32, 24, 32, 12};
        sprite.SetRect(Rectf{8, 4, 32, 16});
        SharedSpriteRenderData* data = rd.AcquireData();
        // The texture coordinates start at zero, so values seen after loading were computed there.
        data->vertices = {{{-0.5f, 0.5f, 0}, {}}, {{0.5f, 0.5f, 0}, {}}, {{0.5f, -0.5f, 0}, {}}, {{-0.5f, -0.5f, 0}, {}}};
        data->indices = {0, 1, 2, 2, 3, 0};
    }
};

// The tolerance is far below one texel, 1/64 or 1/32 here. A NaN on either side compares false and
// so fails the check.
bool Near(float a, float b)
{
    return std::fabs(a - b) < 1e-6f;
}
} // namespace

TEST_F(SpriteTest, ANewSpriteHasTheIdentityUVTransformAndAHundredPixelsPerUnit)
{
    Sprite* sprite = MakeSprite();
    ASSERT_NE(sprite, nullptr);
    const Vector4f& t = sprite->GetRenderData().uvTransform;
    // Scale 1 and offset 0 on both axes: coordinates would equal the vertex positions.
    EXPECT_EQ((std::vector<float>{t.x, t.y, t.z, t.w}), (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    EXPECT_TRUE(sprite->GetRenderData().IsUVDirty());
    // The data object exists from the start; it just has no vertices yet.
    EXPECT_TRUE(const_cast<SpriteRenderData&>(sprite->GetRenderData()).AcquireData()->vertices.empty());
    Object::DeleteObject(sprite);
}

TEST_F(SpriteTest, EachPackingRotationGivesItsUVs)
{
    Texture2D* texture = MakeTexture();
    // The expected values divide by this width, so a different one would make all of them
    // meaningless.
    ASSERT_EQ(texture->GetGLWidth(), 64);
    // Texel positions of the corners: x·32 + 24 in 8..40, y·32 + 12 in -4..28; W 64, H 32. The pivot is the
    // centre, so right = 0 + (32 + (24 - 32·0.5)) = 40, top = 16 + 12 - 8 = 20.
    struct Case
    {
        uint32_t rotation;
        float u0, v0; // first vertex (-0.5, 0.5)
        float u2, v2; // third vertex (0.5, -0.5)
    };
    const float W = 64, H = 32;
    // Rotation 1 mirrors u, so 8 becomes 8 + (40 - 8) = 40. Rotation 2 mirrors v, so 28 becomes 4
    // + (20 - 28) = -4. Rotation 3 does both. Rotation 4 swaps the axes, taking u from the
    // vertex's y and v from its x: the first corner gets u = 0.5 × 32 + 24 = 40 and v = -0.5 × 32
    // + 12 = -4.
    const Case cases[] = {
        {0, 8 / W, 28 / H, 40 / W, -4 / H},
        {1, (40 - 32) / W + (40 / W - 8 / W), 28 / H, (40 - 32) / W + (40 / W - 40 / W), -4 / H},
        {2, 8 / W, (20 - 16) / H + (20 / H - 28 / H), 40 / W, (20 - 16) / H + (20 / H - -4 / H)},
        {3, 40 / W, -4 / H, 8 / W, 28 / H},
        {4, (0.5f * 32 + 24) / W, (-0.5f * 32 + 12) / H, (-0.5f * 32 + 24) / W, (0.5f * 32 + 12) / H},
    };
    for (const Case& c : cases)
    {
        // Each case needs a fresh sprite, whose flag is still set when it loads.
        Sprite* sprite = MakeSprite();
        MakeQuad(*sprite, texture, c.rotation);
        sprite->AwakeAfterLoad(0);
        const std::vector<SpriteVertex>& v = sprite->GetRenderData().AcquireData()->vertices;
        EXPECT_TRUE(Near(v[0].uv.x, c.u0) && Near(v[0].uv.y, c.v0)) << c.rotation << ": " << v[0].uv.x << ", " << v[0].uv.y;
        EXPECT_TRUE(Near(v[2].uv.x, c.u2) && Near(v[2].uv.y, c.v2)) << c.rotation << ": " << v[2].uv.x << ", " << v[2].uv.y;
        EXPECT_FALSE(sprite->GetRenderData().IsUVDirty());
        Object::DeleteObject(sprite);
    }
    // Rotation 5 leaves the UVs alone but still clears the flag.
    Sprite* other = MakeSprite();
    MakeQuad(*other, texture, 5);
    // 7 is far outside anything the quad could be given, so finding it again proves the value was
    // not touched.
    other->GetRenderData().AcquireData()->vertices[0].uv = Vector2f{7, 7};
    other->AwakeAfterLoad(0);
    EXPECT_EQ(other->GetRenderData().AcquireData()->vertices[0].uv.x, 7.0f);
    EXPECT_FALSE(other->GetRenderData().IsUVDirty());
    Object::DeleteObject(other);
    Object::DeleteObject(texture);
}

TEST_F(SpriteTest, BoundsMirrorWithTheFlipsAndMissingTexturesKeepTheFlag)
{
    Sprite* sprite = MakeSprite();
    sprite->SetRect(Rectf{0, 0, 64, 32});
    sprite->SetOffset(Vector2f{0, -16}); // pivot at the bottom edge
    sprite->SetPixelsToUnits(32);
    const AABB plain = sprite->GetBounds(Vector2f{0, 0}, false, false);
    // 64 / 32 = 2 units wide and 1 high, stored as half sizes 1 and 0.5. The offset of -16 pixels
    // is -0.5 units and moves the box centre up by 0.5.
    EXPECT_EQ(plain, (AABB{{0, 0.5f, 0}, {1, 0.5f, 0.1f}}));
    // The x centre is 0, so only the y centre visibly changes sign.
    EXPECT_EQ(sprite->GetBounds(Vector2f{0, 0}, true, true), (AABB{{0, -0.5f, 0}, {1, 0.5f, 0.1f}}));

    SpriteRenderData& rd = sprite->GetRenderData();
    // The rectangle and the single triangle are both usable, which leaves the missing texture as
    // the only reason for the flag to stay set.
    rd.textureRect = Rectf{0, 0, 64, 32};
    rd.AcquireData()->vertices.resize(3);
    rd.AcquireData()->indices = {0, 1, 2};
    sprite->AwakeAfterLoad(0);
    EXPECT_TRUE(rd.IsUVDirty()) << "no texture";
    EXPECT_EQ(sprite->GetOuterUVs().z, 1.0f);
    Object::DeleteObject(sprite);
}

TEST_F(SpriteTest, UnusableGeometryAndRectanglesAreRefusedAtLoad)
{
    Texture2D* texture = MakeTexture();
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        Rectf textureRect;
        bool geometryKept;
        bool uvsComputed;
    };
    // The quad has vertices 0 to 3, so index 4 is the first one out of range, and four indices
    // leave one over after a triangle. Both cases lose their geometry but still clear the flag.
    // The zero width is the reverse: the geometry is good and stays, while the coordinates remain
    // to be computed.
    const Case cases[] = {
        {"an index past the vertices", {0, 1, 4}, Rectf{8, 4, 32, 16}, false, true},
        {"not whole triangles", {0, 1, 2, 3}, Rectf{8, 4, 32, 16}, false, true},
        {"a texture rectangle without width", {0, 1, 2}, Rectf{8, 4, 0, 16}, true, false},
    };
    for (const Case& c : cases)
    {
        Sprite* sprite = MakeSprite();
        MakeQuad(*sprite, texture, 0);
        sprite->GetRenderData().AcquireData()->indices = c.indices;
        sprite->GetRenderData().textureRect = c.textureRect;
        // Capturing starts just before the load, so the single message counted below comes from
        // AwakeAfterLoad.
        MeshesTests::LogCapture log;
        sprite->AwakeAfterLoad(0);
        EXPECT_EQ(log.Logged().size(), 1u) << c.name;
        SharedSpriteRenderData* data = sprite->GetRenderData().AcquireData();
        EXPECT_EQ(!data->indices.empty(), c.geometryKept) << c.name;
        EXPECT_EQ(!sprite->GetRenderData().IsUVDirty(), c.uvsComputed) << c.name;
        // Dividing by a zero width could leave NaN in the coordinates, so the refusal must come
        // before the vertices are written.
        for (const SpriteVertex& v : data->vertices)
            EXPECT_FALSE(std::isnan(v.uv.x) || std::isnan(v.uv.y)) << c.name;
        Object::DeleteObject(sprite);
    }
    // A tightly packed sprite has no texture rectangle to give a script.
    Sprite* tight = MakeSprite();
    tight->GetRenderData().settingsRaw = 1;
    Rectf rect;
    const char* error = nullptr;
    EXPECT_FALSE(tight->GetTextureRectForScript(rect, error));
    EXPECT_STREQ(error, "Sprite is not rectangle-packed. TextureRect is invalid.");
    // Differs from the value above only in bit 1, and that bit alone turns the refusal into
    // success.
    tight->GetRenderData().settingsRaw = 3;
    EXPECT_TRUE(tight->GetTextureRectForScript(rect, error));
    Object::DeleteObject(tight);
    Object::DeleteObject(texture);
}

TEST_F(SpriteTest, StoredSpritesKeepPositionsOnlyAndReadBack)
{
    Texture2D* texture = MakeTexture();
    Sprite* written = MakeSprite();
    MakeQuad(*written, texture, 0);
    // Computes the coordinates before writing. The second vertex now has u = 40 / 64, so the zero
    // read back below shows they were left out.
    written->AwakeAfterLoad(0);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    TransferTests::VectorSink sink(256);
    writer.InitWrite(sink);
    written->TransferWrite(writer);
    writer.FinishWriting();
    const std::vector<uint8_t> bytes = sink.Bytes();
    // name (4 + 0), rect 16, offset 8, border 16, ppu 4, extrude 4, polygon 1 + 3, two references 24,
    // vertex count 4 + 4 × 12, index count 4 + 12, rect 16, offset 8, settings 4, transform 16.
    EXPECT_EQ(bytes.size(), 4u + 16 + 8 + 16 + 4 + 4 + 4 + 24 + 4 + 48 + 4 + 12 + 16 + 8 + 4 + 16);

    Sprite* read = MakeSprite();
    TransferTests::VectorSource source(bytes, 256);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    // AwakeAfterLoad is not run on this sprite, so its vertices hold just what the stream
    // supplied.
    read->TransferRead(reader);
    reader.End();
    const std::vector<SpriteVertex>& v = read->GetRenderData().AcquireData()->vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].pos.x, 0.5f);
    EXPECT_EQ(v[1].uv.x, 0.0f) << "texture coordinates are not stored";
    EXPECT_EQ(read->GetRenderData().AcquireData()->indices.size(), 6u);
    // The transform is stored, and a load can compute the coordinates from it again.
    EXPECT_EQ(read->GetRenderData().uvTransform.y, 24.0f);
    Object::DeleteObject(written);
    Object::DeleteObject(read);
    Object::DeleteObject(texture);
}

namespace
{
// Reloading every texture marks every sprite's texture coordinates for recomputing.
TEST_F(SpriteTest, ReloadingTexturesMarksTheSpritesCoordinatesDirty)
{
    Sprite::InitializeClass(); // as start-up runs it
    Sprite* sprite = MakeSprite();
    MakeQuad(*sprite, MakeTexture(), 0);
    sprite->AwakeAfterLoad(0);
    // The flag has to be clear first, or finding it set after the reload would prove nothing.
    ASSERT_FALSE(sprite->GetRenderData().IsUVDirty());
    Texture::ReloadAll(true, true, false);
    // The reload only sets the flag; the recomputing is left for later.
    EXPECT_TRUE(sprite->GetRenderData().IsUVDirty());
    Sprite::CleanupClass();
}
} // namespace
