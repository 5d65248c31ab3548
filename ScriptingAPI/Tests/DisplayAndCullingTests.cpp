// Engine-driven classes: the display list the shell's display update rebuilds and its notice on the next
// frame, and the culling group's event batches that a handler may cut short.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using QuarnEngine::CullingStateEvent;
using QuarnEngine::Display;

namespace
{
int gDisplayNotices = 0;
std::vector<int32_t> gEvents;
// The handler receives only an event, so it reaches the group whose callback it must clear through
// this pointer, which is set before each batch is sent.
QuarnEngine::CullingGroup* gGroup = nullptr;
// Number of recorded events at which RecordEvent clears the callback. At -1 it never does, because
// the size compared with it is at least 1.
int gClearAfter = -1;

void CountDisplayNotice()
{
    ++gDisplayNotices;
}

void RecordEvent(CullingStateEvent event)
{
    gEvents.push_back(event.m_Index);
    // Checked after the push, so the event that triggers the clearing is itself recorded: with
    // gClearAfter at 1, the batch 4, 7, 9 leaves just 4.
    if (static_cast<int>(gEvents.size()) == gClearAfter)
        gGroup->set_onStateChanged(nullptr);
}

/// The handlers as managed static methods, in a class of their own.
struct Handlers
{
    tollan::Method* displayNotice;
    tollan::Method* cullingEvent;
};

const Handlers& TestHandlers()
{
    // The static local runs the registration once per process, so both tests share one image and
    // the same two method pointers.
    static const Handlers handlers = [] {
        tollan::Image* image = tollan::RegisterImage("DisplayTestHandlers.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Handlers");
        Handlers h{};
        h.displayNotice = tollan::MethodBuilder(klass, "CountDisplayNotice").Invoker(&CountDisplayNotice).Get();
        h.cullingEvent = tollan::MethodBuilder(klass, "RecordEvent").Invoker(&RecordEvent).Get();
        tollan::SealImage(image);
        return h;
    }();
    return handlers;
}

template <class D>
D* NewHandler(tollan::Method* method)
{
    // The handlers are static methods, so no target object is passed.
    return static_cast<D*>(tollan::NewDelegate(D::ManagedClass(), nullptr, method, nullptr));
}

// One connected screen.
int gScreen = 0;
int ScreenCount()
{
    return 1;
}
void* ScreenAt(int)
{
    // The address of gScreen serves as the screen's handle, which lets the test recognise it again
    // in nativeDisplay.
    return &gScreen;
}
bool Available(void*)
{
    return true;
}
const ShellDisplayServices kOneScreen{&ScreenCount, &ScreenAt, &Available, nullptr, nullptr};

class DisplayAndCulling : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // The base set-up runs first and fills in the rest of the environment. TearDown goes the
        // other way round, emptying the slot before the base is torn down.
        SetManagerInSlot(kMonoManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        // Takes the one-screen table out again so that it does not carry over into the next test.
        SetShellDisplayServices(nullptr);
        SetManagerInSlot(kMonoManagerSlot, nullptr);
        ObjectApiFixture::TearDown();
    }
};
} // namespace

TEST_F(DisplayAndCulling, TheDisplayUpdateRebuildsTheListAndNotifiesScriptsOnTheNextFrame)
{
    // Before any update: the default display, handle 0.
    ASSERT_NE(Display::get_main(), nullptr);
    EXPECT_EQ(Display::get_main()->nativeDisplay, nullptr);
    auto* handler = NewHandler<QuarnEngine::DisplaysUpdatedDelegate>(TestHandlers().displayNotice);
    ASSERT_NE(handler, nullptr);
    Display::add_displaysUpdated(handler);
    // Zeroed after subscribing, so the counts below cover only what the update causes.
    gDisplayNotices = 0;

    SetShellDisplayServices(&kOneScreen);
    QuarnUpdateDisplayList();
    EXPECT_EQ(Display::get_main()->nativeDisplay, &gScreen);
    EXPECT_EQ(tollan::GetArrayLength(Display::Statics()->displays.Get()), 1);
    EXPECT_EQ(gDisplayNotices, 0); // not inside the update
    QuarnProcessPendingShellEvents();
    EXPECT_EQ(gDisplayNotices, 1);
    // The notice is delivered once per update: the first pass raised the count to 1, and this
    // second pass finds nothing left to deliver.
    QuarnProcessPendingShellEvents();
    EXPECT_EQ(gDisplayNotices, 1);
    // The event is static and would otherwise keep this handler subscribed after the test ends.
    Display::remove_displaysUpdated(handler);
}

TEST_F(DisplayAndCulling, CullingEventsRunInOrderUntilTheHandlerClearsTheCallback)
{
    auto* group = static_cast<QuarnEngine::CullingGroup*>(tollan::NewObject(QuarnEngine::CullingGroup::ManagedClass()));
    CullingStateEvent events[3] = {{4, 0, 1}, {7, 1, 0}, {9, 0, 1}};
    const struct
    {
        const char* what;
        // Passed separately from the array, which has three elements throughout; 0 and -2 must
        // both deliver nothing.
        int32_t count;
        int clearAfter;
        std::vector<int32_t> seen;
    } batches[] = {
        {"every event in order", 3, -1, {4, 7, 9}},
        {"no events", 0, -1, {}},
        {"a negative count", -2, -1, {}},
        {"cleared by the first handler call", 3, 1, {4}},
        {"cleared by the second", 3, 2, {4, 7}},
    };
    for (const auto& batch : batches)
    {
        SCOPED_TRACE(batch.what);
        gEvents.clear();
        gGroup = group;
        gClearAfter = batch.clearAfter;
        // Set anew for each batch, because a batch with clearAfter of 1 or 2 leaves the group
        // without a callback.
        group->set_onStateChanged(NewHandler<QuarnEngine::CullingStateChangedCallback>(TestHandlers().cullingEvent));
        QuarnEngine::CullingGroup::SendEvents(group, events, batch.count);
        EXPECT_EQ(gEvents, batch.seen);
    }
    // A group without a callback accepts the events silently, whereas a null group raises a
    // managed exception.
    group->set_onStateChanged(nullptr);
    gEvents.clear();
    QuarnEngine::CullingGroup::SendEvents(group, events, 3);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_THROW(QuarnEngine::CullingGroup::SendEvents(nullptr, events, 3), tollan::ManagedException);
}
