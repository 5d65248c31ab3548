// The line renderer's point, the font queries, the text code's classes and rebuild notice, culling-group
// disposal and the GUI texture draw through the managed API.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Class.h"
#include "Runtime/Camera/Rendering/Culling/CullingGroup.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Bindings/TextScriptClasses.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace LineFontGraphicsApiTests
{
// Matched against the captured console output, so a change to the engine's wording has to be
// repeated here or the count drops to zero.
constexpr const char* kOutOfBounds = "LineRenderer.SetPosition index out of bounds!";
constexpr const char* kNotDisposed = "Culling group was not disposed. You have to call Dispose explicitly from the "
                                     "main thread. This will likely result in a crash.";

// The cast from Produce's result is unchecked, so T::kClassID has to name T itself or a class
// derived from it.
template <class T> T* New()
{
    return static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

/// What the rebuild handlers heard, in order.
std::vector<std::string> gHeard;
// Records a null font under a different text, so the plain "first" expected later also proves that
// the font was passed through to the handler.
void FirstRebuildHandler(QuarnEngine::Font* font)
{
    gHeard.push_back(font != nullptr ? "first" : "first(null)");
}
void SecondRebuildHandler(QuarnEngine::Font*)
{
    gHeard.push_back("second");
}
// Serves only as the target of a removal. If it ever ran, its entry would make the comparison with
// gHeard fail.
void NeverAddedRebuildHandler(QuarnEngine::Font*)
{
    gHeard.push_back("never added");
}

/// A new delegate of the handler method of that name.
QuarnEngine::FontTextureRebuildCallback* RebuildHandler(const char* name)
{
    // The static initialiser registers the image and class on the first call only; later calls
    // just look the method up. That first call needs a running scripting runtime, so call this
    // from inside a test of the fixture.
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("FontTestHandlers.dll");
        tollan::Class* made = tollan::ClassBuilder(image, "", "Handlers");
        tollan::MethodBuilder(made, "First").Invoker(&FirstRebuildHandler);
        tollan::MethodBuilder(made, "Second").Invoker(&SecondRebuildHandler);
        tollan::MethodBuilder(made, "NeverAdded").Invoker(&NeverAddedRebuildHandler);
        tollan::SealImage(image);
        return made;
    }();
    tollan::Method* method = tollan::FindMethod(klass, name, -1);
    // The handlers are free functions, so the delegate carries no target object. Each call makes a
    // separate delegate, and a test that wants to remove a handler keeps the one it added.
    return static_cast<QuarnEngine::FontTextureRebuildCallback*>(
        tollan::NewDelegate(QuarnEngine::FontTextureRebuildCallback::ManagedClass(), nullptr, method, nullptr));
}

class LineFontGraphicsApi : public ObjectApiFixture
{
protected:
    // Builds an active object with a transform and a line of exactly three points, which makes 0
    // to 2 the valid indices. The x of each point equals its index, so the points can be told
    // apart until a test overwrites them.
    LineRenderer* NewLine()
    {
        auto* go = New<Quarn::GameObject>();
        go->AddComponentInternal(New<Quarn::Transform>());
        auto* line = New<LineRenderer>();
        go->AddComponentInternal(line);
        go->Activate();
        const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        line->SetPositions(points, 3);
        return line;
    }
};

TEST_F(LineFontGraphicsApi, SetPositionStoresAPointAndRefusesAnIndexOutsideThePoints)
{
    LineRenderer* line = NewLine();
    auto* managed = Handle<QuarnEngine::LineRenderer>(line);
    // The rows cover both ends of the range, the first index past each end, and a huge one: at
    // three floats a point, 1 << 30 would be a byte offset of 12 * 2^30, too large for 32 bits.
    const struct
    {
        int index;
        bool stored;
    } cases[] = {{1, true}, {0, true}, {2, true}, {-1, false}, {3, false}, {1 << 30, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Copied afresh for each row because the line is shared and stored points carry over. When
        // the second row starts, for example, point 1 already holds (7, 8, 9) while points 0 and 2
        // still hold their first values.
        const std::vector<Vector3f> before(line->GetPositions().begin(), line->GetPositions().end());
        ObjectTests::CapturedConsole().clear();
        managed->SetPosition(c.index, QuarnEngine::Vector3{7.0f, 8.0f, 9.0f});
        const std::vector<Vector3f> after(line->GetPositions().begin(), line->GetPositions().end());
        // Stops the test on a wrong size, since the loop below uses the size of one copy to index
        // the other as well.
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(ObjectTests::CountCaptured(kOutOfBounds), c.stored ? 0 : 1);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], (c.stored && int(i) == c.index ? Vector3f{7.0f, 8.0f, 9.0f} : before[i])) << i;
    }
    // A handle without a line renderer behind it raises the empty null reference.
    auto* dead = static_cast<QuarnEngine::LineRenderer*>(tollan::NewObject(QuarnEngine::LineRenderer::ManagedClass()));
    // The new managed object was never tied to a native renderer. The call must leave by the
    // exception; reaching the line after it is recorded as a failure.
    try
    {
        dead->SetPosition(0, QuarnEngine::Vector3{});
        ADD_FAILURE() << "no exception";
    }
    catch (const tollan::ManagedException& raised)
    {
        EXPECT_STREQ(tollan::GetClassName(tollan::GetObjectClass(raised.GetObject())), "NullReferenceException");
        EXPECT_EQ(tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject())), "");
    }
}

TEST_F(LineFontGraphicsApi, FontQueriesAnswerFromTheFontsFields)
{
    // Nothing has been assigned after Reset, so the three queries below show the defaults: no
    // material, not dynamic, size 0.
    auto* font = New<TextRendering::Font>();
    font->Reset();
    auto* managed = Handle<QuarnEngine::Font>(font);
    EXPECT_EQ(managed->get_material(), nullptr);
    EXPECT_FALSE(managed->get_dynamic());
    EXPECT_EQ(managed->get_fontSize(), 0);

    auto* material = New<Quarn::Material>();
    font->SetMaterialID(material->GetInstanceID());
    font->SetFontSize(24);
    // Compares object addresses, so the getter has to return the very managed object that Handle
    // gives for this material, not a second wrapper.
    EXPECT_EQ(managed->get_material(), Handle<QuarnEngine::Material>(material));
    EXPECT_EQ(managed->get_fontSize(), 24);
    // Only the convert case changes here, and that alone turns get_dynamic true. The loop further
    // down replaces it before each HasCharacter query.
    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    EXPECT_TRUE(managed->get_dynamic());

    // Glyphs of "A" to "C" stored from code 65 on, as a bitmap font keeps them.
    const int32_t indices[] = {0, 1, 2};
    TextRenderingPrivate::CharacterInfo records[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        records[i].index = indices[i];
        records[i].advance = 10.0f;
    }
    font->SetCharacterRects(records, 3);
    // A character's record index is its code minus this offset: 'A' is 65 - 65 = 0 and 'C' is 2,
    // both stored, while 'D' gives 3 and '@' gives -1, which have no record.
    font->SetAsciiStartOffset(65);
    const struct
    {
        int32_t convertCase;
        char16_t c;
        bool has;
    } cases[] = {{0, u'A', true}, {0, u'C', true}, {0, u'D', false}, {0, u'a', false}, {0, u'@', false},
                 {1, u'a', true}, {1, u'b', true}, {1, u'A', true},  {2, u'A', false}, {0, u'\u0141', false}};
    // With convert case 1, 'a' is found although 97 - 65 = 32 has no record, so it must be looked
    // up as 'A'; with 2, even 'A' is missed. The last row, U+0141, has 0x41 as its low byte and
    // would pass for 'A' if the code were cut to eight bits.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.convertCase) + " " + std::to_string(int(c.c)));
        font->SetConvertCase(c.convertCase);
        EXPECT_EQ(managed->HasCharacter(c.c), c.has);
    }
}

TEST_F(LineFontGraphicsApi, TheRebuildNoticeIsFoundByNameAndRunsItsHandlersInOrder)
{
    // The text code's one look-up of its records and of the notice.
    const TextRendering::TextScriptClasses& classes = TextRendering::GetTextScriptClasses();
    // An assertion rather than an expectation, because the rest of the test raises the notice that
    // this look-up found.
    ASSERT_NE(classes.fontInvokeTextureRebuilt, nullptr);
    EXPECT_EQ(classes.textGenerator, QuarnEngine::TextGenerator::ManagedClass());
    EXPECT_EQ(classes.uiCharInfo, QuarnEngine::UICharInfo::ManagedClass());
    EXPECT_EQ(classes.uiLineInfo, QuarnEngine::UILineInfo::ManagedClass());
    EXPECT_EQ(classes.uiVertex, QuarnEngine::UIVertex::ManagedClass());
    auto* font = New<TextRendering::Font>();
    QuarnEngine::Font::StaticFields* statics = QuarnEngine::Font::Statics();
    // The handler list is a static field that outlives a single test, so it is emptied before the
    // case without listeners.
    statics->textureRebuilt = nullptr;
    gHeard.clear();
    // Nobody listening: nothing happens.
    EXPECT_TRUE(TextRendering::InvokeFontTextureRebuilt(*font));
    EXPECT_TRUE(gHeard.empty());

    QuarnEngine::FontTextureRebuildCallback* first = RebuildHandler("First");
    QuarnEngine::FontTextureRebuildCallback* second = RebuildHandler("Second");
    QuarnEngine::Font::add_textureRebuilt(first);
    QuarnEngine::Font::add_textureRebuilt(second);
    // Removing a handler never added leaves the list as it was.
    QuarnEngine::Font::remove_textureRebuilt(RebuildHandler("NeverAdded"));
    EXPECT_TRUE(TextRendering::InvokeFontTextureRebuilt(*font));
    // Checks the order as well as the content: handlers run in the order they were added.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first", "second"}));

    gHeard.clear();
    QuarnEngine::Font::remove_textureRebuilt(first);
    EXPECT_TRUE(TextRendering::InvokeFontTextureRebuilt(*font));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"second"}));
    gHeard.clear();
    QuarnEngine::Font::remove_textureRebuilt(second);
    // Removing the last handler leaves the field null again, the same state as at the start, so
    // the final notice has nobody to call and still returns true.
    EXPECT_EQ(statics->textureRebuilt, nullptr);
    EXPECT_TRUE(TextRendering::InvokeFontTextureRebuilt(*font));
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(LineFontGraphicsApi, ACullingGroupIsReleasedOnceByDisposeOrWithAnErrorByItsFinalizer)
{
    // Counts are compared with this starting value, so groups registered elsewhere do not disturb
    // the test.
    const size_t before = CullingGroup::GetRegisteredCount();
    auto* disposed = static_cast<QuarnEngine::CullingGroup*>(tollan::NewObject(QuarnEngine::CullingGroup::ManagedClass()));
    // The pointer is set by hand, and the managed object owns the group from here on: Dispose or
    // Finalize releases it, and the test must not.
    disposed->m_Ptr = QUARN_NEW(CullingGroup, kMemCulling)();
    EXPECT_EQ(CullingGroup::GetRegisteredCount(), before + 1);
    disposed->Dispose();
    // The cleared pointer is what tells the second Dispose that there is nothing left to release.
    EXPECT_EQ(disposed->m_Ptr, nullptr);
    EXPECT_EQ(CullingGroup::GetRegisteredCount(), before);
    disposed->Dispose(); // finds no group, frees nothing
    EXPECT_EQ(CullingGroup::GetRegisteredCount(), before);

    // A disposed group's finalizer reports nothing; an undisposed one's reports the error and releases it.
    ObjectTests::CapturedConsole().clear();
    disposed->Finalize();
    EXPECT_EQ(ObjectTests::CountCaptured(kNotDisposed), 0);
    auto* forgotten = static_cast<QuarnEngine::CullingGroup*>(tollan::NewObject(QuarnEngine::CullingGroup::ManagedClass()));
    forgotten->m_Ptr = QUARN_NEW(CullingGroup, kMemCulling)();
    forgotten->Finalize();
    EXPECT_EQ(forgotten->m_Ptr, nullptr);
    EXPECT_EQ(CullingGroup::GetRegisteredCount(), before);
    // The console is not cleared between the two runs, so the count of 1 covers both: the first
    // reports and clears the pointer, the second finds no group and stays silent.
    forgotten->Finalize();
    EXPECT_EQ(ObjectTests::CountCaptured(kNotDisposed), 1);
}

TEST_F(LineFontGraphicsApi, DrawTextureWithoutATextureLogsAndDrawsNothing)
{
    // A live texture reaches the drawer (which draws nothing here, without a device).
    {
        QuarnEngine::InternalDrawTextureArguments arguments{};
        arguments.texture = Handle<QuarnEngine::Texture>(New<Texture2D>());
        arguments.mat = Handle<QuarnEngine::Material>(New<Quarn::Material>());
        ObjectTests::CapturedConsole().clear();
        QuarnEngine::Graphics::DrawTexture(&arguments);
        EXPECT_EQ(ObjectTests::CountCaptured("DrawGUITexture: texture is null"), 0);
    }
    // Both rows must give the same message once: a null reference, and a managed texture with no
    // native one behind it.
    for (const bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "destroyed texture" : "null texture");
        QuarnEngine::InternalDrawTextureArguments arguments{};
        // The rectangles and colour hold usable values, so the drawing request is not empty in
        // those respects when the missing texture is reported.
        arguments.screenRect.width = arguments.screenRect.height = 16.0f;
        arguments.sourceRect.width = arguments.sourceRect.height = 1.0f;
        arguments.color.r = arguments.color.g = arguments.color.b = arguments.color.a = 255;
        if (destroyed)
            arguments.texture = static_cast<QuarnEngine::Texture*>(tollan::NewObject(QuarnEngine::Texture2D::ManagedClass()));
        ObjectTests::CapturedConsole().clear();
        QuarnEngine::Graphics::DrawTexture(&arguments);
        EXPECT_EQ(ObjectTests::CountCaptured("DrawGUITexture: texture is null"), 1);
    }
}
} // namespace LineFontGraphicsApiTests
