// The UI text graphic over a dynamic DejaVu font: the text setter's marks, its mesh in canvas units at any
// canvas scale, generator pixels per unit, the sub-pixel shift onto the pixel grid, the empty text's empty
// mesh and the alignment's pivots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UITextGraphic : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        for (int32_t i = 0; i < m_NativeRoot->GetComponentCount(); ++i)
            if (m_NativeRoot->GetComponentClassIDAtIndex(i) == Quarn::UI::Canvas::kClassID)
                m_NativeCanvas = static_cast<Quarn::UI::Canvas*>(&m_NativeRoot->GetComponentAtIndex(i));
        ASSERT_NE(m_NativeCanvas, nullptr);
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        m_FontNative = TextTests::ProduceDynamicFont(TextTests::kRegularFontPath, {"DejaVu Sans"}, 16);
        m_GlyphTexture =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_GlyphTexture->Reset();
        m_FontNative->SetTextureID(m_GlyphTexture->GetInstanceID());
        m_FontNative->LoadFontFaces();
        ASSERT_TRUE(m_FontNative->RebuildGlyphAtlas());
        m_Font = Handle<QE::Font>(m_FontNative);
        m_Rect = AddRect("Label", m_Root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(m_Rect);
        m_Text = AddTo<QE::Text>(m_Rect);
        ASSERT_NE(m_Text, nullptr);
        m_Rect->set_sizeDelta(QE::Vector2{200, 40});
        m_Text->set_font(m_Font);
        m_Text->set_text(Str("Hi"));
    }
    void TearDown() override
    {
        // What a collection's finalisers would do at the end of a run.
        if (m_Text->m_TextCache.Get() != nullptr)
            m_Text->m_TextCache->Dispose();
        if (m_Text->m_TextCacheForLayout.Get() != nullptr)
            m_Text->m_TextCacheForLayout->Dispose();
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    static tollan::String* Str(const char* s) { return tollan::NewString(s); }
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    /// The text's mesh as its population builds it.
    std::vector<QE::UIVertex> Populate()
    {
        QE::VertexHelper* vh = QE::New<QE::VertexHelper>().Get();
        m_Text->OnPopulateMeshHelper(vh);
        std::vector<QE::UIVertex> out(size_t(vh->get_currentVertCount()));
        for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
            vh->PopulateUIVertex(&out[size_t(i)], i);
        vh->Dispose();
        return out;
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    Quarn::UI::Canvas* m_NativeCanvas = nullptr;
    QE::GameObject* m_Root = nullptr;
    TextRendering::Font* m_FontNative = nullptr;
    Texture2D* m_GlyphTexture = nullptr;
    QE::Font* m_Font = nullptr;
    QE::RectTransform* m_Rect = nullptr;
    QE::Text* m_Text = nullptr;
};

float Width(const std::vector<QE::UIVertex>& verts)
{
    float lo = 1e9f, hi = -1e9f;
    for (const QE::UIVertex& v : verts)
    {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    return hi - lo;
}
} // namespace

TEST_F(UITextGraphic, ClearingATextStoresEmptyAndMarksOnlyItsVerticesWhileANewTextMarksTheLayoutToo)
{
    UIToolkitScripts::GetUIToolkitScriptsClasses();
    AddTo<UIToolkitScripts::RecordingGroup>(m_Rect);
    auto layoutQueued = [] { return QE::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count(); };
    Update();
    ASSERT_EQ(layoutQueued(), 0);
    ASSERT_FALSE(m_Text->m_VertsDirty);

    m_Text->set_text(Str("Hi"));
    EXPECT_FALSE(m_Text->m_VertsDirty) << "the same text marks nothing";
    m_Text->set_text(nullptr);
    EXPECT_EQ(tollan::StringToUTF8(m_Text->get_text()), "");
    EXPECT_NE(m_Text->get_text(), nullptr);
    EXPECT_TRUE(m_Text->m_VertsDirty);
    EXPECT_EQ(layoutQueued(), 0) << "clearing a text leaves the layout";
    Update();
    m_Text->set_text(Str(""));
    EXPECT_FALSE(m_Text->m_VertsDirty) << "empty over empty";
    m_Text->set_text(Str("Hello"));
    EXPECT_TRUE(m_Text->m_VertsDirty);
    EXPECT_EQ(layoutQueued(), 1);
    Update();
    m_Text->set_fontSize(20);
    EXPECT_TRUE(m_Text->m_VertsDirty);
    EXPECT_EQ(layoutQueued(), 1);
    Update();
    m_Text->set_alignByGeometry(true);
    EXPECT_TRUE(m_Text->m_VertsDirty);
    EXPECT_EQ(layoutQueued(), 0) << "geometry alignment marks only the vertices";
}

TEST_F(UITextGraphic, ACanvasScaledTwiceLaysOutAtTwiceTheSizeAndHalvesTheMeshBack)
{
    const std::vector<QE::UIVertex> single = Populate();
    ASSERT_EQ(single.size(), 8u) << "two characters, one quad each; the end-of-text quad dropped";
    m_NativeCanvas->SetScaleFactor(2.0f);
    EXPECT_EQ(m_Text->get_pixelsPerUnit(), 2.0f);
    const QE::TextLayoutSettings settings = m_Text->BuildGeneratorSettings(QE::Vector2{200, 40});
    EXPECT_EQ(settings.scaleFactor, 2.0f);
    EXPECT_EQ(settings.fontSize, 14) << "the text's own size for a dynamic font";
    const std::vector<QE::UIVertex> doubled = Populate();
    ASSERT_EQ(doubled.size(), 8u);
    EXPECT_NEAR(Width(doubled), Width(single), 1.0f) << "canvas units, not generator pixels";
    EXPECT_GT(Width(single), 5.0f);
}

TEST_F(UITextGraphic, PixelsPerUnitFollowTheCanvasForADynamicFontAndTheOwnSizeOtherwise)
{
    EXPECT_EQ(m_Text->get_pixelsPerUnit(), 1.0f);
    auto* fixed = static_cast<TextRendering::Font*>(
        ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Text->set_font(Handle<QE::Font>(fixed));
    m_NativeCanvas->SetScaleFactor(3.0f);
    const struct
    {
        int32_t ownSize, textSize;
        float pixelsPerUnit;
    } cases[] = {{32, 16, 2.0f}, {10, 40, 0.25f}, {0, 16, 1.0f}, {32, 0, 1.0f}, {32, -4, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ownSize) + " " + std::to_string(c.textSize));
        fixed->SetFontSize(c.ownSize);
        m_Text->set_fontSize(c.textSize);
        EXPECT_EQ(m_Text->get_pixelsPerUnit(), c.pixelsPerUnit);
        const QE::TextLayoutSettings settings = m_Text->BuildGeneratorSettings(QE::Vector2{10, 10});
        EXPECT_EQ(settings.fontSize, 0) << "a fixed font's own size holds";
        EXPECT_EQ(settings.bestFitMinSize, 0);
        EXPECT_EQ(settings.bestFitMaxSize, 0);
    }
}

TEST_F(UITextGraphic, AFractionalRectMovesEveryVertexByOneSubPixelOffset)
{
    m_NativeCanvas->SetRenderMode(0);
    m_NativeCanvas->SetPixelPerfect(true);
    m_Text->set_alignment(QE::TextAnchor::MiddleCenter);
    const std::vector<QE::UIVertex> whole = Populate();
    m_Rect->set_anchoredPosition(QE::Vector2{0.25f, 0.375f});
    const std::vector<QE::UIVertex> moved = Populate();
    ASSERT_EQ(whole.size(), moved.size());
    ASSERT_FALSE(whole.empty());
    // The rect itself moved by (0.25, 0.375) and its vertices live in its own space: the generator's output
    // is unchanged, so every vertex differs by the same shift, which brings the reference back to a pixel.
    const float dx = moved[0].position.x - whole[0].position.x;
    const float dy = moved[0].position.y - whole[0].position.y;
    EXPECT_NEAR(dx, -0.25f, 1e-4f);
    EXPECT_NEAR(dy, -0.375f, 1e-4f);
    for (size_t i = 0; i < whole.size(); ++i)
    {
        EXPECT_NEAR(moved[i].position.x - whole[i].position.x, dx, 1e-4f) << i;
        EXPECT_NEAR(moved[i].position.y - whole[i].position.y, dy, 1e-4f) << i;
        EXPECT_EQ(moved[i].uv0.x, whole[i].uv0.x) << "only positions change";
    }
}

TEST_F(UITextGraphic, AnEmptyTextGivesAnEmptyMeshAndNoFontLeavesTheHelperAlone)
{
    m_Text->set_text(nullptr);
    EXPECT_TRUE(Populate().empty());

    m_Text->set_font(nullptr);
    QE::VertexHelper* vh = QE::New<QE::VertexHelper>().Get();
    vh->AddVertDefaults(QE::Vector3{1, 2, 3}, QE::Color32{1, 2, 3, 4}, QE::Vector2{0, 0});
    m_Text->OnPopulateMeshHelper(vh);
    EXPECT_EQ(vh->get_currentVertCount(), 1) << "untouched";
    vh->Dispose();
}

TEST_F(UITextGraphic, AnAlignmentOutsideTheNineAnchorsPivotsAtTheOrigin)
{
    const struct
    {
        int32_t anchor;
        float x, y;
    } pivots[] = {{0, 0, 1}, {1, 0.5f, 1}, {2, 1, 1}, {3, 0, 0.5f}, {4, 0.5f, 0.5f},
                  {5, 1, 0.5f}, {6, 0, 0},   {7, 0.5f, 0}, {8, 1, 0},      {9, 0, 0}, {-1, 0, 0}};
    for (const auto& p : pivots)
    {
        const QE::Vector2 v = QE::Text::AnchorPivot(static_cast<QE::TextAnchor>(p.anchor));
        EXPECT_EQ(v.x, p.x) << p.anchor;
        EXPECT_EQ(v.y, p.y) << p.anchor;
    }

}
