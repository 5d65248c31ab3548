// Font face tests over the installed DejaVu files: a font's own faces from its data, metrics from faces, the
// search through style words, fallback fonts and the operating system, and the platform asked once per key.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace FontFacesTests
{
using TextRenderingPrivate::FontRef;

const char* const kRegularPath = TextTests::kRegularFontPath;
const char* const kBoldPath = TextTests::kBoldFontPath;
using TextTests::ReadFile;

/// The platform queries made, in order; the fake platform answers nothing.
std::vector<FontRef>& Queries()
{
    // The list outlives each test, so SetUp empties it. Tests also empty it midway to count only
    // the queries that follow.
    static std::vector<FontRef> queries;
    return queries;
}

// Records the request and passes it on to the real system. The style packs bold as 1 and italic as
// 2, so bold italic is 3.
SystemFontInfo CountingQuery(const char* family, bool bold, bool italic)
{
    Queries().push_back(FontRef{family, (bold ? 1 : 0) | (italic ? 2 : 0)});
    return FindSystemFont(family, bold, italic);
}

// Records the request and finds nothing, so that results depend only on the font's own data and
// not on what the machine has installed.
SystemFontInfo EmptyPlatform(const char* family, bool bold, bool italic)
{
    Queries().push_back(FontRef{family, (bold ? 1 : 0) | (italic ? 2 : 0)});
    return SystemFontInfo{};
}

class FontFaces : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        // The FreeType library is expected to be running once the class callbacks are through; the
        // assertion below stops a test early if it is not.
        Object::CallClassInitializeCallbacks();
        Queries().clear();
        ASSERT_NE(TextRenderingPrivate::GetFontLibrary(), nullptr);
    }
    void TearDown() override
    {
        // Null brings back the system's real lookup, which the test with unreadable data depends
        // on.
        TextRenderingPrivate::SetSystemFontQuery(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }

    static TextRendering::Font* NewDynamicFont(const char* path, std::vector<std::string> names, int32_t size)
    {
        return TextTests::ProduceDynamicFont(path, std::move(names), size);
    }
};

TEST_F(FontFaces, ABoldFilesDataAnswersItsStyleAndTheRegularOneAndNamesItsFamilyFirst)
{
    TextRendering::Font* font = NewDynamicFont(kBoldPath, {"Other Family"}, 16);
    // An ascent other than zero marks the metrics as already stored, so opening the faces must not
    // replace them.
    font->SetAscent(10.0f);
    font->LoadFontFaces();
    // One bold file gives two entries, style 1 and style 0, so a regular request for this family
    // is answered too.
    ASSERT_EQ(font->GetFaces().size(), 2u);
    const auto bold = font->GetFaces().find(FontRef{"DejaVu Sans", 1});
    const auto regular = font->GetFaces().find(FontRef{"DejaVu Sans", 0});
    ASSERT_NE(bold, font->GetFaces().end());
    ASSERT_NE(regular, font->GetFaces().end());
    EXPECT_NE(bold->second, regular->second) << "the data is opened twice";
    // The family found in the data goes in front of the stored names, so the search tries the
    // font's own data first.
    EXPECT_EQ(font->GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "Other Family"}));
    EXPECT_EQ(font->GetAscent(), 10.0f) << "stored metrics are kept";

    font->LoadFontFaces();
    EXPECT_EQ(font->GetFaces().size(), 2u) << "the faces open once";
    EXPECT_EQ(font->GetFontNames().size(), 2u);
}

TEST_F(FontFaces, MetricsComeFromTheFirstFaceFoundAtTheFontsSize)
{
    const std::vector<char> bytes = ReadFile(kRegularPath);
    // The expected values come from FreeType itself, so the test holds for whichever DejaVu file
    // is installed.
    FT_Face reference = nullptr;
    // FreeType does not copy memory passed to it this way, so the bytes have to outlive the face.
    ASSERT_EQ(FT_New_Memory_Face(TextRenderingPrivate::GetFontLibrary(),
                                 reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                                 &reference),
              0);
    // The values are copied out first, because the face is gone after FT_Done_Face.
    const float ascender = float(reference->ascender), height = float(reference->height);
    const float unitsPerEM = float(reference->units_per_EM);
    FT_Done_Face(reference);

    TextRendering::Font* font = NewDynamicFont(kRegularPath, {"DejaVu Sans"}, 32);
    font->SetLineSpacing(3.0f);
    font->LoadFontFaces();
    // Font units become pixels by size over units per em: with 2048 units per em, 1024 units at
    // size 32 give 16.
    EXPECT_FLOAT_EQ(font->GetAscent(), ascender * 32.0f / unitsPerEM);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), height * 32.0f / unitsPerEM);

    // The ascent decides for both metrics. Above it was zero, and the line spacing of 3 was
    // overwritten; here it is set, and the same 3 stays.
    TextRendering::Font* stored = NewDynamicFont(kRegularPath, {"DejaVu Sans"}, 32);
    stored->SetAscent(12.5f);
    stored->SetLineSpacing(3.0f);
    stored->LoadFontFaces();
    EXPECT_EQ(stored->GetAscent(), 12.5f);
    EXPECT_EQ(stored->GetLineSpacing(), 3.0f);
}

TEST_F(FontFaces, UnreadableDataIsLoggedAndTheSystemsFontsStillServe)
{
    auto* font = NewDynamicFont(nullptr, {"DejaVu Sans"}, 16);
    const char garbage[] = "not a font file at all";
    font->SetFontData(garbage, sizeof(garbage));
    ObjectTests::CapturedConsole().clear();
    font->LoadFontFaces();
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to load font from memory"), 1);
    // No face came from the data, so the search has to go on to the system, and it must keep the
    // requested bold style.
    FT_FaceRec_* face = font->FindFaceForCharacter(font->GetFontNames(), 1, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    EXPECT_EQ(TextRenderingPrivate::FaceStyle(face), 1) << "the system's bold file answers a bold request";
    EXPECT_GT(font->GetAscent(), 0.0f) << "metrics from the system's face";
}

TEST_F(FontFaces, AFaceWithoutAFamilyNameIsCalledUnreadable)
{
    // The file with its naming table renamed: FreeType opens it without a family name.
    std::vector<char> bytes = ReadFile(kRegularPath);
    ASSERT_GT(bytes.size(), 12u);
    // A TrueType file stores its table count as two big-endian bytes at offset 4. The table
    // records follow from offset 12, 16 bytes each, and begin with a four-letter tag.
    const size_t tables = size_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
    bool renamed = false;
    for (size_t t = 0; t < tables && 12 + 16 * t + 4 <= bytes.size(); ++t)
        if (std::string(bytes.data() + 12 + 16 * t, 4) == "name")
        {
            // Turns the tag "name" into "nome", so the table is still in the file but FreeType no
            // longer finds it.
            bytes[12 + 16 * t + 1] = 'o';
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    // Without the system's fonts, only the altered data can supply a face.
    TextRenderingPrivate::SetSystemFontQuery(&EmptyPlatform);
    TextRendering::Font* font = NewDynamicFont(nullptr, {"Chosen"}, 16);
    font->SetFontData(bytes.data(), bytes.size());
    font->SetAscent(1.0f);
    font->LoadFontFaces();
    ASSERT_EQ(font->GetFaces().size(), 1u);
    EXPECT_EQ(font->GetFaces().begin()->first.family, "Unreadeable font name.");
    // The placeholder is written into the face as well, so the face's name and the key it is filed
    // under agree.
    EXPECT_STREQ(font->GetFaces().begin()->second->family_name, "Unreadeable font name.");
    EXPECT_EQ(font->GetFontNames(), (std::vector<std::string>{"Unreadeable font name.", "Chosen"}));
}

TEST_F(FontFaces, AFamilyThePlatformDoesNotKnowIsAskedForOnce)
{
    TextRenderingPrivate::SetSystemFontQuery(&CountingQuery);
    TextRendering::Font* first = NewDynamicFont(nullptr, {}, 16);
    TextRendering::Font* second = NewDynamicFont(nullptr, {}, 16);
    const FontRef unknown{"Quarn No Such Family", 2};
    // Two lookups by one font and one by another lead to a single query, so a miss has to be
    // remembered too, and in a cache the fonts share.
    EXPECT_EQ(first->FindFace(unknown), nullptr);
    EXPECT_EQ(first->FindFace(unknown), nullptr);
    EXPECT_EQ(second->FindFace(unknown), nullptr);
    ASSERT_EQ(Queries().size(), 1u);
    EXPECT_EQ(Queries()[0].family, "Quarn No Such Family");
    EXPECT_EQ(Queries()[0].style, 2);

    // A known family is asked for once too, and its file is enumerated into the cache.
    FT_FaceRec_* regular = first->FindFace(FontRef{"DejaVu Sans", 0});
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(TextRenderingPrivate::FaceStyle(regular), 0);
    EXPECT_NE(second->FindFace(FontRef{"DejaVu Sans", 0}), nullptr);
    // The total is one query for the unknown family and one for DejaVu Sans; the second font's
    // lookup was answered from the cache.
    EXPECT_EQ(Queries().size(), 2u);
}

TEST_F(FontFaces, StyleWordsOfANameAreTriedAsStyleBitsAfterTheFullName)
{
    TextRenderingPrivate::SetSystemFontQuery(&EmptyPlatform);
    TextRendering::Font* font = NewDynamicFont(kRegularPath, {"DejaVu Sans Bold Italic"}, 16);
    font->SetAscent(1.0f);
    font->LoadFontFaces();
    EXPECT_EQ(font->GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Bold Italic"}));
    // Loading put the plain family in front. It is taken out again so that the search can reach
    // the face only by removing the style words.
    font->SetFontNames({"DejaVu Sans Bold Italic"});
    Queries().clear();
    FT_FaceRec_* face = font->FindFaceForCharacter(font->GetFontNames(), 3, 'A');
    EXPECT_EQ(face, font->GetFaces().at(FontRef{"DejaVu Sans", 0})) << "the font's own regular face";
    // The full name is tried with the requested style 3, then with style 0. Next, "DejaVu Sans"
    // without its style words is tried with 3. Its style 0 needs no query, because the font's own
    // face answers it.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"DejaVu Sans Bold Italic", 3}, {"DejaVu Sans Bold Italic", 0}, {"DejaVu Sans", 3}};
    ASSERT_EQ(Queries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(Queries()[i].family, expected[i].first);
        EXPECT_EQ(Queries()[i].style, expected[i].second);
    }

    // A code no face holds runs through the fallback names, each asked for once, and finds nothing.
    Queries().clear();
    // The code is a private use one that DejaVu lacks. The named family is found in the font's own
    // faces without a query, so the queries counted below come from the fallback names alone.
    EXPECT_EQ(font->FindFaceForCharacter({"DejaVu Sans"}, 0, 0x10FFFD), nullptr);
    const std::vector<std::string>& fallbacks = TextRenderingPrivate::GetFallbackFontNames();
    EXPECT_EQ(fallbacks.front(), "Arial");
    EXPECT_EQ(fallbacks.back(), "LastResort");
    EXPECT_EQ(fallbacks.size(), 7u + 16u + 1u);
    EXPECT_EQ(Queries().size(), fallbacks.size()) << "every fallback family once";
}

TEST_F(FontFaces, FallbackFontsLendTheirOwnFaces)
{
    TextRenderingPrivate::SetSystemFontQuery(&EmptyPlatform);
    TextRendering::Font* lender = NewDynamicFont(kBoldPath, {}, 16);
    lender->SetAscent(1.0f);
    lender->LoadFontFaces();
    TextRendering::Font* font = NewDynamicFont(nullptr, {"DejaVu Sans"}, 16);
    font->SetFallbackFonts({PPtr<TextRendering::Font>(lender)});
    Queries().clear();
    // The very same face is expected: the borrowing font opens no second copy and, as the empty
    // query list shows, does not ask the system first.
    EXPECT_EQ(font->FindFace(FontRef{"DejaVu Sans", 1}), lender->GetFaces().at(FontRef{"DejaVu Sans", 1}));
    EXPECT_TRUE(Queries().empty());
    EXPECT_TRUE(font->GetFaces().empty()) << "a lent face stays the lender's";
}

TEST_F(FontFaces, ASecondLibraryStartKeepsTheRunningLibraryAndItsFaces)
{
    FT_Library running = TextRenderingPrivate::GetFontLibrary();
    TextRendering::Font* font = NewDynamicFont(kRegularPath, {"DejaVu Sans"}, 16);
    font->LoadFontFaces();
    ASSERT_FALSE(font->GetFaces().empty());
    // A repeated start must report success and change nothing, because faces belong to the library
    // that opened them.
    EXPECT_EQ(TextRenderingPrivate::StartFontLibrary(), 0);
    EXPECT_EQ(TextRenderingPrivate::GetFontLibrary(), running) << "a new library would lose the first (leaked)";
    // The faces opened before still load glyphs in the library they belong to.
    EXPECT_EQ(FT_Load_Char(font->GetFaces().begin()->second, 'A', FT_LOAD_DEFAULT), 0);
}
} // namespace FontFacesTests
