// Sprite renderers: flips on the vertices and bounds, the tint in both colour spaces, the batch plan of a run
// of sprites, and the stored form.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
class SpriteRendererTest : public ObjectTests::ObjectFixture
{
protected:
    template <class T> T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    /// A unit quad sprite at 100 pixels per unit with its corners at ±0.5.
    Sprite* MakeQuadSprite()
    {
        Sprite* sprite = Make<Sprite>();
        sprite->SetRect(Rectf{0, 0, 100, 100});
        SharedSpriteRenderData* data = sprite->GetRenderData().AcquireData();
        data->vertices = {{{-0.5f, 0.5f, 0}, {0, 1}}, {{0.5f, 0.5f, 0}, {1, 1}}, {{0.5f, -0.5f, 0}, {1, 0}},
                          {{-0.5f, -0.5f, 0}, {0, 0}}};
        data->indices = {0, 1, 2, 2, 3, 0};
        return sprite;
    }
};
} // namespace

TEST_F(SpriteRendererTest, FlipXMirrorsTheVerticesAndTheBounds)
{
    Sprite* sprite = MakeQuadSprite();
    sprite->SetOffset(Vector2f{25, 0}); // pivot right of the centre: the box sits left
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    renderer->SetSprite(sprite);
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_EQ(renderer->GetLocalAABB(), (AABB{{-0.25f, 0, 0}, {0.5f, 0.5f, 0.1f}}));
    renderer->SetFlipX(true);
    EXPECT_EQ(renderer->GetLocalAABB(), (AABB{{0.25f, 0, 0}, {0.5f, 0.5f, 0.1f}}));

    SharedSpriteRenderData* data = renderer->AcquireRenderData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetRefCount(), 2);
    Matrix4x4f flip;
    flip.SetIdentity();
    flip.Get(0, 0) = -1;
    float out[6 * 4];
    uint16_t indices[6];
    AppendSpriteGeometry(out, indices, SpriteOutputChannels(0), flip, data->vertices.data(), 4, data->indices.data(), 6,
                         renderer->GetPackedColor(), 10);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(indices[2], 12);
    data->Release(kMemSprites);

    // A sprite without geometry gives none.
    Sprite* empty = Make<Sprite>();
    renderer->SetSprite(empty);
    EXPECT_EQ(renderer->AcquireRenderData(), nullptr);
}

TEST_F(SpriteRendererTest, TheTintIsWrittenInTheActiveColourSpace)
{
    const ColorRGBA half{0.5f, 0.5f, 0.5f, 0.5f};
    const ColorRGBA32 linear = PackSpriteColor(half, true);
    const ColorRGBA32 gamma = PackSpriteColor(half, false);
    EXPECT_EQ((std::vector<int>{linear.r, linear.g, linear.b, linear.a}), (std::vector<int>{55, 55, 55, 128}));
    EXPECT_EQ((std::vector<int>{gamma.r, gamma.g, gamma.b, gamma.a}), (std::vector<int>{128, 128, 128, 128}));
    EXPECT_EQ(SpriteOutputStride(SpriteOutputChannels(0)), 24u);
    EXPECT_EQ(SpriteOutputStride(SpriteOutputChannels(0x02)), 36u);
    EXPECT_EQ(SpriteOutputStride(SpriteOutputChannels(0x82)), 52u);
}

TEST(SpriteBatchPlan, RunsSplitAtTheVertexAndJobRecordLimits)
{
    struct Case
    {
        const char* name;
        uint32_t sprites, vertices;
        std::vector<uint32_t> batchSizes;
    };
    const Case cases[] = {
        {"10000 quads", 10000, 4, {8129, 1871}},
        {"400-vertex sprites", 100, 400, {81, 19}},
        {"65 quads", 65, 4, {65}},
        {"one sprite no batch holds", 3, 40000, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint32_t> vertices(c.sprites, c.vertices), indices(c.sprites, c.vertices * 3 / 2);
        std::vector<uint32_t> sizes;
        for (const SpriteBatch& batch : PlanSpriteBatches(vertices, indices))
        {
            sizes.push_back(batch.count);
            EXPECT_LE(batch.vertexCount, batch.alone ? 65535u : kSpriteBatchMaxVertices) << c.name;
        }
        EXPECT_EQ(sizes, c.batchSizes) << c.name;
    }
    const std::vector<SpriteBatch> first = PlanSpriteBatches(std::vector<uint32_t>(10000, 4), std::vector<uint32_t>(10000, 6));
    EXPECT_EQ(first[0].vertexCount, 32516u);
}
