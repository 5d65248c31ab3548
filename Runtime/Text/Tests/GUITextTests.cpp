// The screen-space text element: the drawn block's rectangle placed by the anchor at the transform's point on
// the screen plus the pixel offset, scaled by the transform outside pixel space, the material taken from the
// element, its font or the default font, and nothing for an empty text or without any font.
#include <gtest/gtest.h>

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/GUIText/GUIText.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace GUITextTests
{
using namespace TextRenderingPrivate;

// The list is a function-local static because the print hook is a plain function with no object to
// write into. Lines stay until they are cleared, so a test empties the list before installing the
// hook.
std::vector<std::string>& Logged()
{
    static std::vector<std::string> lines;
    return lines;
}

// Keeps lines of every level, unlike the fixture's own hook, which keeps warnings only. A test can
// then look for a message without depending on the level it is logged at.
int CaptureEveryLine(int level, const char* format, va_list args)
{
    char buffer[2048];
    // A line longer than 2047 characters is cut short but still terminated, so text searched for
    // must lie within that length.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Logged().emplace_back(buffer);
    return 1;
}

/// Keeps every world matrix set; a draw's saved matrices are put back last, so the draw's own is the last
/// but one.
class WorldRecordingDevice : public TextTests::UploadRecordingDevice
{
public:
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        worlds.push_back(matrix);
        TextTests::UploadRecordingDevice::SetWorldMatrix(matrix);
    }
    // Grows over the device's whole life. Clear it just before the draw of interest, or the count
    // and the last-but-one entry may include earlier draws.
    std::vector<Matrix4x4f> worlds;
};

/// Makes `device` the process-wide one while it lives, then `previous` again.
struct DeviceSwap
{
    // Only the device set through SetGfxDevice changes. The one the fixture passed to
    // SetRealGfxDevice stays in place.
    DeviceSwap(GfxDevice& device, GfxDevice& previous) : previous(previous) { SetGfxDevice(&device); }
    ~DeviceSwap() { SetGfxDevice(&previous); }
    // Held by reference, so the previous device must outlive the swap.
    GfxDevice& previous;
};

class GUITextElement : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kTimeManagerSlot, time);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        // The same 640 × 480 as the rectangle that Screen() passes, so the screen manager and the
        // explicit rectangle agree.
        GetScreenManager().SetResolutionImmediate(640, 480, 0, 60);
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
        fontMaterial = NewMaterial();
        font->SetMaterialID(fontMaterial->GetInstanceID());
        // The null ends the variable-length list of component names and must stay last.
        Quarn::GameObject* go = CreateGameObjectWithComponents("Label", "Transform", "GUIText", nullptr);
        text = static_cast<GUIText*>(go->FindComponentDerivedFrom(GUIText::kClassID));
        ASSERT_NE(text, nullptr);
        transform = static_cast<Quarn::Transform*>(go->FindTransform());
        // The position is a fraction of the screen, not pixels: 0.5 × 640 = 320 and 0.5 × 480 =
        // 240, the point from which the tests work out their expected edges.
        transform->SetPosition(Vector3f{0.5f, 0.5f, 0.0f});
        text->SetText("Hi there");
        text->SetFontID(font->GetInstanceID());
    }
    // Releases what this fixture added before the base teardown, which takes away the graphics
    // device that SetUp installed first.
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        ClearGeneratedTextMeshes();
        GUIText::CleanupClass();
        ReleaseScreenManager();
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        TextTests::FontFixture::TearDown();
    }
    static Quarn::Material* NewMaterial()
    {
        auto* material = static_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        return material;
    }
    // Computes the rectangle afresh from the element's present state, so call it again after any
    // setter. Y runs up: y is the bottom edge and y + height the top.
    Rectf Screen() { return text->ComputeScreenRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f}); }

    TimeManager* time = nullptr;
    TextRendering::Font* font = nullptr;
    Quarn::Material* fontMaterial = nullptr;
    GUIText* text = nullptr;
    Quarn::Transform* transform = nullptr;
};

TEST_F(GUITextElement, ANewElementIsPixelCorrectAndItsAnchorSitsAtTheTransformsPixelPlusTheOffset)
{
    EXPECT_TRUE(text->GetPixelCorrect());
    // The fractional offset makes the rounding visible: 240 - 2.25 + 0.5 = 238.25 gives 238,
    // whereas a floor without the added half would give 237.
    text->SetPixelOffset(Vector2f{3.0f, -2.25f});
    // The anchor point: floor(0.5 x 640 + 3 + 0.5), floor(0.5 x 480 - 2.25 + 0.5).
    const float ax = 323.0f, ay = 238.0f;
    struct Row
    {
        int16_t anchor, alignment;
        const char* what;
    };
    // Anchors count along rows of three from the upper left, so 4 is the middle and 8 the lower
    // right. Alignments 0, 1 and 2 are left, centre and right, here matching the anchor's column.
    const Row rows[] = {{0, 0, "upper left"}, {8, 2, "lower right"}, {4, 1, "middle centre"}};
    for (const Row& row : rows)
    {
        text->SetAnchor(row.anchor);
        text->SetAlignment(row.alignment);
        const Rectf r = Screen();
        // Sizes are checked first because a rectangle of no size lying at the anchor would pass
        // every edge check below.
        ASSERT_GT(r.width, 20.0f) << row.what;
        ASSERT_GT(r.height, 8.0f) << row.what;
        if (row.anchor == 0)
        {
            EXPECT_FLOAT_EQ(r.x, ax) << "the left edge at the anchor";
            EXPECT_FLOAT_EQ(r.y + r.height, ay) << "the top edge at the anchor, y up";
        }
        else if (row.anchor == 8)
        {
            EXPECT_FLOAT_EQ(r.x + r.width, ax) << "the right edge at the anchor";
            EXPECT_FLOAT_EQ(r.y, ay) << "the bottom edge at the anchor";
        }
        else
        {
            EXPECT_NEAR(r.x + r.width * 0.5f, ax, 1.0f) << "centred across";
            EXPECT_NEAR(r.y + r.height * 0.5f, ay, 1.0f) << "centred down";
        }
    }
}

TEST_F(GUITextElement, OutsidePixelSpaceTheTransformsScaleSizesTheTextOnScreen)
{
    // Switched off before the first measurement, so that the two rectangles differ by the scale
    // alone.
    text->SetPixelCorrect(false);
    const Rectf once = Screen();
    ASSERT_GT(once.width, 0.0f);
    // Scaling one axis only shows up a mix-up of the two: swapped axes would double the height
    // instead of the width.
    transform->SetLocalScale(Vector3f{2.0f, 1.0f, 1.0f});
    const Rectf twice = Screen();
    EXPECT_FLOAT_EQ(twice.width, 2.0f * once.width);
    EXPECT_FLOAT_EQ(twice.height, once.height) << "only the x scale changed";
    // No anchor is set in this test, so both left-edge checks rely on the one a new element starts
    // with.
    EXPECT_FLOAT_EQ(twice.x, 320.0f) << "an upper-left anchor keeps its left edge at the transform's point";
    EXPECT_FLOAT_EQ(once.x, 320.0f);
}

TEST_F(GUITextElement, TheMaterialIsTheElementsElseItsFontsAndAnEmptyTextCoversNothing)
{
    Font* usedFont = nullptr;
    Quarn::Material* used = nullptr;
    ASSERT_TRUE(text->GetFontAndMaterial(usedFont, used));
    EXPECT_EQ(usedFont, font);
    EXPECT_EQ(used, fontMaterial) << "no material of its own: the font's";
    Quarn::Material* own = NewMaterial();
    // The font keeps its material, so this shows that the element's own takes precedence, not
    // merely that it is found.
    text->SetMaterialID(own->GetInstanceID());
    ASSERT_TRUE(text->GetFontAndMaterial(usedFont, used));
    EXPECT_EQ(used, own);

    text->SetText("");
    const Rectf empty = Screen();
    EXPECT_EQ(empty.x, 0.0f);
    EXPECT_EQ(empty.y, 0.0f);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
    text->DrawElement(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
    // Holds only because nothing in this test measured or drew the text while it had characters. A
    // Screen() call before the text was emptied would leave an entry in the cache.
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u) << "an empty text is not even laid out";
}

TEST_F(GUITextElement, WithoutAFontAndNoDefaultFontItLogsAndCoversNothing)
{
    text->SetFontID(kInstanceIDNone);
    Logged().clear();
    SetConsolePrintHook(&CaptureEveryLine);
    // Both outputs start as valid pointers, so the null checks below prove that a failed lookup
    // clears them.
    Font* usedFont = font;
    Quarn::Material* used = fontMaterial;
    EXPECT_FALSE(text->GetFontAndMaterial(usedFont, used));
    EXPECT_EQ(usedFont, nullptr);
    EXPECT_EQ(used, nullptr);
    const Rectf r = Screen();
    text->DrawElement(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(r.width, 0.0f);
    EXPECT_EQ(r.height, 0.0f);
    int mentions = 0;
    for (const std::string& line : Logged())
        mentions += line.find("Couldn't load default font!") != std::string::npos ? 1 : 0;
    // Resolving the font, measuring and drawing may each report the missing font, so the exact
    // count is left open.
    EXPECT_GE(mentions, 1);
    EXPECT_EQ(GetGeneratedTextMeshCount(), 0u);
}
TEST_F(GUITextElement, TheDrawPutsTheCachedBlockExactlyOnTheScreenRectangle)
{
    WorldRecordingDevice recording;
    // Declared after the recording device and so destroyed before it: the fixture's device is back
    // in place before the recording one goes away.
    DeviceSwap swap(recording, device);
    text->SetPixelOffset(Vector2f{-4.0f, 6.0f});
    // Some rows pair an anchor with an alignment of another column, such as lower left (6) with
    // right (2). An edge worked out from one in place of the other then shows.
    struct Row
    {
        int16_t anchor, alignment;
    };
    // Each alignment's correction of the draw and the block's own left edge cancel.
    for (const Row row : {Row{0, 0}, Row{2, 1}, Row{4, 1}, Row{8, 2}, Row{6, 2}})
    {
        SCOPED_TRACE("anchor " + std::to_string(row.anchor) + " alignment " + std::to_string(row.alignment));
        text->SetAnchor(row.anchor);
        text->SetAlignment(row.alignment);
        const Rectf r = Screen();
        recording.worlds.clear();
        text->DrawElement(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
        // The index below subtracts 2 from an unsigned size and would wrap around with fewer
        // entries.
        ASSERT_GE(recording.worlds.size(), 2u);
        // A reference into the vector: another draw on this device before its last use could
        // reallocate the storage and leave it dangling.
        const Matrix4x4f& world = recording.worlds[recording.worlds.size() - 2];
        Font* usedFont = nullptr;
        Quarn::Material* used = nullptr;
        ASSERT_TRUE(text->GetFontAndMaterial(usedFont, used));
        // The entry the draw used: the same request again.
        const std::u16string u = u"Hi there";
        // The arguments must repeat the draw's own request. A setter added to this test for a
        // layout field needs its value here too, or another layout's bounds are compared.
        const CachedTextMesh* entry =
            GetGeneratedTextMesh(reinterpret_cast<const UTF16Char*>(u.data()), u.size(), usedFont, row.anchor,
                                 row.alignment, true, true, ColorRGBA32{255, 255, 255, 255}, 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
        ASSERT_NE(entry, nullptr);
        // The block spans its bounds: x from the left edge, y from 0 down to the height.
        const Vector3f a = world.MultiplyPoint3(Vector3f{entry->bounds.x, 0.0f, 0.0f});
        const Vector3f b = world.MultiplyPoint3(
            Vector3f{entry->bounds.x + entry->bounds.width, entry->bounds.height, 0.0f});
        // Minimum and maximum are taken because the matrix may turn the block's downward y into
        // the screen's upward one, swapping the corners. X is allowed half a pixel for rounding,
        // while y must agree almost exactly.
        EXPECT_NEAR(std::min(a.x, b.x), r.x, 0.51f) << "left";
        EXPECT_NEAR(std::max(a.x, b.x), r.x + r.width, 0.51f) << "right";
        EXPECT_NEAR(std::min(a.y, b.y), r.y, 1e-3f) << "bottom";
        EXPECT_NEAR(std::max(a.y, b.y), r.y + r.height, 1e-3f) << "top";
    }
}
TEST_F(GUITextElement, TheStoredFieldsKeepTheirOrderFlagsAndValuesThroughAWriteAndARead)
{
    text->SetAnchor(7);
    text->SetAlignment(2);
    text->SetPixelOffset(Vector2f{1.5f, -3.0f});
    text->SetLineSpacing(1.25f);
    text->SetTabSize(2.0f);
    text->SetFontSize(22);
    text->SetFontStyle(1);
    text->SetColor(0x80FF4020u);
    // A new element starts with this on, so reading it back as false below proves that the value
    // came from the stream.
    text->SetPixelCorrect(false);
    text->SetRichText(false);
    TypeTree tree;
    {
        TypeTreeBuilder builder(tree, 0);
        text->TransferTypeTree(builder);
    }
    EXPECT_EQ(tree.Root().Version(), 3);
    // Masks a single bit, so the node may carry other flags as well.
    EXPECT_NE(TypeTree::FindNodeByPath(tree.Root(), "m_Text").MetaFlags() & 2048u, 0u);
    EXPECT_NE(TypeTree::FindNodeByPath(tree.Root(), "m_Anchor").MetaFlags() & 2048u, 0u);
    EXPECT_NE(TypeTree::FindNodeByPath(tree.Root(), "m_PixelOffset").MetaFlags() & 0x200000u, 0u);
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Anchor").Type(), "SInt16");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Font").Type(), "PPtr<Font>");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Material").Type(), "PPtr<Material>");
    EXPECT_EQ(TypeTree::FindNodeByPath(tree.Root(), "m_Color").Version(), 2);

    TransferTests::VectorSink sink(256);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    text->TransferWrite(writer);
    // Writing must be finished before the sink's bytes are taken, and a failure stops the test
    // before it reads incomplete data.
    ASSERT_TRUE(writer.FinishWriting());
    const std::vector<uint8_t> bytes = sink.Bytes();
    auto* read = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    read->Reset();
    TransferTests::VectorSource source(bytes, 256);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    read->TransferRead(reader);
    EXPECT_FALSE(reader.HasFailed());
    reader.End();
    EXPECT_EQ(read->GetText(), "Hi there");
    EXPECT_FALSE(read->GetPixelCorrect());
    // The same layout request as the original's: one cache entry serves both.
    read->SetFontID(font->GetInstanceID());
    const Rectf a = Screen();
    // The element read back was produced alone, without the game object and transform that the
    // original has, so only the sizes are compared below, not the positions.
    const Rectf b = read->ComputeScreenRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
    // A layout field changed on the way, such as the font size of 22, would have requested a
    // second entry.
    EXPECT_EQ(GetGeneratedTextMeshCount(), 1u);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.width, b.width);
}
} // namespace GUITextTests
