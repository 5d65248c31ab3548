// The raw image: its quad over the pixel-adjusted rect with the UV rect's corners (mirrored by a negative
// size), the native size from the texture times the UV rect, and the marks its setters make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
// Builds a canvas with one 100 x 50 child rect that carries a canvas renderer and a raw image,
// then drives the image's setters and reads the effects back. The mesh is read through a vertex
// helper, the native size through the rect's size delta and the pending work through the image's
// two dirty flags. MakeTexture supplies textures of a chosen size, and Update runs the canvas
// registry's pass, which has to come between two checks of the flags because it is what clears
// them.
class UIRawImages : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        // The step through void lets the cast compile without a known relation between the two
        // pointer types. Nothing is checked at run time, so the wrapper must really belong to a
        // game object.
        auto* root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        m_Rect = AddRect("Backdrop", root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(m_Rect);
        m_Image = AddTo<QE::RawImage>(m_Rect);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // m_Image without checking it for null.
        ASSERT_NE(m_Image, nullptr);
        m_Rect->set_sizeDelta(QE::Vector2{100, 50});
    }
    void TearDown() override
    {
        // The backdrop is a child of this root, so the rect and the image go with it, while the
        // base fixture is still standing.
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    QE::Texture* MakeTexture(int32_t w, int32_t h)
    {
        auto* t =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(t->Reinitialize(w, h, kTexFormatRGBA32, 0, 1, -1, 0));
        return static_cast<QE::Texture*>(static_cast<void*>(GetOrCreateScriptingWrapper(t)));
    }
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::RectTransform* m_Rect = nullptr;
    QE::RawImage* m_Image = nullptr;
};
} // namespace

TEST_F(UIRawImages, OneQuadOverTheRectCarriesTheUVRectsCornersAndANegativeWidthMirrorsThem)
{
    EXPECT_EQ(m_Image->get_uvRect().width, 1.0f);
    EXPECT_EQ(m_Image->get_uvRect().height, 1.0f);
    QE::VertexHelper* vh = QE::New<QE::VertexHelper>().Get();
    m_Image->OnPopulateMeshHelper(vh);
    EXPECT_EQ(vh->get_currentVertCount(), 0) << "no texture (and no white default in the tests): no quad";

    m_Image->set_texture(MakeTexture(64, 32));
    m_Image->set_color(QE::Color{1.0f, 0.5f, 0.0f, 0.25f});
    // Left and bottom are the UV rect's x and y; right and top add its width and height. For
    // {0.25, 0.5, 0.5, 0.25}, u runs from 0.25 to 0.75 and v from 0.5 to 0.75. For a width of -1
    // from x 1, the left corners get 1 and the right ones 0, which mirrors the picture.
    const struct
    {
        QE::Rect uv;
        float u[4], v[4]; // at (L, B), (L, T), (R, T), (R, B)
    } cases[] = {
        {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 0}},
        {{0, 0, 2, 2}, {0, 0, 2, 2}, {0, 2, 2, 0}},
        {{0.25f, 0.5f, 0.5f, 0.25f}, {0.25f, 0.25f, 0.75f, 0.75f}, {0.5f, 0.75f, 0.75f, 0.5f}},
        {{1, 0, -1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}},
    };
    // The 100 x 50 rect lies around its pivot at the centre, so its corners are at plus or minus
    // 50 and 25, in the same corner order as u and v.
    const float x[4] = {-50, -50, 50, 50}, y[4] = {-25, 25, 25, -25};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.uv.x) + " " + std::to_string(c.uv.width));
        m_Image->set_uvRect(c.uv);
        m_Image->OnPopulateMeshHelper(vh);
        // The helper is shared by all the cases, so a count of 4 each time also shows that
        // populating replaces the earlier quad and doesn't append to it.
        ASSERT_EQ(vh->get_currentVertCount(), 4);
        ASSERT_EQ(vh->get_currentIndexCount(), 6);
        for (int32_t i = 0; i < 4; ++i)
        {
            QE::UIVertex v{};
            vh->PopulateUIVertex(&v, i);
            EXPECT_EQ(v.position.x, x[i]) << i;
            EXPECT_EQ(v.position.y, y[i]) << i;
            EXPECT_EQ(v.uv0.x, c.u[i]) << i;
            EXPECT_EQ(v.uv0.y, c.v[i]) << i;
            EXPECT_EQ(v.color.r, 255);
            // Channels are cut down to bytes, not rounded: 0.5 x 255 is 127.5 and gives 127, and
            // 0.25 x 255 is 63.75 and gives 63.
            EXPECT_EQ(v.color.g, 127);
            EXPECT_EQ(v.color.b, 0);
            EXPECT_EQ(v.color.a, 63);
        }
    }
    vh->Dispose();
}

TEST_F(UIRawImages, TheNativeSizeIsTheTexturesPixelsTimesTheUVRectRoundedHalfToEven)
{
    m_Image->SetNativeSize();
    EXPECT_EQ(m_Rect->get_sizeDelta().x, 100.0f) << "without a texture nothing changes";
    // Anchors held apart would make the size delta relative to the parent's size. SetNativeSize
    // has to bring them together for the delta to be the size itself.
    m_Rect->set_anchorMin(QE::Vector2{0.25f, 0.5f});
    m_Rect->set_anchorMax(QE::Vector2{0.75f, 1.0f});
    const struct
    {
        int32_t w, h;
        QE::Rect uv;
        float sizeX, sizeY;
    } cases[] = {
        {64, 32, {0, 0, 2, 2}, 128, 64},
        {5, 7, {0, 0, 0.5f, 0.5f}, 2, 4}, // 2.5 and 3.5 to even
        {64, 32, {0, 0, -1, 0.25f}, -64, 8},
    };
    for (const auto& c : cases)
    {
        m_Image->set_texture(MakeTexture(c.w, c.h));
        m_Image->set_uvRect(c.uv);
        m_Image->SetNativeSize();
        EXPECT_EQ(m_Rect->get_sizeDelta().x, c.sizeX) << c.w;
        EXPECT_EQ(m_Rect->get_sizeDelta().y, c.sizeY) << c.h;
        EXPECT_EQ(m_Rect->get_anchorMax().x, 0.25f) << "anchor max closed onto anchor min";
        EXPECT_EQ(m_Rect->get_anchorMax().y, 0.5f);
    }
}

TEST_F(UIRawImages, ANewTextureMarksVerticesAndMaterialAndANewUVRectOnlyTheVertices)
{
    QE::Texture* texture = MakeTexture(8, 8);
    m_Image->set_texture(texture);
    EXPECT_TRUE(m_Image->m_VertsDirty);
    EXPECT_TRUE(m_Image->m_MaterialDirty);
    EXPECT_EQ(m_Image->get_mainTexture().Get(), texture) << "its own texture is what it draws";
    Update();
    // These two are fatal because the checks that follow mean nothing unless both flags start out
    // clear.
    ASSERT_FALSE(m_Image->m_VertsDirty);
    ASSERT_FALSE(m_Image->m_MaterialDirty);

    m_Image->set_texture(texture);
    m_Image->set_uvRect(QE::Rect{0, 0, 1, 1});
    EXPECT_FALSE(m_Image->m_VertsDirty) << "the same texture and the same rect mark nothing";
    EXPECT_FALSE(m_Image->m_MaterialDirty);
    m_Image->set_uvRect(QE::Rect{0, 0, 1, 0.5f});
    EXPECT_TRUE(m_Image->m_VertsDirty);
    EXPECT_FALSE(m_Image->m_MaterialDirty);
    // Clears the vertex mark left by the new UV rect, so that the marks seen next can come only
    // from removing the texture.
    Update();
    m_Image->set_texture(nullptr);
    EXPECT_TRUE(m_Image->m_VertsDirty);
    EXPECT_TRUE(m_Image->m_MaterialDirty);
    EXPECT_EQ(m_Image->get_texture().Get(), nullptr);
}
