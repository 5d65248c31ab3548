// Sprite renderers: flips on the vertices and bounds, the tint in both colour spaces, the batch plan of a run
// of sprites, and the stored form.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Builds sprite renderers and sprites as real engine objects and checks what the renderer derives
// from them: its world matrix, local box, render data and property block. A test fills the
// sprite's render data directly, hands the sprite over with SetSprite and reads the result back
// from the renderer. The tint test also changes two pieces of global state, the player settings
// slot and the graphics caps, and puts both back. The batch plan test needs no objects and works
// on plain vertex and index counts.
class SpriteRendererTest : public ObjectTests::ObjectFixture
{
protected:
    // The cast is unchecked, so T::kClassID must be the ID that Produce maps to exactly T.
    template <class T> T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    /// A unit quad sprite at 100 pixels per unit with its corners at ±0.5.
    Sprite* MakeQuadSprite()
    {
        Sprite* sprite = Make<Sprite>();
        // 100 pixels at 100 pixels per unit make one unit, which matches the corners written
        // below.
        sprite->SetRect(Rectf{0, 0, 100, 100});
        // The sprite keeps the only reference to this data; nothing here releases it, and the flip
        // test relies on that when it counts two.
        SharedSpriteRenderData* data = sprite->GetRenderData().AcquireData();
        data->vertices = {{{-0.5f, 0.5f, 0}, {0, 1}}, {{0.5f, 0.5f, 0}, {1, 1}}, {{0.5f, -0.5f, 0}, {1, 0}},
                          {{-0.5f, -0.5f, 0}, {0, 0}}};
        // Two triangles over four shared corners, meeting on the diagonal from corner 0 to corner
        // 2.
        data->indices = {0, 1, 2, 2, 3, 0};
        return sprite;
    }
};
} // namespace

// A new sprite renderer casts and receives no shadows and uses neither probe kind; under any scale its
// transform type is non-uniform scale, with the transform's own world matrix.
TEST_F(SpriteRendererTest, NewRenderersUseNoShadowsOrProbesAndAlwaysReadNonUniformScale)
{
    SpriteRenderer* fresh = Make<SpriteRenderer>();
    EXPECT_EQ(fresh->GetCastShadows(), 0);
    EXPECT_FALSE(fresh->GetReceiveShadows());
    EXPECT_EQ(fresh->GetReflectionProbeUsage(), 0);
    EXPECT_EQ(fresh->GetLightProbeUsage(), 0);

    // Unit, uniform, mirrored, stretched and uniformly negative scales: the reported type has to
    // be the same for each of them.
    const Vector3f scales[] = {{1, 1, 1}, {2, 2, 2}, {-1, 1, 1}, {1, 3, 1}, {-2, -2, -2}};
    for (const Vector3f& scale : scales)
    {
        SCOPED_TRACE(testing::Message() << scale.x << ", " << scale.y << ", " << scale.z);
        Quarn::GameObject* object = Make<Quarn::GameObject>();
        auto* transform = Make<Quarn::Transform>();
        auto* renderer = Make<SpriteRenderer>();
        // The renderer is never given the transform directly; the game object they share is the
        // only link between them.
        object->AddComponentInternal(transform);
        object->AddComponentInternal(renderer);
        // With a position set, even the unit scale has a world matrix other than identity, so a
        // matrix that was never refreshed cannot pass.
        transform->SetLocalPosition(Vector3f{3, 4, 0});
        transform->SetLocalScale(scale);
        // Comes after both setters, so that the type and matrix read below describe the final
        // transform.
        renderer->RefreshTransformInfo();
        EXPECT_EQ(renderer->GetTransformType(), uint32_t(Quarn::kNonUniformScaleTransform));
        EXPECT_EQ(renderer->GetWorldMatrix(), transform->GetLocalToWorldMatrix());
    }
}

TEST_F(SpriteRendererTest, FlipXMirrorsTheVerticesAndTheBounds)
{
    Sprite* sprite = MakeQuadSprite();
    sprite->SetOffset(Vector2f{25, 0}); // pivot right of the centre: the box sits left
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    renderer->SetSprite(sprite);
    EXPECT_TRUE(renderer->IsBoundsDirty());
    // The offset is in pixels: 25 / 100 = 0.25, negated for the box centre. The second triple
    // holds half sizes, so a one-unit quad gives 0.5.
    EXPECT_EQ(renderer->GetLocalAABB(), (AABB{{-0.25f, 0, 0}, {0.5f, 0.5f, 0.1f}}));
    renderer->SetFlipX(true);
    // Only the centre changes sign under the flip; the half sizes stay positive. The box was
    // already read once, so a cached one would show up here.
    EXPECT_EQ(renderer->GetLocalAABB(), (AABB{{0.25f, 0, 0}, {0.5f, 0.5f, 0.1f}}));

    SharedSpriteRenderData* data = renderer->AcquireRenderData();
    ASSERT_NE(data, nullptr);
    // One reference is the sprite's own and one belongs to the caller, who has to give it back
    // with Release.
    EXPECT_EQ(data->GetRefCount(), 2);
    Matrix4x4f flip;
    flip.SetIdentity();
    // The flip reaches the geometry as a matrix that negates x, built by hand here rather than
    // taken from the renderer.
    flip.Get(0, 0) = -1;
    // Six floats per vertex: three for position, one holding the packed colour and two for the
    // texture coordinates.
    float out[6 * 4];
    uint16_t indices[6];
    AppendSpriteGeometry(out, indices, SpriteOutputChannels(0), flip, data->vertices.data(), 4, data->indices.data(), 6,
                         renderer->GetPackedColor(false), 10);
    // The first corner (-0.5, 0.5) comes out at (0.5, 0.5): x is mirrored and y is kept.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.5f);
    // The last argument, 10, is added to each index, so the third one, 2, becomes 12.
    EXPECT_EQ(indices[2], 12);
    data->Release(kMemSprites);

    // A sprite without geometry gives none.
    Sprite* empty = Make<Sprite>();
    renderer->SetSprite(empty);
    EXPECT_EQ(renderer->AcquireRenderData(), nullptr);
}

TEST_F(SpriteRendererTest, ThePropertyBlockCarriesTheSpritesTextureAndIsCopiedWhenShared)
{
    // Property names need the registry before Init; the check keeps one that an earlier test has
    // already created.
    if (!FastPropertyNameRegistryExists())
        InitPropertyNameRegistry();
    FastPropertyName mainTex, texelSize, alphaSplit;
    mainTex.Init("_MainTex");
    texelSize.Init("_MainTex_TexelSize");
    alphaSplit.Init("_AlphaSplitEnabled");
    auto* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->Reinitialize(64, 32, kTexFormatRGBA32, 0, 1, -1, 0));
    Sprite* sprite = MakeQuadSprite();
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    EXPECT_EQ(renderer->GetPropertySheet(), nullptr) << "no sprite, no block";

    struct Case
    {
        const char* name;
        Texture2D* texture;
        int32_t textureID;
        Vector4f texel;
    };
    // The order matters: the second case must overwrite the first one's texture and texel size,
    // and it leaves the texture ID 0 that the held block is checked for at the end.
    const Case cases[] = {
        {"with a texture", texture, texture->GetTextureID(), {1.0f / 64, 1.0f / 32, 64, 32}},
        {"without one", nullptr, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        sprite->GetRenderData().texture = c.texture;
        // The texture was changed on the sprite behind the renderer's back. Going through null
        // makes the next call a real change of sprite, so the block is filled again.
        renderer->SetSprite(nullptr);
        renderer->SetSprite(sprite);
        const ShaderPropertySheet* sheet = renderer->GetPropertySheet();
        ASSERT_NE(sheet, nullptr) << c.name;
        const TexturePropertyValue* bound = sheet->GetTextureAt(sheet->FindTextureProperty(mainTex));
        ASSERT_NE(bound, nullptr) << c.name;
        EXPECT_EQ(bound->textureID, c.textureID) << c.name;
        EXPECT_EQ(bound->dimension, int32_t(kTexDim2D)) << c.name;
        EXPECT_EQ(sheet->GetVectorAt(sheet->FindVector(texelSize)), c.texel) << c.name;
        EXPECT_EQ(sheet->GetFloatAt(sheet->FindFloat(alphaSplit)), 0.0f) << c.name;
        EXPECT_EQ(sheet->GetPropertyCount(), 3) << c.name << ": updated in place, not added again";
    }

    // A block a draw still holds is left as it is: the renderer edits a copy.
    ShaderPropertySheet* held = renderer->GetPropertySheet();
    // The extra reference is what makes the block shared. It also keeps the block alive, so its
    // address cannot be reused and the pointer comparison below is meaningful.
    held->AddRef();
    const int32_t heldHash = held->GetHash();
    sprite->GetRenderData().texture = texture;
    renderer->SetSprite(nullptr);
    renderer->SetSprite(sprite);
    EXPECT_NE(renderer->GetPropertySheet(), held);
    EXPECT_EQ(held->GetHash(), heldHash);
    EXPECT_EQ(held->GetTextureAt(held->FindTextureProperty(mainTex))->textureID, 0);
    EXPECT_NE(renderer->GetPropertySheet()->GetHash(), heldHash);
    held->Release(kMemShader);
}

TEST_F(SpriteRendererTest, TheTintIsWrittenInTheActiveColourSpace)
{
    const ColorRGBA half{0.5f, 0.5f, 0.5f, 0.5f};
    const ColorRGBA32 linear = PackSpriteColor(half, true);
    const ColorRGBA32 gamma = PackSpriteColor(half, false);
    // Linear: 0.5 decodes from sRGB to about 0.214, and 0.214 × 255 rounds to 55. Alpha is not
    // decoded: 127.5 rounds to 128.
    EXPECT_EQ((std::vector<int>{linear.r, linear.g, linear.b, linear.a}), (std::vector<int>{55, 55, 55, 128}));
    EXPECT_EQ((std::vector<int>{gamma.r, gamma.g, gamma.b, gamma.a}), (std::vector<int>{128, 128, 128, 128}));

    // The renderers take the space from the player's setting, gamma on a device without sRGB.
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the old value is kept and restored after the loop.
    const bool hadSRGB = caps.hasSRGBReadWrite;
    SetManagerInSlot(kPlayerSettingsSlot, &settings);
    // Linear needs both colour space 1 and sRGB support; either one missing gives gamma.
    for (const auto& [space, srgb, linearTint] : {std::tuple{1, true, true}, {1, false, false}, {0, true, false}})
    {
        settings.m_ActiveColorSpace = space;
        caps.hasSRGBReadWrite = srgb;
        EXPECT_EQ(SpriteRenderer::IsLinearColorSpace(), linearTint) << "space " << space << ", sRGB " << srgb;
    }
    // The slot points at a local object, so it is cleared before that object goes out of scope.
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    caps.hasSRGBReadWrite = hadSRGB;
    EXPECT_FALSE(SpriteRenderer::IsLinearColorSpace()) << "without settings: gamma";
    // 12 bytes of position, 4 of colour and 8 of texture coordinates make 24. Bit 0x02 adds a
    // 12-byte normal, bit 0x80 a 16-byte tangent.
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
        // Three indices for every two vertices, as in a quad with 4 vertices and 6 indices.
        const std::vector<uint32_t> vertices(c.sprites, c.vertices), indices(c.sprites, c.vertices * 3 / 2);
        std::vector<uint32_t> sizes;
        for (const SpriteBatch& batch : PlanSpriteBatches(vertices, indices))
        {
            sizes.push_back(batch.count);
            // A sprite too large for a shared batch gets one to itself, bounded only by what
            // 16-bit indices can address.
            EXPECT_LE(batch.vertexCount, batch.alone ? 65535u : kSpriteBatchMaxVertices) << c.name;
        }
        EXPECT_EQ(sizes, c.batchSizes) << c.name;
    }
    const std::vector<SpriteBatch> first = PlanSpriteBatches(std::vector<uint32_t>(10000, 4), std::vector<uint32_t>(10000, 6));
    // 8129 quads × 4 vertices; the next quad would make 32520 and starts the second batch.
    EXPECT_EQ(first[0].vertexCount, 32516u);
}
