// The image's meshes: sliced (with and without its centre, borders shrunk to a small rect), tiled (the last
// tile of a row cut with its UVs, hostile tile sizes bounded), filled (horizontal from the right, radial
// quadrants), native size, layout sizes, the alpha test (a hit from the threshold up), fill settings clamped
// when read from a file, and the sprite, type and mask setters marking only on change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Holds one image on a canvas, 100 by 50 to begin with, and a 64 by 64 texture from which the
// tests cut sprites. Most tests set a sprite, type and size, have the image fill a new vertex
// helper directly, and then check vertex counts, positions and UVs.
class UIImages : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        auto* root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        QE::RectTransform* rect = AddRect("Board", root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(rect);
        m_Image = AddTo<QE::Image>(rect);
        ASSERT_NE(m_Image, nullptr);
        Size(100, 50);
        m_Texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(m_Texture->Reinitialize(64, 64, kTexFormatRGBA32, 0, 1, -1, 0));
    }
    void TearDown() override
    {
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    void Size(float w, float h) { m_Image->get_rectTransform()->set_sizeDelta(QE::Vector2{w, h}); }

    /// A sprite over the whole texture, `w` × `h` pixels with the border (left, bottom, right, top).
    QE::Sprite* MakeSprite(float w, float h, Vector4f border = {}, float pixelsPerUnit = 100.0f)
    {
        auto* sprite = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = m_Texture;
        // The texture rect and the sprite's own rect have the same size and start at the texture's
        // origin. A 64 by 64 sprite thus covers the whole texture and a smaller one only a part of
        // it.
        rd.textureRect = Rectf{0, 0, w, h};
        sprite->SetRect(Rectf{0, 0, w, h});
        sprite->SetBorder(border);
        sprite->SetPixelsToUnits(pixelsPerUnit);
        return static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(sprite)));
    }

    /// The image's mesh as its population builds it.
    QE::VertexHelper* Populate()
    {
        QE::VertexHelper* vh = QE::New<QE::VertexHelper>().Get();
        // Calls the population directly with an empty helper, so the counts belong to this one
        // build and depend on neither the dirty flags nor the update registry.
        m_Image->OnPopulateMeshHelper(vh);
        return vh;
    }
    // Quads take four vertices each, so quad n starts at 4 * n. In the quads read by these tests,
    // offset 0 is the minimum corner and offset 2 the maximum corner.
    static QE::UIVertex At(QE::VertexHelper* vh, int32_t i)
    {
        QE::UIVertex v{};
        vh->PopulateUIVertex(&v, i);
        return v;
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::Image* m_Image = nullptr;
    Texture2D* m_Texture = nullptr;
};
} // namespace

TEST_F(UIImages, TheSpriteTypeAndMaskSettersMarkOnlyOnChange)
{
    QE::Sprite* first = MakeSprite(32, 32);
    QE::Sprite* second = MakeSprite(16, 16);
    m_Image->set_sprite(first);
    // Works off the marks left by creating the image and giving it its first sprite.
    QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
    // The flags are reset by hand between steps, so each check sees only what the latest setter
    // marked.
    const auto clear = [this] {
        m_Image->m_VertsDirty = false;
        m_Image->m_MaterialDirty = false;
    };
    clear();
    m_Image->set_sprite(first);
    m_Image->set_type(QE::ImageType::Simple);
    EXPECT_FALSE(m_Image->m_VertsDirty) << "the same sprite and type";
    EXPECT_FALSE(m_Image->m_MaterialDirty);
    m_Image->set_type(QE::ImageType::Sliced);
    EXPECT_TRUE(m_Image->m_VertsDirty);
    EXPECT_FALSE(m_Image->m_MaterialDirty) << "a new type marks the vertices only";
    clear();
    m_Image->set_sprite(second);
    EXPECT_TRUE(m_Image->m_VertsDirty);
    EXPECT_TRUE(m_Image->m_MaterialDirty) << "a new sprite marks everything";
    EXPECT_EQ(m_Image->get_sprite().Get(), second);

    // The mask's flag: no change does nothing; a mask without a graphic only stores it.
    auto* mask = AddTo<QE::Mask>(m_Image->get_rectTransform().Get());
    // Cleared again after the mask was added, so that a mark from adding it cannot pass for one
    // from its setter.
    clear();
    mask->set_showMaskGraphic(true);
    EXPECT_FALSE(m_Image->m_MaterialDirty);
    mask->set_showMaskGraphic(false);
    EXPECT_TRUE(m_Image->m_MaterialDirty);
    auto* bare = AddTo<QE::Mask>(AddRect("Bare"));
    // This object has no graphic to mark, so the setter must cope with finding none and still keep
    // the value.
    bare->set_showMaskGraphic(false);
    EXPECT_FALSE(bare->get_showMaskGraphic());
}

TEST_F(UIImages, ASlicedImageKeepsItsBordersAndShrinksThemToARectSmallerThanTheirSum)
{
    m_Image->set_sprite(MakeSprite(64, 64, {8, 8, 8, 8}));
    m_Image->set_type(QE::ImageType::Sliced);
    // Borders on all four sides cut the rect into 3 by 3 quads, 9 * 4 = 36 vertices; without the
    // centre 8 * 4 = 32 remain.
    EXPECT_EQ(Populate()->get_currentVertCount(), 36);
    m_Image->set_fillCenter(false);
    QE::VertexHelper* hollow = Populate();
    EXPECT_EQ(hollow->get_currentVertCount(), 32) << "no centre quad";
    // The rect is centred on its pivot: x from -50; the left border is 8 sprite pixels = 8 canvas units.
    EXPECT_EQ(At(hollow, 0).position.x, -50.0f);
    EXPECT_EQ(At(hollow, 2).position.x, -42.0f);

    Size(10, 50); // borders 8 + 8 on a width of 10: 5 each
    QE::VertexHelper* small = Populate();
    // The rect now spans -5 to 5. The borders need 16 on a width of 10, so each shrinks by 10 /
    // 16, from 8 to 5, and the left one ends at -5 + 5 = 0.
    EXPECT_EQ(At(small, 2).position.x, 0.0f) << "the borders meet in the middle";

    m_Image->set_sprite(MakeSprite(64, 64));
    EXPECT_EQ(Populate()->get_currentVertCount(), 4) << "no border: the simple quad";
}

TEST_F(UIImages, ATiledRowEndsWithAHalfTileWhoseUVsEndHalfway)
{
    // 20-pixel tiles (no border) at 100 pixels per unit against a canvas reference of 100: 20 units each.
    m_Image->set_sprite(MakeSprite(20, 20));
    m_Image->set_type(QE::ImageType::Tiled);
    // 50 / 20 is 2.5 tiles: two whole ones and one of 10 units. The height of 20 fits exactly one
    // row.
    Size(50, 20);
    QE::VertexHelper* vh = Populate();
    ASSERT_EQ(vh->get_currentVertCount(), 12) << "three tiles in one row";
    const QE::UIVertex farCorner = At(vh, 10); // the third tile's (max, max) corner
    EXPECT_FLOAT_EQ(farCorner.position.x, 25.0f);
    // Vertex 8 is the third tile's left edge, and vertex 2 is the right edge of the first, uncut
    // tile. Each tile starts its UVs anew, so together they give the full range of which the cut
    // tile may show half.
    const float uMin = At(vh, 8).uv0.x, uMax = At(vh, 2).uv0.x;
    EXPECT_FLOAT_EQ(farCorner.uv0.x, uMin + (uMax - uMin) * 0.5f);
}

TEST_F(UIImages, HostileTileSizesTileOnceOrStopAtTheVertexLimit)
{
    m_Image->set_type(QE::ImageType::Tiled);
    // Borders wider than the sprite: a negative tile size covers the inner rect with one tile.
    m_Image->set_sprite(MakeSprite(10, 10, {20, 20, 20, 20}));
    Size(300, 300);
    // The tile would be 10 - 20 - 20 = -30 pixels wide. Dividing by that has no useful result, so
    // the centre and each edge get one tile, which makes nine quads with the corners.
    EXPECT_EQ(Populate()->get_currentVertCount(), 4 * 9);

    // A tiny sprite on a huge rect: tiling stops below 65000 vertices with one logged error.
    m_Image->set_sprite(MakeSprite(1, 1, {}, 1e6f));
    Size(1e6f, 1e6f);
    // One pixel at 1e6 pixels per unit is 0.0001 canvas units, so a side of 1e6 would need 1e10
    // tiles, more than a 32-bit integer holds. The limit must therefore apply before such a count
    // is used as an integer.
    QE::VertexHelper* vh = Populate();
    EXPECT_LT(vh->get_currentVertCount(), 65000);
    // The lower bound shows that the image is still tiled up to near the limit and not dropped.
    EXPECT_GT(vh->get_currentVertCount(), 64000);
    EXPECT_EQ(Errors().size(), 1u);

    // A sprite whose rect rounds to zero pixels draws nothing (logged).
    ClearLog();
    m_Image->set_type(QE::ImageType::Simple);
    m_Image->set_sprite(MakeSprite(0.4f, 10));
    EXPECT_EQ(Populate()->get_currentVertCount(), 0);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(UIImages, FillsRevealTheirShareFromTheirOrigin)
{
    m_Image->set_sprite(MakeSprite(64, 64));
    m_Image->set_type(QE::ImageType::Filled);
    m_Image->set_fillMethod(QE::FillMethod::Horizontal);
    // Set after the fill method, because a change of method puts the origin back to 0. For a
    // horizontal fill, origin 1 is the right edge.
    m_Image->set_fillOrigin(1);
    m_Image->set_fillAmount(0.25f);
    QE::VertexHelper* right = Populate();
    ASSERT_EQ(right->get_currentVertCount(), 4);
    EXPECT_FLOAT_EQ(At(right, 0).position.x, 25.0f) << "the right quarter of -50..50";
    EXPECT_FLOAT_EQ(At(right, 2).position.x, 50.0f);
    // A quarter from the right starts at 50 - 100 * 0.25 = 25, and the UVs are cut in the same
    // proportion, so they start at 0.75. The texture is thus cropped and not squeezed.
    EXPECT_FLOAT_EQ(At(right, 0).uv0.x, 0.75f);

    m_Image->set_fillMethod(QE::FillMethod::Radial360);
    EXPECT_EQ(m_Image->get_fillOrigin(), 0) << "a new method starts at origin 0";
    m_Image->set_fillAmount(0.5f);
    m_Image->set_fillClockwise(true);
    QE::VertexHelper* half = Populate();
    ASSERT_EQ(half->get_currentVertCount(), 8) << "two whole quadrants";
    // Half of a full turn covers two quadrants entirely and the other two not at all, so no vertex
    // may lie right of the centre at 0.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_LE(At(half, i).position.x, 0.0f) << "the left half only, vertex " << i;

    // A share this close to 0 gives no vertices at all, not a very thin shape.
    m_Image->set_fillAmount(0.0005f);
    EXPECT_EQ(Populate()->get_currentVertCount(), 0);
    m_Image->set_fillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m_Image->get_fillAmount(), 0.0f) << "NaN clamps to 0";
}

TEST_F(UIImages, StoredFillSettingsAreClampedWhenRead)
{
    struct Case
    {
        QE::FillMethod method;
        int32_t origin;
        float amount;
        int32_t expectedOrigin;
        float expectedAmount;
    };
    // An origin that the method does not have becomes 0, not the nearest valid one: 2 is too high
    // for a horizontal fill, while 3 is valid for a radial 90 fill and stays. The amount, in
    // contrast, moves to the nearest end, so 2 becomes 1 and -1 becomes 0.
    for (const Case& c : {Case{QE::FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, Case{QE::FillMethod::Radial90, 3, 2.0f, 3, 1.0f},
                          Case{QE::FillMethod::Radial360, 7, -1.0f, 0, 0.0f}, Case{QE::FillMethod::Vertical, -4, 0.2f, 0, 0.2f}})
    {
        // The fields are written directly, past the setters and their clamping, as reading stored
        // data would do.
        m_Image->m_FillMethod = c.method;
        m_Image->m_FillOrigin = c.origin;
        m_Image->m_FillAmount = c.amount;
        m_Image->OnAfterDeserialize();
        EXPECT_EQ(m_Image->m_FillOrigin, c.expectedOrigin);
        EXPECT_EQ(m_Image->m_FillAmount, c.expectedAmount);
    }
    // Set after the loop and without OnAfterDeserialize, so the mesh population itself meets the
    // unknown method.
    m_Image->m_FillMethod = static_cast<QE::FillMethod>(99);
    m_Image->m_FillAmount = 0.5f;
    m_Image->m_Type = QE::ImageType::Filled;
    m_Image->set_sprite(MakeSprite(64, 64));
    EXPECT_EQ(Populate()->get_currentVertCount(), 0) << "an unknown fill method draws nothing";
}

TEST_F(UIImages, TheNativeSizeAndThePreferredSizeComeFromTheSprite)
{
    // Without a sprite this call must do no harm, and the preferred width is then 0.
    m_Image->SetNativeSize();
    EXPECT_EQ(m_Image->get_preferredWidth(), 0.0f) << "no sprite";
    m_Image->set_sprite(MakeSprite(200, 100, {}, 100.0f));
    m_Image->SetNativeSize();
    const QE::Vector2 size = m_Image->get_rectTransform()->get_sizeDelta();
    // 200 pixels at 100 pixels per unit are 2 units, which the canvas reference of 100 turns back
    // into 200.
    EXPECT_EQ(size.x, 200.0f);
    EXPECT_EQ(size.y, 100.0f);
    EXPECT_EQ(m_Image->get_preferredWidth(), 200.0f);
    EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(m_Image->get_rectTransform()), 200.0f);
    auto* element = AddTo<QE::LayoutElement>(m_Image->get_rectTransform().Get());
    element->set_preferredWidth(300);
    // The layout element's 300 is used in place of the 200 from the sprite.
    EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(m_Image->get_rectTransform()), 300.0f);
}

TEST_F(UIImages, TheAlphaTestTakesAHitWhereTheSpriteIsAtLeastAsOpaqueAsTheThreshold)
{
    // Float channels hold 0.5 exactly. With 8 bits it would fall between 127 and 128 of 255, and
    // the case where alpha equals the threshold could not be tested.
    ASSERT_TRUE(m_Texture->Reinitialize(64, 64, kTexFormatRGBAFloat, 0, 1, 1, 0));
    m_Image->set_sprite(MakeSprite(64, 64));
    const auto hitWhereAlphaIs = [&](float alpha) {
        // All pixels get the same alpha, so the result does not depend on which pixel the tested
        // point falls on.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                m_Texture->SetPixel(0, x, y, ColorRGBA{1, 1, 1, alpha});
        return m_Image->IsRaycastLocationValid(QE::Vector2{10, 5}, tollan::Ref<QE::Camera>());
    };
    m_Image->set_eventAlphaThreshold(0.5f);
    struct Case
    {
        float alpha;
        bool hit;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.75f, true}, Case{0.499f, false}, Case{0.0f, false}})
        EXPECT_EQ(hitWhereAlphaIs(c.alpha), c.hit) << "alpha " << c.alpha;
    m_Image->set_eventAlphaThreshold(1.0f);
    // The sprite is fully transparent here, so the hit can come only from the test being skipped.
    EXPECT_TRUE(hitWhereAlphaIs(0.0f)) << "a threshold of 1 turns the test off";
    EXPECT_TRUE(Errors().empty());
}
