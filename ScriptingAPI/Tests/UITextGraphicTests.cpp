// The UI text graphic over a dynamic DejaVu font: the text setter's marks, its mesh in canvas units at any
// canvas scale, generator pixels per unit, the sub-pixel shift onto the pixel grid, the empty text's empty
// mesh, the alignment's pivots, the texture it draws with, a glyph texture rebuilt while it populates, and
// its preferred sizes.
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
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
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
// Checks the mesh, layout marks, texture choice and preferred sizes of a text graphic that draws
// with a real dynamic font. SetUp builds a native canvas, a font with its own glyph texture, and a
// label below the canvas that reads "Hi". Populate runs the mesh building by itself and returns
// the vertices, while Update works off the queued rebuilds and so clears earlier marks. The text's
// generators are disposed before the canvas is destroyed.
class UITextGraphic : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        // Finds the native canvas by class ID, because the tests change its scale factor, render
        // mode and pixel-perfect flag directly.
        for (int32_t i = 0; i < m_NativeRoot->GetComponentCount(); ++i)
            if (m_NativeRoot->GetComponentClassIDAtIndex(i) == Quarn::UI::Canvas::kClassID)
                m_NativeCanvas = static_cast<Quarn::UI::Canvas*>(&m_NativeRoot->GetComponentAtIndex(i));
        ASSERT_NE(m_NativeCanvas, nullptr);
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        // The font's own size is 16 while the text keeps its default of 14, so the tests can tell
        // which of the two was used.
        m_FontNative = TextTests::ProduceDynamicFont(TextTests::kRegularFontPath, {"DejaVu Sans"}, 16);
        m_GlyphTexture =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_GlyphTexture->Reset();
        // The font refers to its texture by instance ID, and this must be set before the atlas is
        // rebuilt below, since the glyphs go into that texture.
        m_FontNative->SetTextureID(m_GlyphTexture->GetInstanceID());
        m_FontNative->LoadFontFaces();
        ASSERT_TRUE(m_FontNative->RebuildGlyphAtlas());
        m_Font = Handle<QE::Font>(m_FontNative);
        // Placed under the canvas so that the label takes its scale factor from it.
        m_Rect = AddRect("Label", m_Root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(m_Rect);
        m_Text = AddTo<QE::Text>(m_Rect);
        ASSERT_NE(m_Text, nullptr);
        // Wide enough to keep "Hi" on one line, so the vertex counts do not depend on wrapping.
        m_Rect->set_sizeDelta(QE::Vector2{200, 40});
        m_Text->set_font(m_Font);
        m_Text->set_text(Str("Hi"));
    }
    void TearDown() override
    {
        DisposeGenerators(m_Text);
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    /// What a collection's finalisers would do at the end of a run.
    static void DisposeGenerators(QE::Text* text)
    {
        // Either generator can still be missing if the test never needed it, so both are checked
        // before use.
        if (text->m_TextCache.Get() != nullptr)
            text->m_TextCache->Dispose();
        if (text->m_TextCacheForLayout.Get() != nullptr)
            text->m_TextCacheForLayout->Dispose();
    }
    static tollan::String* Str(const char* s) { return tollan::NewString(s); }
    // Tests call this between steps to empty the layout queue and clear the dirty flag; otherwise
    // marks from one step would be counted in the next.
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    /// The text's mesh as its population builds it.
    std::vector<QE::UIVertex> Populate()
    {
        // A helper of its own keeps the result apart from the mesh the canvas update builds. It is
        // disposed only after the vertices have been copied out.
        QE::VertexHelper* vh = QE::New<QE::VertexHelper>().Get();
        m_Text->OnPopulateMeshHelper(vh);
        std::vector<QE::UIVertex> out(size_t(vh->get_currentVertCount()));
        for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
            vh->PopulateUIVertex(&out[size_t(i)], i);
        vh->Dispose();
        return out;
    }

    /// A material of a shader with a main texture, holding `texture` (none when null).
    QE::Material* MaterialWith(Texture2D* texture)
    {
        auto* shader = dynamic_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScriptText("Shader \"Test/Text\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} } "
                                          "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
                                          "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }"));
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        // With null the property still exists but holds no texture, which is a different case from
        // having no material at all.
        material->SetTexture(mainTex, texture);
        return Handle<QE::Material>(material);
    }

    static Texture2D* NewTexture()
    {
        // Each call gives a separate texture, so a test can tell by identity which source the text
        // drew from.
        auto* t = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        return t;
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    Quarn::UI::Canvas* m_NativeCanvas = nullptr;
    QE::GameObject* m_Root = nullptr;
    // The native side of the same font that m_Font wraps for scripts; sizes and material IDs are
    // set here and seen through the text.
    TextRendering::Font* m_FontNative = nullptr;
    Texture2D* m_GlyphTexture = nullptr;
    QE::Font* m_Font = nullptr;
    QE::RectTransform* m_Rect = nullptr;
    QE::Text* m_Text = nullptr;
};

float Width(const std::vector<QE::UIVertex>& verts)
{
    // The limits start the wrong way round and far outside any mesh, so the first vertex replaces
    // both. An empty list would give -2e9, so callers check the vertex count first.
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
    // A layout group on the label gives a layout mark something to queue, which lets the queue
    // count tell layout changes from vertex changes.
    AddTo<UIToolkitScripts::RecordingGroup>(m_Rect);
    auto layoutQueued = [] { return QE::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count(); };
    // Works off the marks that SetUp left behind; the two checks after it make sure the test
    // starts from a clean state.
    Update();
    ASSERT_EQ(layoutQueued(), 0);
    ASSERT_FALSE(m_Text->m_VertsDirty);

    m_Text->set_text(Str("Hi"));
    EXPECT_FALSE(m_Text->m_VertsDirty) << "the same text marks nothing";
    // Null is stored as an empty string, so get_text does not return null afterwards, and setting
    // "" later counts as no change.
    m_Text->set_text(nullptr);
    EXPECT_EQ(tollan::StringToUTF8(m_Text->get_text()), "");
    EXPECT_NE(m_Text->get_text(), nullptr);
    EXPECT_TRUE(m_Text->m_VertsDirty);
    EXPECT_EQ(layoutQueued(), 0) << "clearing a text leaves the layout";
    Update();
    m_Text->set_text(Str(""));
    EXPECT_FALSE(m_Text->m_VertsDirty) << "empty over empty";
    // Going from empty to some text changes the size the text asks for, so the layout is queued as
    // well as the vertices.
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
    // The generator now lays out at twice the size, and the mesh is divided by the same factor, so
    // its width in canvas units should hardly change.
    m_NativeCanvas->SetScaleFactor(2.0f);
    EXPECT_EQ(m_Text->get_pixelsPerUnit(), 2.0f);
    // The scale travels in its own field, so the font size stays at 14 and is not doubled to 28.
    const QE::TextLayoutSettings settings = m_Text->BuildGeneratorSettings(QE::Vector2{200, 40});
    EXPECT_EQ(settings.scaleFactor, 2.0f);
    EXPECT_EQ(settings.fontSize, 14) << "the text's own size for a dynamic font";
    const std::vector<QE::UIVertex> doubled = Populate();
    ASSERT_EQ(doubled.size(), 8u);
    EXPECT_NEAR(Width(doubled), Width(single), 1.0f) << "canvas units, not generator pixels";
    // Rules out two empty or collapsed meshes, whose widths would also agree.
    EXPECT_GT(Width(single), 5.0f);
}

TEST_F(UITextGraphic, PixelsPerUnitFollowTheCanvasForADynamicFontAndTheOwnSizeOtherwise)
{
    EXPECT_EQ(m_Text->get_pixelsPerUnit(), 1.0f);
    // A freshly produced font without any font data is not dynamic, which makes it the fixed-size
    // case.
    auto* fixed = static_cast<TextRendering::Font*>(
        ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Text->set_font(Handle<QE::Font>(fixed));
    // None of the expected results is 3, so a canvas scale that leaked into the fixed-font path
    // would show up.
    m_NativeCanvas->SetScaleFactor(3.0f);
    const struct
    {
        int32_t ownSize, textSize;
        // The font's own size divided by the text's: 32 / 16 = 2 and 10 / 40 = 0.25. If either
        // size is zero or negative the result is 1, which avoids dividing by zero.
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
    // Moving the vertices onto the pixel grid depends on this flag; without it the two meshes
    // would be equal.
    m_NativeCanvas->SetPixelPerfect(true);
    m_Text->set_alignment(QE::TextAnchor::MiddleCenter);
    const std::vector<QE::UIVertex> whole = Populate();
    // Both offsets are exact in binary and below half a pixel, so rounding goes back to the old
    // pixel and the shift is (-0.25, -0.375).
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
    // One vertex put in beforehand tells a helper that was left alone from one that was cleared,
    // which would report 0.
    vh->AddVertDefaults(QE::Vector3{1, 2, 3}, QE::Color32{1, 2, 3, 4}, QE::Vector2{0, 0});
    m_Text->OnPopulateMeshHelper(vh);
    EXPECT_EQ(vh->get_currentVertCount(), 1) << "untouched";
    vh->Dispose();
}

TEST_F(UITextGraphic, AnAlignmentOutsideTheNineAnchorsPivotsAtTheOrigin)
{
    const struct
    {
        // A plain integer, so that 9 and -1, which name no anchor, can be tried too. The anchors
        // run row by row from the top left: 5 is the middle row's right end, hence (1, 0.5).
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

TEST_F(UITextGraphic, TheFontsMaterialTextureComesFirstThenTheOwnMaterialsThenWhite)
{
    // The fixture does not start the shader system, and only this test creates materials, so it
    // starts the system here and shuts it down itself.
    InitPropertyNameRegistry();
    InitShaderSystem();
    {
        // Lives in its own block so that it is gone before the clean-up calls at the end of the
        // test.
        ShaderRuntimeTestDevice device{kGfxRendererNone};
        // The graphic's white default (none here: the tests load no built-in resources).
        QE::Texture* white = QE::Texture2D::get_whiteTexture().Get();
        EXPECT_EQ(m_Text->get_mainTexture().Get(), white) << "a font without material, no own material";

        Texture2D* own = NewTexture();
        QE::Material* ownMaterial = MaterialWith(own);
        m_Text->set_material(ownMaterial);
        // Comparing wrappers works because the same native texture gives the same script object
        // each time.
        EXPECT_EQ(m_Text->get_mainTexture().Get(), Handle<QE::Texture>(own));
        m_Text->set_material(MaterialWith(nullptr));
        EXPECT_EQ(m_Text->get_mainTexture().Get(), nullptr) << "an own material without texture draws none";

        Quarn::Material* fontMaterial = dynamic_cast<Quarn::Material*>(
            GetCachedPtrFromScriptingWrapper(MaterialWith(m_GlyphTexture)));
        // From here on the font has a material with a texture, which takes precedence over the
        // text's own material, whatever that holds.
        m_FontNative->SetMaterialID(fontMaterial->GetInstanceID());
        EXPECT_EQ(m_Text->get_mainTexture().Get(), Handle<QE::Texture>(m_GlyphTexture)) << "the glyph texture wins";
        // Removes only the texture; the font still has its material, so this covers the middle
        // step of the fallback.
        fontMaterial->SetTexture([] {
            FastPropertyName n;
            n.Init("_MainTex");
            return n;
        }(), nullptr);
        m_Text->set_material(ownMaterial);
        EXPECT_EQ(m_Text->get_mainTexture().Get(), Handle<QE::Texture>(own))
            << "a font material without texture falls back to the own material";
        // A default instance ID leaves the font without a material, and with the own material
        // cleared next, only the white default remains.
        m_FontNative->SetMaterialID(InstanceID());
        m_Text->set_material(nullptr);
        EXPECT_EQ(m_Text->get_mainTexture().Get(), white);
    }
    CleanupMaterialClass();
    SetDefaultRuntimeShader(nullptr);
    CleanupShaderSystem();
}

TEST_F(UITextGraphic, AGlyphTextureRebuiltWhileTheTextPopulatesIsIgnoredByItButHeardByTheOthers)
{
    QE::RectTransform* otherRect = AddRect("Other", m_Root->get_transform().Get());
    AddTo<QE::CanvasRenderer>(otherRect);
    // Shares the font but takes no part in the population below, so its dirty flag shows whether
    // the rebuild was announced.
    QE::Text* other = AddTo<QE::Text>(otherRect);
    other->set_font(m_Font);
    other->set_text(Str("Hi"));
    // Clears both texts' dirty flags, so a flag found set later must come from the population.
    Update();
    ASSERT_FALSE(m_Text->m_VertsDirty);
    ASSERT_FALSE(other->m_VertsDirty);

    // Large glyphs the atlas lacks: the population makes the font rebuild its glyph texture. The fields are
    // written directly so that nothing is marked before the population.
    m_Text->m_Text = Str("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    m_Text->m_FontData->set_fontSize(90);
    // Leaves room for all the glyphs at size 90, so none is cut off and the 26 + 26 + 10 = 62
    // characters give 62 quads.
    m_Rect->set_sizeDelta(QE::Vector2{4000, 4000});
    const size_t quads = Populate().size() / 4;
    EXPECT_EQ(quads, 62u);
    EXPECT_TRUE(other->m_VertsDirty) << "the other text heard the rebuild (the glyph texture was rebuilt)";
    EXPECT_FALSE(m_Text->m_VertsDirty) << "the populating text ignores it";
    EXPECT_FALSE(m_Text->m_DisableFontTextureRebuiltCallback) << "the guard is off after the population";

    Update();
    ASSERT_FALSE(m_Text->m_VertsDirty);
    // Calls the font's notification handler directly, now that the guard is off, so the text has
    // to mark its vertices.
    m_Text->FontTextureChanged();
    EXPECT_TRUE(m_Text->m_VertsDirty) << "a rebuild after the population is heard again";
    Update();
    // TearDown disposes only the generators of m_Text, so the second text's have to be released
    // here.
    DisposeGenerators(other);
}

TEST_F(UITextGraphic, PreferredWidthIgnoresTheRectAndPreferredHeightWrapsAtItsWidthInCanvasUnits)
{
    m_Text->set_text(Str("one two three four five six"));
    // Far narrower than the sentence, so the height has to be measured over wrapped lines while
    // the preferred width ignores the limit.
    m_Rect->set_sizeDelta(QE::Vector2{60, 10});
    const float width = m_Text->get_preferredWidth();
    const float narrowHeight = m_Text->get_preferredHeight();
    m_Rect->set_sizeDelta(QE::Vector2{1000, 10});
    const float wideHeight = m_Text->get_preferredHeight();
    EXPECT_GT(width, 120.0f) << "one line, far wider than the 60-unit rect";
    EXPECT_EQ(m_Text->get_preferredWidth(), width) << "the rect's width does not matter";
    EXPECT_GT(wideHeight, 10.0f) << "one line of a size-14 font, above the rect's height";
    EXPECT_LT(wideHeight, 25.0f);
    // Three lines would be about 3 times the single-line height; 2.5 leaves room for line spacing
    // yet still rules out two lines.
    EXPECT_GT(narrowHeight, 2.5f * wideHeight) << "wrapped at 60 units into three lines or more";

    // The rect is still 1000 units wide, so the height is compared with the single-line one.
    m_NativeCanvas->SetScaleFactor(2.0f);
    // Glyphs hinted at twice the size differ by a pixel here and there.
    EXPECT_NEAR(m_Text->get_preferredWidth(), width, 0.02f * width) << "laid out at twice the size, reported in canvas units";
    // The tolerance is wider than for the width, because a rounded pixel is a larger share of one
    // line's height than of a whole sentence's width.
    EXPECT_NEAR(m_Text->get_preferredHeight(), wideHeight, 0.1f * wideHeight);

}
