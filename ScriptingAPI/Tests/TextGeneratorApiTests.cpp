// The scripts' text generator over a dynamic DejaVu font: the skipped population of an unchanged text and
// settings, the result lists filled in place, the settings a non-dynamic font cannot honour, the visible
// character count and the calls after a dispose.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace TextGeneratorApiTests
{
// Runs the managed text generator against a real font and checks what scripts see of it beside the
// native generator held in its m_Ptr. The fixture builds the font and records console warnings,
// and each test makes its generators through one helper so that teardown can dispose them. To tell
// a skipped population from a real one, the tests lay out "Hi" on the native side alone and then
// read the vertex count: it stays at the count of "Hi" if the managed call was answered from
// memory. Counts follow one rule, four vertices for each character plus four for an empty quad.
constexpr const char* kSizeWarning = "Font size and style overrides are only supported for dynamic fonts.";
constexpr const char* kBestFitWarning = "BestFit is only supported for dynamic fonts.";

// Owns the font setup and the list of generators; a test should create generators through
// NewGenerator, since one made by hand would miss the dispose in TearDown.
class TextGeneratorApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the objects produced below rely on the engine state
        // it prepares.
        ObjectApiFixture::SetUp();
        // The captured warnings are reached through a static function and not held by the fixture,
        // so they are emptied here to keep one test's warnings out of the next test's counts.
        TextTests::CapturedWarnings().clear();
        SetConsolePrintHook(&TextTests::CaptureWarnings);
        font = TextTests::ProduceDynamicFont(TextTests::kRegularFontPath, {"DejaVu Sans"}, 16);
        // The font gets a texture of its own, linked by instance ID, before the faces are loaded
        // and the atlas is rebuilt. A failed rebuild is fatal in SetUp, so the test body is then
        // skipped while TearDown still runs.
        auto* texture =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font->SetTextureID(texture->GetInstanceID());
        font->LoadFontFaces();
        ASSERT_TRUE(font->RebuildGlyphAtlas());
    }

    // Disposes the generators before the base fixture tears down what they depend on. A test may
    // already have disposed one of them, since a second Dispose does nothing.
    void TearDown() override
    {
        // What a collection's finalisers would do at the end of a run.
        for (QE::TextGenerator* generator : generators)
            generator->Dispose();
        ObjectApiFixture::TearDown();
    }

    /// A new generator of `capacity` characters (the default one for a negative capacity), disposed at the end.
    QE::TextGenerator* NewGenerator(int32_t capacity = -1)
    {
        // Allocation and construction are two steps here: NewObject gives the bare object, then
        // one of the Construct calls below sets it up. The cast goes through void because the two
        // pointer types are not related for a direct cast.
        auto* generator = static_cast<QE::TextGenerator*>(
            static_cast<void*>(tollan::NewObject(QE::TextGenerator::ManagedClass())));
        if (capacity < 0)
            generator->Construct();
        else
            generator->ConstructWithCapacity(capacity);
        generators.push_back(generator);
        return generator;
    }

    // Returned by value, so a test can change its copy and call again for the baseline. Fields not
    // named here keep their value-initialised state; the 200 x 100 extents are the same as those
    // PopulateNatively uses.
    QE::TextLayoutSettings Settings() const
    {
        QE::TextLayoutSettings settings{};
        settings.font = Handle<QE::Font>(font);
        settings.color = QE::Color{1.0f, 1.0f, 1.0f, 1.0f};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.extents = QE::Vector2{200.0f, 100.0f};
        return settings;
    }
    // Dereferences m_Ptr, which Dispose sets to null, so this may be used only on a generator that
    // has not been disposed.
    static TextRenderingPrivate::NativeTextGenerator& Native(QE::TextGenerator* generator)
    {
        return *static_cast<TextRenderingPrivate::NativeTextGenerator*>(generator->m_Ptr);
    }
    /// Lays `text` out on the generator's native side alone, as if a population had run for it.
    static void PopulateNatively(QE::TextGenerator* generator, const char* text, TextRendering::Font* with)
    {
        // Touches neither the remembered text nor the remembered settings of the managed object,
        // so the managed side still believes its own last layout is current.
        TextRenderingPrivate::TextGeneratorSettings settings;
        settings.text = text;
        settings.textLength = std::strlen(text);
        settings.font = with;
        settings.extents = Vector2f{200.0f, 100.0f};
        // A fatal assertion leaves just this helper, not the test that called it; the helper
        // returns void because the macro requires that.
        ASSERT_TRUE(Native(generator).Populate(settings));
    }

    TextRendering::Font* font = nullptr;
    std::vector<QE::TextGenerator*> generators;
};

// Each step changes the native layout or one input, then reads the vertex count to learn whether
// Populate reached the native side.
TEST_F(TextGeneratorApi, AnUnchangedTextAndSettingsReuseTheLastLayout)
{
    QE::TextGenerator* generator = NewGenerator();
    tollan::String* text = tollan::NewString("Hello");
    QE::TextLayoutSettings settings = Settings();
    ASSERT_TRUE(generator->Populate(text, settings));
    const int32_t hello = generator->get_vertexCount();
    // Five characters of four vertices and the four of the empty quad: 24.
    EXPECT_EQ(hello, 4 * 5 + 4);

    // A layout of other text made behind the managed side's back shows which populations reached it.
    PopulateNatively(generator, "Hi", font);
    // Now 4 * 2 + 4 = 12. The count is read from the native side, and it must differ from 24 or
    // the checks below could not tell a skipped call from a made one.
    const int32_t hi = generator->get_vertexCount();
    ASSERT_NE(hi, hello);
    EXPECT_TRUE(generator->Populate(tollan::NewString("Hello"), settings)) << "an equal string, another object";
    EXPECT_EQ(generator->get_vertexCount(), hi) << "the same text and settings made no native call";
    settings.generateOutOfBounds = true;
    generator->Populate(text, settings);
    EXPECT_EQ(generator->get_vertexCount(), hi) << "generateOutOfBounds takes no part in the comparison";
    // The sum rounds to the next float above 1, about 1.00000012, so the colour really differs
    // from the remembered one and an exact comparison would lay out again.
    settings.color.g = 1.0f + 1e-7f;
    generator->Populate(text, settings);
    EXPECT_EQ(generator->get_vertexCount(), hi) << "colours compare approximately";

    // One changed field for each row, applied to a fresh copy of the baseline, so a failure names
    // the field that the comparison overlooks.
    const struct
    {
        const char* change;
        void (*apply)(QE::TextLayoutSettings&);
    } changes[] = {
        {"fontSize", [](QE::TextLayoutSettings& s) { s.fontSize = 20; }},
        {"extents", [](QE::TextLayoutSettings& s) { s.extents.x = 150.0f; }},
        {"anchor", [](QE::TextLayoutSettings& s) { s.anchor = QE::TextAnchor::MiddleCenter; }},
        {"font", [](QE::TextLayoutSettings& s) { s.font = nullptr; }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.change);
        // Makes "Hello" with the baseline settings the remembered input, after which the native
        // layout is replaced by "Hi". The changed settings must then move the count away from 12.
        // For the null font the population fails and the count becomes 0, which also differs.
        generator->Populate(text, Settings());
        PopulateNatively(generator, "Hi", font);
        QE::TextLayoutSettings changed = Settings();
        c.apply(changed);
        generator->Populate(text, changed);
        EXPECT_NE(generator->get_vertexCount(), hi) << "a changed setting lays out again";
    }

    // The last row left a null font remembered, so this restores a good layout before Invalidate
    // is tried on its own. Without Invalidate the next equal request would be skipped and the
    // count would stay at 12.
    generator->Populate(text, settings);
    PopulateNatively(generator, "Hi", font);
    generator->Invalidate();
    EXPECT_TRUE(generator->Populate(text, settings));
    EXPECT_EQ(generator->get_vertexCount(), hello) << "after Invalidate the same input lays out again";
    generator->Populate(tollan::NewString("Hellp"), settings);
    EXPECT_EQ(generator->get_vertexCount(), hello) << "another text of the same length lays out";
}

// Covers the three cases of filling a caller's list: an array that is long enough, no array, and
// one that is too short. The cached lists behind the properties follow.
TEST_F(TextGeneratorApi, ResultListsAreFilledInPlaceAndGrowOnlyWhenShort)
{
    QE::TextGenerator* generator = NewGenerator();
    // Four characters: 20 vertices, the four of the empty quad first.
    ASSERT_TRUE(generator->Populate(tollan::NewString("abcd"), Settings()));
    ASSERT_EQ(generator->get_vertexCount(), 20);

    auto* vertices = tollan::List<QE::UIVertex>::New();
    // The array is longer than the 20 vertices needed, and z is set to 9 throughout as a marker
    // that shows which elements the fill wrote.
    vertices->_items = tollan::NewArray(QE::UIVertex::ManagedClass(), 100);
    for (int i = 0; i < 100; ++i)
        vertices->Data()[i].position.z = 9.0f;
    vertices->_size = 100;
    tollan::Array* kept = vertices->_items;
    // The version must rise by one even though the array stays the same, as that is how a list
    // tells its enumerators that it changed.
    const int32_t version = vertices->_version;
    generator->GetVertices(vertices);
    EXPECT_EQ(vertices->_items, kept) << "a long enough array is kept";
    EXPECT_EQ(vertices->GetCount(), 20);
    EXPECT_EQ(vertices->_version, version + 1);
    const auto& native = Native(generator).GetVertices();
    // Compares raw bytes, which holds only while the managed vertex and the native one share the
    // same layout; a field added to one side must be added to the other.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::memcmp(&vertices->Data()[i], &native[size_t(i)], sizeof(QE::UIVertex)), 0) << i;
    // Index 20 is the first element past the new count and index 99 the last of the array, so the
    // two markers bound the part left untouched.
    EXPECT_EQ(vertices->Data()[20].position.z, 9.0f) << "elements past the count keep their values";
    EXPECT_EQ(vertices->Data()[99].position.z, 9.0f);

    // An empty list without items gets an array of exactly the count.
    auto* lines = tollan::List<QE::UILineInfo>::New();
    ASSERT_EQ(lines->_items, nullptr);
    generator->GetLines(lines);
    ASSERT_NE(lines->_items, nullptr);
    EXPECT_EQ(lines->GetCapacity(), 1);
    EXPECT_EQ(lines->GetCount(), 1);
    EXPECT_EQ(lines->Data()[0].startCharIdx, 0);
    EXPECT_EQ(lines->Data()[0].height, Native(generator).GetLines()[0].height);

    auto* characters = tollan::List<QE::UICharInfo>::New();
    // Gives the list a real but short array first, so that this case differs from the list without
    // items above.
    characters->Add(QE::UICharInfo{});
    generator->GetCharacters(characters);
    ASSERT_EQ(characters->GetCount(), 5) << "four characters and the end cursor";
    EXPECT_EQ(characters->GetCapacity(), 5) << "a short array is replaced by one of exactly the count";
    EXPECT_EQ(characters->Data()[1].cursorPos.x, Native(generator).GetCharacters()[1].cursorPos.x);
    EXPECT_GT(characters->Data()[1].cursorPos.x, characters->Data()[0].cursorPos.x);

    // The properties fetch once per population: the same list, refilled only after the next one.
    auto stored = generator->get_verts();
    EXPECT_EQ(stored->GetCount(), 20);
    // Writes a marker into the cached list. It survives a second get_verts because no population
    // ran in between, and it is gone after the next Populate has caused a refill.
    stored->Data()[5].position.x = -1234.0f;
    EXPECT_EQ(generator->get_verts()->Data()[5].position.x, -1234.0f) << "not fetched again";
    generator->Populate(tollan::NewString("ab"), Settings());
    EXPECT_EQ(generator->get_verts().Get(), stored.Get());
    // Two characters give 4 * 2 + 4 = 12, so index 5, where the marker was, is still inside the
    // refilled part. The characters are the two and the end cursor, 3.
    EXPECT_EQ(generator->get_verts()->GetCount(), 12);
    EXPECT_NE(generator->get_verts()->Data()[5].position.x, -1234.0f);
    EXPECT_EQ(generator->get_lines()->GetCount(), 1);
    EXPECT_EQ(generator->get_characters()->GetCount(), 3);
}

// Joins two rules: how a capacity turns into list sizes, and what is left to read after a
// population without a font.
TEST_F(TextGeneratorApi, ACapacitySizesTheListsAndAFontlessPopulationKeepsTheLastVertices)
{
    QE::TextGenerator* sized = NewGenerator(10);
    // Ten characters and one more make 11 character entries and 11 * 4 = 44 vertices; the line
    // list has 20 for this capacity. By the same rule the 204 vertices of the default generator
    // stand for 50 characters.
    EXPECT_EQ(sized->m_Verts->GetCapacity(), 44);
    EXPECT_EQ(sized->m_Characters->GetCapacity(), 11);
    EXPECT_EQ(sized->m_Lines->GetCapacity(), 20);
    QE::TextGenerator* standard = NewGenerator();
    EXPECT_EQ(standard->m_Verts->GetCapacity(), 204);

    ASSERT_TRUE(standard->Populate(tollan::NewString("abc"), Settings()));
    QE::TextLayoutSettings fontless = Settings();
    fontless.font = nullptr;
    // The failed population returns false and reports counts of 0, yet GetVertices still hands out
    // the earlier layout of "abc", 4 * 3 + 4 = 16. The count properties and the vertex list can
    // thus disagree after a failure.
    EXPECT_FALSE(standard->Populate(tollan::NewString("abcdef"), fontless));
    EXPECT_EQ(standard->get_vertexCount(), 0);
    EXPECT_EQ(standard->get_lineCount(), 0);
    auto* vertices = tollan::List<QE::UIVertex>::New();
    standard->GetVertices(vertices);
    EXPECT_EQ(vertices->GetCount(), 16) << "the vertices of the last successful population";
}

TEST_F(TextGeneratorApi, ANonDynamicFontLaysOutWithItsOwnSizeAndNoBestFit)
{
    // Produced and reset without font data or a path, which makes it a font that is not dynamic.
    auto* bitmapFont = static_cast<TextRendering::Font*>(
        ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bitmapFont->Reset();
    QE::TextGenerator* generator = NewGenerator();
    QE::TextLayoutSettings settings = Settings();
    settings.font = Handle<QE::Font>(bitmapFont);
    settings.fontSize = 12;
    // A size request runs a population too, so it gives the same warnings and updates the same
    // remembered settings as Populate.
    generator->GetPreferredWidth(tollan::NewString("abc"), settings);
    EXPECT_EQ(TextTests::CountWarnings(kSizeWarning), 1);
    EXPECT_EQ(TextTests::CountWarnings(kBestFitWarning), 0);
    EXPECT_EQ(Native(generator).GetFontSizeUsed(), 0) << "laid out at size 0";
    EXPECT_EQ(generator->m_LastSettings.fontSize, 12) << "the settings are remembered as given";

    // The remembered settings are the given ones: an unchanged request warns no more.
    TextTests::CapturedWarnings().clear();
    // The width request remembers its settings with both wraps at Overflow and the bounds updated.
    // Setting those three here makes this request equal to the remembered one, so it is skipped;
    // any difference would lay out again and warn a second time.
    QE::TextLayoutSettings wide = settings;
    wide.horizontalWrap = QE::HorizontalWrapMode::Overflow;
    wide.verticalWrap = QE::VerticalWrapMode::Overflow;
    wide.updateBounds = true;
    generator->Populate(tollan::NewString("abc"), wide);
    EXPECT_TRUE(TextTests::CapturedWarnings().empty());

    const struct
    {
        int32_t fontSize;
        QE::FontStyle style;
        bool bestFit;
        // Size and style share one warning: the last row overrides both and still expects a single
        // size warning, beside the separate one for best fit.
        int sizeWarnings, bestFitWarnings;
    } cases[] = {{0, QE::FontStyle::Normal, false, 0, 0},
                 {0, QE::FontStyle::Bold, false, 1, 0},
                 {0, QE::FontStyle::Normal, true, 0, 1},
                 {14, QE::FontStyle::Italic, true, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        // Emptied for each row, so the counts below belong to that row alone.
        TextTests::CapturedWarnings().clear();
        settings.fontSize = c.fontSize;
        settings.fontStyle = c.style;
        settings.bestFit = c.bestFit;
        generator->PopulateAlways(tollan::NewString("abc"), settings);
        EXPECT_EQ(TextTests::CountWarnings(kSizeWarning), c.sizeWarnings);
        EXPECT_EQ(TextTests::CountWarnings(kBestFitWarning), c.bestFitWarnings);
    }

    // A dynamic font honours all of them, without a warning.
    TextTests::CapturedWarnings().clear();
    // Goes back to the fixture's dynamic font and drops the overrides left by the last row.
    settings = Settings();
    settings.fontSize = 24;
    settings.fontStyle = QE::FontStyle::Bold;
    generator->PopulateAlways(tollan::NewString("abc"), settings);
    EXPECT_TRUE(TextTests::CapturedWarnings().empty());
    EXPECT_EQ(Native(generator).GetFontSizeUsed(), 24);
}

TEST_F(TextGeneratorApi, PreferredSizesAndTheVisibleCharacterCount)
{
    QE::TextGenerator* generator = NewGenerator();
    QE::TextLayoutSettings settings = Settings();
    // A box smaller than the texts in both directions, so it shows which extent each request
    // respects: the width request ignores the 40, the height request wraps at the 40 but ignores
    // the 10.
    settings.extents = QE::Vector2{40.0f, 10.0f};
    const float shortWidth = generator->GetPreferredWidth(tollan::NewString("ab"), settings);
    const float longWidth = generator->GetPreferredWidth(tollan::NewString("ab ab ab ab"), settings);
    EXPECT_GT(shortWidth, 0.0f);
    EXPECT_GT(longWidth, 40.0f) << "unwrapped past the extents";
    const float oneLine = generator->GetPreferredHeight(tollan::NewString("ab"), settings);
    const float wrapped = generator->GetPreferredHeight(tollan::NewString("ab ab ab ab"), settings);
    EXPECT_GT(oneLine, 10.0f) << "unbounded height";
    EXPECT_GE(wrapped, 3.0f * oneLine) << "wrapped to the 40-unit width";

    const struct
    {
        const char* text;
        bool richText;
        // Spaces and markup count as visible characters: "ab cd" gives 5, and "<b>x</b>" gives 3 +
        // 1 + 4 = 8 even with rich text on.
        int visible;
    } cases[] = {{"", false, 0}, {"a", false, 1}, {"ab cd", false, 5}, {"<b>x</b>", true, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        settings = Settings();
        settings.richText = c.richText;
        generator->Populate(tollan::NewString(c.text), settings);
        EXPECT_EQ(generator->get_characterCountVisible(), c.visible);
        EXPECT_LE(generator->get_characterCountVisible(), int(std::strlen(c.text)));
    }
    // A null text is accepted like an empty one and raises nothing.
    generator->Populate(nullptr, Settings());
    EXPECT_EQ(generator->get_characterCountVisible(), 0);
}

TEST_F(TextGeneratorApi, ResultCallsRefuseANullListAndEveryCallADisposedGenerator)
{
    QE::TextGenerator* generator = NewGenerator();
    ASSERT_TRUE(generator->Populate(tollan::NewString("ab"), Settings()));
    // RaisedText gives the exception class without its namespace and then the message, while
    // RaisedClass, used below, gives the full class name.
    EXPECT_EQ(RaisedText([&] { generator->GetVertices(nullptr); }),
              "ArgumentException: The results list cannot be null");
    EXPECT_EQ(RaisedText([&] { generator->GetLines(nullptr); }), "ArgumentException: The results list cannot be null");
    // A list of another element type is refused, not written past.
    auto* wrong = tollan::List<int32_t>::New();
    wrong->Add(7);
    // Calls the internal entry directly, since the typed method would not compile with a list of
    // integers. The entry takes a plain object and must check its class itself; the count of 1
    // shows that the list was left as it was.
    EXPECT_EQ(RaisedClass([&] { QE::TextGenerator::GetCharactersInternal(generator, wrong); }),
              "System.ArgumentException");
    EXPECT_EQ(wrong->GetCount(), 1);
    EXPECT_EQ(RaisedClass([&] { QE::TextGenerator::GetLinesInternal(generator, tollan::NewString("x")); }),
              "System.ArgumentException");

    // The first Dispose clears m_Ptr. The second one and Finalize then find null and do nothing,
    // which also lets TearDown dispose this generator again.
    generator->Dispose();
    EXPECT_EQ(generator->m_Ptr, nullptr);
    generator->Dispose();
    generator->Finalize();
    auto* list = tollan::List<QE::UIVertex>::New();
    const struct
    {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"Populate", [&] { generator->PopulateAlways(tollan::NewString("ab"), Settings()); }},
        {"vertexCount", [&] { generator->get_vertexCount(); }},
        {"lineCount", [&] { generator->get_lineCount(); }},
        {"rectExtents", [&] { generator->get_rectExtents(); }},
        {"GetVertices", [&] { generator->GetVertices(list); }},
        {"GetCharacters", [&] { generator->GetCharacters(tollan::List<QE::UICharInfo>::New()); }},
    };
    // With m_Ptr null, each of these calls must raise a managed exception instead of using the
    // pointer.
    for (const auto& c : calls)
        EXPECT_EQ(RaisedText(c.run), "NullReferenceException: GetRef") << c.call;
    // Both conditions hold here, a null list and a disposed generator, so the message shows the
    // order of the two checks.
    EXPECT_EQ(RaisedText([&] { generator->GetVertices(nullptr); }),
              "ArgumentException: The results list cannot be null")
        << "the null list is refused first";
}
} // namespace TextGeneratorApiTests
