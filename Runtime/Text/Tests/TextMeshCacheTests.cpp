// Generated text mesh cache tests: hits and misses by key, aging over frames, clearing, bitmap fonts refusing
// overrides, sizes folded to 500, the mesh's geometry, the placement in a rectangle and the cursor queries.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace TextMeshCacheTests
{
using namespace TextRenderingPrivate;

// Requests text meshes from the cache and checks which requests share an entry, how entries age
// and what they hold. SetUp() installs a time manager because age is measured in its frame count,
// which the tests set by hand. Requests go through Get(), through GetGeneratedTextMesh() itself or
// through the module interface. Entries belong to the cache, so a pointer to one ends when it is
// cleared or collected, and TearDown() empties the cache so that no entry reaches the next test.
class TextMeshCache : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kTimeManagerSlot, time);
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
    }
    void TearDown() override
    {
        ClearGeneratedTextMeshes();
        SetDefaultTextFont(nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        TextTests::FontFixture::TearDown();
    }
    // Puts in the fixture's font when with is null, so a request without a font has to call
    // GetGeneratedTextMesh() directly. The characters are lent for the call only, since callers
    // pass temporary strings.
    CachedTextMesh* Get(const std::u16string& text, ColorRGBA32 color = {255, 255, 255, 255}, int32_t anchor = 0,
                        int32_t size = 0, Font* with = nullptr, int32_t style = 0)
    {
        return GetGeneratedTextMesh(reinterpret_cast<const UTF16Char*>(text.data()), text.size(),
                                    with != nullptr ? with : font, anchor, kAlignmentFromAnchor, false, true, color,
                                    size, 0.0f, 4.0f, 1.0f, 1.0f, style);
    }
    TimeManager* time = nullptr;
    TextRendering::Font* font = nullptr;
};

TEST_F(TextMeshCache, EqualRequestsShareAnEntryAndUnusedEntriesAgeOut)
{
    CachedTextMesh* hello = Get(u"Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(Get(u"Hello"), hello);
    EXPECT_NE(Get(u"Hello", ColorRGBA32{255, 0, 0, 255}), hello) << "colour is part of the key";
    EXPECT_EQ(Get(u"Hello", {255, 255, 255, 255}, kAnyTextAnchor), hello) << "any anchor matches";
    EXPECT_NE(Get(u"Hello", {255, 255, 255, 255}, 4), hello);
    EXPECT_EQ(GetGeneratedTextMeshCount(), 3u);

    // Drawn every frame, an entry stays; one left for six frames goes, one left for five stays.
    for (int frame = 1; frame <= 10; ++frame)
    {
        time->SetFrameCount(frame);
        EXPECT_EQ(Get(u"Hello"), hello);
        CollectUnusedTextMeshes();
    }
    // Hello is requested before each collection, while the red and the anchor 4 entries were last
    // used before the loop and age out during it.
    EXPECT_EQ(GetGeneratedTextMeshCount(), 1u);
    time->SetFrameCount(20);
    Get(u"old");
    time->SetFrameCount(21);
    Get(u"newer");
    time->SetFrameCount(26);
    CollectUnusedTextMeshes();
    EXPECT_EQ(GetGeneratedTextMeshCount(), 1u) << "Hello (16 frames) and old (6) go, newer (5) stays";

    ClearGeneratedTextMeshes();
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u);
}

TEST_F(TextMeshCache, BitmapFontsRefuseOverridesAndDynamicSizesFoldTo500)
{
    auto* bitmap = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bitmap->Reset();
    // The override is dropped before the lookup, so the entry is stored under size 0, and the
    // later requests with size 0 or with a style find the same one.
    CachedTextMesh* sized = Get(u"x", {255, 255, 255, 255}, 0, 20, bitmap);
    EXPECT_EQ(TextTests::CountWarnings("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_EQ(sized->fontSize, 0);
    EXPECT_EQ(Get(u"x", {255, 255, 255, 255}, 0, 0, bitmap), sized);
    EXPECT_EQ(Get(u"x", {255, 255, 255, 255}, 0, 0, bitmap, 1), sized) << "a bitmap font has no style either";

    // The size is limited to 500 before entries are compared; otherwise 800 and 500 would give two
    // entries.
    CachedTextMesh* big = Get(u"x", {255, 255, 255, 255}, 0, 800);
    EXPECT_EQ(big->fontSize, 500);
    EXPECT_EQ(Get(u"x", {255, 255, 255, 255}, 0, 500), big);
}

TEST_F(TextMeshCache, AnEntrysMeshHoldsTheLaidOutQuadsAndBounds)
{
    CachedTextMesh* entry = Get(u"ab\nc");
    ASSERT_NE(entry->mesh, nullptr);
    const Mesh& mesh = *entry->mesh;
    // Four characters and the end quad give 20 vertices, but the line feed has no triangles: 3
    // quads * 6 indices = 18.
    EXPECT_EQ(mesh.GetVertexCount(), 4u * 4u + 4u);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles, 0);
    EXPECT_EQ(triangles.size(), 18u) << "a, b and c";
    EXPECT_EQ(mesh.GetHideFlags(), 61u);
    EXPECT_GT(entry->bounds.width, 0.0f);
    EXPECT_NEAR(mesh.GetLocalAABB().m_Extent.x, entry->bounds.width / 2.0f, 1e-4f);
    // A centre at plus half the height means that the cached block runs from y = 0 toward positive
    // y, unlike the mesh of a text mesh component.
    EXPECT_NEAR(mesh.GetLocalAABB().m_Center.y, entry->bounds.height / 2.0f, 1e-4f);
    EXPECT_EQ(entry->cursorPositions.size(), 5u);

    // Without any font the entry has no mesh.
    SetDefaultTextFont(nullptr);
    CachedTextMesh* none = GetGeneratedTextMesh(nullptr, 0, nullptr, 0, 0, false, false,
                                                ColorRGBA32{255, 255, 255, 255}, 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(none, nullptr);
    // The entry itself is valid, so callers have to test its mesh before using it.
    EXPECT_EQ(none->mesh, nullptr);
    EXPECT_EQ(ObjectTests::CountCaptured("\"Arial.ttf\" is missing"), 1);
    GetGeneratedTextMesh(nullptr, 0, nullptr, 0, 0, false, false, ColorRGBA32{255, 255, 255, 255}, 0, 0.0f, 4.0f, 1.0f,
                         1.0f, 0);
    EXPECT_EQ(ObjectTests::CountCaptured("\"Arial.ttf\" is missing"), 1) << "logged once";
}

TEST_F(TextMeshCache, OffsetsPlaceTheBlockAndCursorQueriesFindCharacters)
{
    CachedTextMesh entry;
    // Anchors number a 3 by 3 grid row by row. Anchor 7 is the bottom centre: x = 200 / 2 = 100
    // and y = 100 - 30 = 70. Anchor 4 is the middle: x = 10 + 100 = 110 and y = (100 - 30) / 2 =
    // 35. The block's width of 50 does not enter, since lines are already laid out around x = 0.
    entry.anchor = 7;
    entry.pixelCorrect = true;
    entry.bounds = Rectf{0.0f, 0.0f, 50.0f, 30.0f};
    Vector2f offset = GetTextOffset(entry, Rectf{0.0f, 0.0f, 200.0f, 100.0f});
    EXPECT_EQ(offset.x, 100.0f);
    EXPECT_EQ(offset.y, 70.0f);
    entry.anchor = 4;
    offset = GetTextOffset(entry, Rectf{10.0f, 0.0f, 200.0f, 100.0f});
    EXPECT_EQ(offset.x, 110.0f);
    EXPECT_EQ(offset.y, 35.0f);

    CachedTextMesh* text = Get(u"abc\nde");
    const Rectf rect{100.0f, 50.0f, 300.0f, 200.0f};
    // The text has six characters, so cursor 6 is the last. Index 99 is limited to it, and -4 to
    // 0, the rectangle's left edge.
    const Vector2f end = GetCursorPosition(*text, rect, 99);
    EXPECT_EQ(end.x, GetCursorPosition(*text, rect, 6).x) << "past the end is the end of text";
    EXPECT_EQ(GetCursorPosition(*text, rect, -4).x, 100.0f);
    const Vector2f c = GetCursorPosition(*text, rect, 2), e = GetCursorPosition(*text, rect, 5);
    const float lineHeight = font->GetLineSpacing();
    EXPECT_EQ(GetCharacterIndexAtPosition(*text, rect, Vector2f{c.x + 1.0f, c.y + lineHeight * 0.5f}), 2);
    // One pixel left of e is still inside d, yet the answer is 5: the query picks the nearest gap
    // between characters, not the character under the point.
    EXPECT_EQ(GetCharacterIndexAtPosition(*text, rect, Vector2f{e.x - 1.0f, e.y + lineHeight * 0.5f}), 5);
    EXPECT_EQ(GetCharacterIndexAtPosition(*text, rect, Vector2f{0.0f, 55.0f}), 0) << "left of the first character";
    EXPECT_EQ(GetCharacterIndexAtPosition(*text, rect, Vector2f{999.0f, 999.0f}), 6) << "past the last line";
}
} // namespace TextMeshCacheTests

namespace TextMeshCacheTests
{
TEST_F(TextMeshCache, TheModuleAgesEntriesEachFrameFlushesThemOnSceneLoadsAndLeavesNoInterface)
{
    // Starting the module has to publish the interface, hook the aging into the player loop and
    // subscribe to scene loads; the test triggers the last two by hand.
    StartTextRenderingModule();
    TextRendering::ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    ASSERT_NE(GetPlayerLoopHooks().textCacheUpdate, nullptr);
    const std::u16string text = u"module";
    CachedTextMesh* entry =
        module->GetGeneratedTextMesh(reinterpret_cast<const UTF16Char*>(text.data()), text.size(), font, 0, 0, false,
                                     true, ColorRGBA32{255, 255, 255, 255}, 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(entry, nullptr);
    const UTF16Char* units = reinterpret_cast<const UTF16Char*>(text.data());
    const float m = font->GetCharacterAdvance('m', 0, 0);
    // The result is the number of leading characters whose advances fit the width: none in 1
    // pixel, the m alone with half a pixel to spare, and all six in a million.
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, units, text.size(), 0, 0, 1.0f), 0);
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, units, text.size(), 0, 0, m + 0.5f), 1);
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, units, text.size(), 0, 0, 1.0e6f), int32_t(text.size()));
    // The placement offset of a block anchored in the middle centre of a rectangle: its horizontal centre and
    // its top half the leftover height down, in whole pixels.
    CachedTextMesh* centred = module->GetGeneratedTextMesh(units, text.size(), font, 4, 1, false, true,
                                                           ColorRGBA32{255, 255, 255, 255}, 0, 0.0f, 4.0f, 1.0f,
                                                           1.0f, 0);
    ASSERT_NE(centred, nullptr);
    const Vector2f at = module->GetTextOffset(*centred, Rectf{10.0f, 20.0f, 200.0f, 100.0f});
    EXPECT_EQ(at.x, 110.0f);
    // This is 20 + (100 - height) / 2 as one fraction, rounded to the nearest pixel: a height of
    // 19 gives 60.5 and so 61.
    EXPECT_EQ(at.y, std::floor((140.0f - centred->bounds.height) * 0.5f + 0.5f));
    EXPECT_GT(centred->bounds.height, 0.0f);
    time->SetFrameCount(6);
    GetPlayerLoopHooks().textCacheUpdate();
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u) << "six frames unused";
    Get(u"scene");
    GetEngineEventCallbacks().sceneLoadCompleted.Invoke();
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u) << "a scene load clears even this frame's entries";
    // Gives the end of the module an entry to remove; without it the count of 0 below would prove
    // nothing.
    Get(u"end");
    EndTextRenderingModule();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u);
    // Raised once more after the end: a callback left behind would run here with the module gone.
    GetEngineEventCallbacks().sceneLoadCompleted.Invoke();
}
} // namespace TextMeshCacheTests
