// The canvas update registry and the clipper registry: phases in order with shallow layout roots first, what
// may be queued while the phases run, exceptions logged with the element's transform, destroyed elements
// dropped with their completion call, and the clippers asked once an update even with nothing queued.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using UIToolkitScripts::RecordingElement;

namespace
{
// Feeds recording elements and clippers to the canvas update registry and the clipper registry,
// then checks which calls come back and in what order. A test queues elements, runs an update and
// compares the log, where an entry is the element's name, a colon, and either a phase number or a
// completion call. Phases 0 to 2 belong to layout, 3 and 4 to graphics. The log is one static
// string shared by all elements, so it is cleared before a test and again between two updates that
// are judged separately.
class UIUpdateRegistry : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        // A static field outlives a test; without this reset the entries of an earlier test would
        // lead the next expected string.
        RecordingElement::Statics()->log = nullptr;
    }

    /// An element named `name` whose transform has `depth` ancestors.
    RecordingElement* Element(const char* name, int32_t depth = 0)
    {
        auto* element = QE::New<RecordingElement>().Get();
        element->name = tollan::NewString(name);
        QE::Transform* parent = nullptr;
        // Runs depth + 1 times, parenting each new object to the one before. Depth 3 makes four
        // objects and the last, with three ancestors, becomes the target; depth 0 makes a single
        // root.
        for (int32_t level = 0; level <= depth; ++level)
        {
            auto* go = static_cast<QE::GameObject*>(static_cast<void*>(tollan::NewObject(QE::GameObject::ManagedClass())));
            go->ConstructNamed(tollan::NewString(name));
            QE::Transform* transform = go->get_transform().Get();
            if (parent != nullptr)
                transform->SetParent(parent, false);
            parent = transform;
        }
        element->target = parent;
        return element;
    }

    static std::string Log()
    {
        // A log that was cleared or never written is null and reads as "", so a test can expect an
        // empty string for "nothing was called".
        tollan::String* log = RecordingElement::Statics()->log;
        return log != nullptr ? tollan::StringToUTF8(log) : "";
    }
    static void ClearRecords() { RecordingElement::Statics()->log = nullptr; }

    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
};
} // namespace

TEST_F(UIUpdateRegistry, LayoutRunsShallowRootsFirstInEveryPhaseThenTheGraphicPhases)
{
    // The deep element is queued before the shallow one, yet is expected after it, so the order
    // must come from the ancestor count and not from the order of registration.
    RecordingElement* deep = Element("deep", 3);
    RecordingElement* shallow = Element("shallow", 1);
    RecordingElement* graphic = Element("graphic");
    QE::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(deep);
    EXPECT_TRUE(QE::CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(shallow));
    EXPECT_FALSE(QE::CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(shallow)) << "queued once";
    EXPECT_TRUE(QE::CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(graphic));
    EXPECT_FALSE(QE::CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(graphic));
    Update();
    // Every layout phase passes over both roots before the next phase starts. The layout
    // completions come before the first graphic phase, and the graphic completion ends the update.
    EXPECT_EQ(Log(), "shallow:0 deep:0 shallow:1 deep:1 shallow:2 deep:2 shallow:layout done deep:layout done "
                     "graphic:3 graphic:4 graphic:graphic done");
    ClearRecords();
    Update();
    EXPECT_EQ(Log(), "") << "the queues are empty afterwards";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UIUpdateRegistry, TheCanvasesWillRenderNoticeRunsTheUpdateOnce)
{
    QE::CanvasUpdateRegistry::get_instance();
    QE::CanvasUpdateRegistry::get_instance();
    QE::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Element("graphic"));
    // PerformUpdate is not called here: the log fills only because the registry is among the
    // handlers that this notice calls.
    QE::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(Log(), "graphic:3 graphic:4 graphic:graphic done");
}

TEST_F(UIUpdateRegistry, AnElementQueuedInPostLayoutIsRebuiltForPostLayoutOnly)
{
    RecordingElement* root = Element("root");
    RecordingElement* late = Element("late");
    // The root queues the other element from inside its own rebuild. Phases 0 and 1 are over by
    // then, but the running phase 2 still reaches the newcomer, which also gets its completion
    // call.
    root->queueInPostLayout = late;
    QE::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(root);
    Update();
    EXPECT_EQ(Log(), "root:0 root:1 root:2 late:2 root:layout done late:layout done");
}

TEST_F(UIUpdateRegistry, GraphicRegistrationIsRefusedWhileTheGraphicPhasesRun)
{
    RecordingElement* graphic = Element("graphic");
    graphic->registerGraphicOnRebuild = true;
    QE::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);
    // The flag is still off, so the registration above is accepted; only an attempt made from
    // inside a rebuild is refused.
    EXPECT_FALSE(QE::CanvasUpdateRegistry::IsRebuildingGraphics());
    Update();
    EXPECT_FALSE(RecordingElement::Statics()->lastRegistration);
    // Phases 3 and 4 each rebuild the element once, and each rebuild tries to register: two
    // attempts, two error lines.
    ASSERT_EQ(Errors().size(), 2u) << "one refusal per graphic phase";
    EXPECT_NE(Errors()[0].find("graphic rebuild loop"), std::string::npos) << Errors()[0];
    ClearRecords();
    Update();
    EXPECT_EQ(Log(), "") << "the refused element was not queued";
}

TEST_F(UIUpdateRegistry, AnExceptionInOneRebuildIsLoggedAndTheUpdateGoesOn)
{
    RecordingElement* failing = Element("failing");
    failing->raiseOnRebuild = true;
    RecordingElement* other = Element("other");
    QE::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(failing);
    QE::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(other);
    Update();
    // The failing element is logged in phase 3, raises, and is still called in phase 4 and
    // completed. An exception neither drops its element from the queue nor keeps the others from
    // their turn.
    EXPECT_EQ(Log(), "failing:3 other:3 failing:4 other:4 failing:graphic done other:graphic done");
    ASSERT_EQ(Exceptions().size(), 2u);
    EXPECT_NE(Exceptions()[0].find("rebuild failed"), std::string::npos) << Exceptions()[0];
    // If the flag stayed on after an exception, later graphic registrations would be refused as a
    // rebuild loop.
    EXPECT_FALSE(QE::CanvasUpdateRegistry::IsRebuildingGraphics()) << "the flags are reset";
}

TEST_F(UIUpdateRegistry, DestroyedElementsAreDroppedWithTheirCompletionAndUnregisteringCompletesAnyElement)
{
    RecordingElement* gone = Element("gone");
    QE::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone);
    QE::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(gone);
    // Set after both registrations, so the update meets an element that is already dead in each of
    // its two queues.
    gone->destroyed = true;
    Update();
    EXPECT_EQ(Log(), "gone:layout done gone:graphic done") << "no rebuild, one completion per queue";

    ClearRecords();
    RecordingElement* never = Element("never");
    // This element was never queued, so unregistering makes both completion calls without
    // depending on membership.
    QE::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(never);
    EXPECT_EQ(Log(), "never:layout done never:graphic done");
}

TEST_F(UIUpdateRegistry, TheClippersClipOnceAnUpdateEvenWithEmptyQueues)
{
    auto* clipper = QE::New<UIToolkitScripts::CountingClipper>().Get();
    QE::ClipperRegistry::Register(clipper);
    // A repeated registration and a null one add nothing: the count after one update is 1, and a
    // single Unregister is enough to end the clipping.
    QE::ClipperRegistry::Register(clipper);
    QE::ClipperRegistry::Register(nullptr);
    Update();
    EXPECT_EQ(clipper->clipped, 1);
    QE::ClipperRegistry::Unregister(clipper);
    Update();
    EXPECT_EQ(clipper->clipped, 1);
}

// A plain TEST without the fixture, since the intersection works on values alone and needs no
// scene.
TEST(UIClipping, RectsIntersectToTheirOverlapAndToZeroWhenApart)
{
    struct Case
    {
        QE::Rect a, b, expected;
    };
    // In the first case the left edge is max(0, 50) = 50 and the right edge min(100, 150) = 100,
    // so the width is 50. Rects that only touch keep their position and the other dimension: x
    // 100, width 0, height 50. Rects that are apart give zero in all four fields, position
    // included.
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
        {{0, 0, 100, 100}, {100, 0, 50, 50}, {100, 0, 0, 50}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {{-10, -10, 30, 30}, {0, 0, 5, 5}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases)
    {
        const QE::Rect r = QE::Clipping::RectIntersect(c.a, c.b);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}
