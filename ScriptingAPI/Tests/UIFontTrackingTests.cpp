// Stored text settings and the font tracker: sizes clamped when a record is read, the defaults, texts filed
// once under their current font, the rebuilt-texture notice heard only while a font has texts, and texts
// whose font was destroyed left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Puts texts on a scripted canvas, changes their fonts and enabled state, and raises the texture
// notice by hand to see which texts become dirty. Whether anyone listens is read from the static
// delegate on the font class. Dirty flags stay set until Update runs a canvas rebuild, so a test
// has to call it before it can expect a text to be clean. The canvas and two fonts are made for
// each test; the stored size test works on bare records and does not use them.
class UIFontTracking : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        // The first string is the object's name, the next ones its components, and the null ends
        // the list.
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        // The cast goes through void* because the wrapper's declared type is not one that converts
        // to the scripted game object directly.
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        m_FirstNative = NewFont();
        m_SecondNative = NewFont();
        m_First = Handle<QE::Font>(m_FirstNative);
        m_Second = Handle<QE::Font>(m_SecondNative);
    }
    void TearDown() override
    {
        // The canvas, with the texts made under it, goes while the base fixture it was built on is
        // still up.
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    static TextRendering::Font* NewFont()
    {
        return static_cast<TextRendering::Font*>(
            ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// An enabled text on a board of its own under the canvas, its geometry rebuilt once.
    QE::Text* AddText(const char* name, QE::Font* font)
    {
        QE::RectTransform* rect = AddRect(name, m_Root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(rect);
        auto* text = AddTo<QE::Text>(rect);
        rect->set_sizeDelta(QE::Vector2{100, 30});
        text->set_font(font);
        // Creating the text and setting its font leave it dirty. This rebuild cleans it, so a flag
        // seen later comes from what the test did.
        Update();
        return text;
    }

    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    // Any subscriber counts, not only the font tracker, so the answer is useful only if nothing
    // else listens.
    static bool Listening() { return QE::Font::Statics()->textureRebuilt != nullptr; }
    /// The engine's notice that the font's glyph texture was rebuilt.
    static void Rebuilt(TextRendering::Font* font) { ASSERT_TRUE(TextRendering::InvokeFontTextureRebuilt(*font)); }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::GameObject* m_Root = nullptr;
    TextRendering::Font* m_FirstNative = nullptr;
    TextRendering::Font* m_SecondNative = nullptr;
    QE::Font* m_First = nullptr;
    QE::Font* m_Second = nullptr;
};
} // namespace

TEST_F(UIFontTracking, StoredSizesAreClampedWhenReadAndTheDefaultsAreAFreshRecord)
{
    const struct
    {
        // The three stored values, then what reading must give. In each row the values read keep 0
        // <= minimum <= size <= maximum <= 300; the last row sits on the upper bound and stays as
        // it is.
        int32_t size, minSize, maxSize;
        int32_t readSize, readMin, readMax;
    } cases[] = {
        {500, 20, 10, 300, 20, 300}, // size capped, the maximum raised to it
        {14, 30, 40, 14, 14, 40},    // a minimum above the size comes down to it
        {-5, -1, -7, 0, 0, 0},       // negatives become 0
        {20, 5, 400, 20, 5, 300},    // a maximum past the cap
        {300, 300, 300, 300, 300, 300},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.minSize) + " " + std::to_string(c.maxSize));
        QE::FontData* data = QE::New<QE::FontData>().Get();
        data->set_fontSize(c.size);
        data->set_minSize(c.minSize);
        data->set_maxSize(c.maxSize);
        EXPECT_EQ(data->get_fontSize(), c.size) << "the setters store as given";
        // Writing must not clamp. A maximum of 10, -7 or 400 would change here if it did, while
        // the clamping belongs to the read below.
        data->OnBeforeSerialize();
        EXPECT_EQ(data->get_maxSize(), c.maxSize);
        data->OnAfterDeserialize();
        EXPECT_EQ(data->get_fontSize(), c.readSize);
        EXPECT_EQ(data->get_minSize(), c.readMin);
        EXPECT_EQ(data->get_maxSize(), c.readMax);
    }

    // A bare new record is zeroed, with rich text off; the usable values, such as size 14, come
    // only from get_defaultFontData.
    QE::FontData* plain = QE::New<QE::FontData>().Get();
    EXPECT_EQ(plain->get_fontSize(), 0);
    EXPECT_FALSE(plain->get_richText());
    EXPECT_EQ(plain->get_lineSpacing(), 0.0f);
    QE::FontData* defaults = QE::FontData::get_defaultFontData().Get();
    // Separate records mean that a change to one caller's defaults cannot reach another's.
    EXPECT_NE(defaults, QE::FontData::get_defaultFontData().Get()) << "a new record on every call";
    EXPECT_EQ(defaults->get_font().Get(), nullptr);
    EXPECT_EQ(defaults->get_fontSize(), 14);
    EXPECT_EQ(defaults->get_fontStyle(), QE::FontStyle::Normal);
    EXPECT_FALSE(defaults->get_bestFit());
    EXPECT_EQ(defaults->get_minSize(), 10);
    EXPECT_EQ(defaults->get_maxSize(), 40);
    EXPECT_EQ(defaults->get_alignment(), QE::TextAnchor::UpperLeft);
    EXPECT_FALSE(defaults->get_alignByGeometry());
    EXPECT_TRUE(defaults->get_richText());
    EXPECT_EQ(defaults->get_horizontalOverflow(), QE::HorizontalWrapMode::Wrap);
    EXPECT_EQ(defaults->get_verticalOverflow(), QE::VerticalWrapMode::Truncate);
    EXPECT_EQ(defaults->get_lineSpacing(), 1.0f);
}

TEST_F(UIFontTracking, TheNoticeIsHeardWhileAFontHasTextsAndReachesOnlyThatFontsTexts)
{
    // Shows that no subscriber is left from before, so the true result below comes from the texts
    // added here.
    EXPECT_FALSE(Listening());
    QE::Text* a = AddText("A", m_First);
    QE::Text* b = AddText("B", m_First);
    QE::Text* c = AddText("C", m_Second);
    EXPECT_TRUE(Listening());
    // The clean starting point: without it the dirty flag checked after the notice would prove
    // nothing.
    EXPECT_FALSE(a->m_VertsDirty);

    Rebuilt(m_FirstNative);
    EXPECT_TRUE(a->m_VertsDirty);
    EXPECT_TRUE(a->m_MaterialDirty) << "a rebuilt texture marks it all dirty";
    EXPECT_TRUE(b->m_VertsDirty);
    EXPECT_FALSE(c->m_VertsDirty) << "another font's text";
    // Cleans A and B again; otherwise B's flag from the first notice would still be set when it is
    // checked after being disabled.
    Update();

    // The last text of a font leaves: the font is dropped, yet another font still keeps the notice.
    a->set_enabled(false);
    b->set_enabled(false);
    EXPECT_TRUE(Listening());
    Rebuilt(m_FirstNative);
    EXPECT_FALSE(b->m_VertsDirty) << "a disabled text is no longer filed";
    // C was the last filed text of the last font, so this is the step that ends the subscription.
    c->set_enabled(false);
    EXPECT_FALSE(Listening()) << "no font has texts";

    // The next text joins the notice again.
    b->set_enabled(true);
    EXPECT_TRUE(Listening());
    // Enabling dirties the text as well, so it is rebuilt first and the next flag can come only
    // from the notice.
    Update();
    Rebuilt(m_FirstNative);
    EXPECT_TRUE(b->m_VertsDirty);
    // A has the same font but is still disabled, so it is not filed and the notice passes it by.
    EXPECT_FALSE(a->m_VertsDirty);
}

TEST_F(UIFontTracking, ATextIsFiledOnceUnderItsCurrentFont)
{
    QE::Text* text = AddText("Label", m_First);
    // AddText has already filed the text by giving an enabled text a font, so these two calls are
    // the second and third.
    QE::FontUpdateTracker::TrackText(text);
    QE::FontUpdateTracker::TrackText(text);
    QE::FontUpdateTracker::UntrackText(text);
    EXPECT_FALSE(Listening()) << "tracked three times, stored once, gone after one untrack";

    // The untrack above took out a text that is still enabled, so it is filed again by hand to
    // give the font change something to move.
    QE::FontUpdateTracker::TrackText(text);
    text->set_font(m_Second);
    EXPECT_TRUE(Listening());
    // The font change itself dirties the text; without this rebuild the check after the first
    // font's notice would fail for that reason.
    Update();
    Rebuilt(m_FirstNative);
    EXPECT_FALSE(text->m_VertsDirty) << "filed under its old font still";
    Rebuilt(m_SecondNative);
    EXPECT_TRUE(text->m_VertsDirty);
    text->set_font(nullptr);
    EXPECT_FALSE(Listening()) << "a text without a font is not filed";
}

TEST_F(UIFontTracking, ATextWhoseFontWasDestroyedIsNeitherTrackedNorUntracked)
{
    TextRendering::Font* doomedNative = NewFont();
    QE::Font* doomed = Handle<QE::Font>(doomedNative);
    QE::RectTransform* rect = AddRect("Late", m_Root->get_transform().Get());
    AddTo<QE::CanvasRenderer>(rect);
    auto* late = AddTo<QE::Text>(rect);
    // Disabled first, so that giving it a font does not file it while the font is still alive.
    late->set_enabled(false);
    // Writes the font into the record directly, past the text's own set_font and what that does
    // about tracking.
    late->m_FontData->set_font(doomed);
    DestroyObjectWithChecks(doomedNative, true);
    late->set_enabled(true);
    // Enabling has just met the destroyed font; this asks the tracker directly, and neither way
    // may file the text.
    QE::FontUpdateTracker::TrackText(late);
    EXPECT_FALSE(Listening()) << "a destroyed font is not filed";

    TextRendering::Font* secondDoomedNative = NewFont();
    // The other order: this text is filed while its font is alive, and the font is destroyed
    // afterwards.
    QE::Text* filed = AddText("Filed", Handle<QE::Font>(secondDoomedNative));
    EXPECT_TRUE(Listening());
    DestroyObjectWithChecks(secondDoomedNative, true);
    // With a live font, disabling its only text would end the subscription, as in the test of the
    // notice above.
    filed->set_enabled(false);
    EXPECT_TRUE(Listening()) << "the untrack of a destroyed font's text is skipped";
}
