// Render plug-in delegates answer only the messages their class has, an array delegate passes messages to
// its elements in order, and view-notification listeners hear nothing once removed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/Views/ViewNotifications.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/NotificationCenter.h"

namespace
{
// Shared by all the tests below and never emptied between them by itself, so each test clears it
// first.
std::vector<std::string> gHeard;

/// A recording delegate: its name in front of each message it hears.
class Recorder : public ShellObject
{
public:
    Recorder(ShellClass* shellClass, std::string name) : ShellObject(shellClass), name(std::move(name)) {}
    // Removal has to accept a listener that was never added: the recorders inside the array are
    // not observers themselves, as the count of 1 in the array test shows.
    ~Recorder() override { QuarnRemoveLifeCycleListener(this); }
    std::string name;
};

// The cast to Recorder holds because this function is installed in RecorderClass alone; the same
// goes for the next two.
void HeardTerminate(ShellObject* self, const void*)
{
    gHeard.push_back(static_cast<Recorder*>(self)->name + " willTerminate");
}
void HeardResolved(ShellObject* self)
{
    gHeard.push_back(static_cast<Recorder*>(self)->name + " onFrameResolved");
}
void HeardLayout(ShellObject* self, const void*)
{
    gHeard.push_back(static_cast<Recorder*>(self)->name + " layout");
}

ShellClass* RecorderClass()
{
    // Built on the first call and then shared by all recorders. It has no entry for
    // kMainDisplayInited, so a recorder stays silent when the surface is announced.
    static ShellClass* s_Class = [] {
        auto* c = new ShellClass("Recorder", nullptr);
        // The cast drops the parameter types, so the function must take exactly what the sender of
        // that message passes; the compiler no longer checks it.
        c->AddMethod("willTerminate:", reinterpret_cast<ShellImplementation>(&HeardTerminate), "v12@0:4@8");
        c->AddMethod(kOnFrameResolved, reinterpret_cast<ShellImplementation>(&HeardResolved), "v8@0:4");
        c->AddMethod("viewDidLayoutSubviews:", reinterpret_cast<ShellImplementation>(&HeardLayout), "v12@0:4@8");
        return c;
    }();
    return s_Class;
}

// The entry must be the one delivered as willTerminate:, so a change in the order of that table
// shows up as a failure of the array test.
const char* kTerminate = kApplicationLifecycleNotifications[5];

TEST(RenderPluginDelegate, ADelegateWithOnlyTheSurfaceMessageHearsNothingElse)
{
    gHeard.clear();
    RenderPluginDelegate plain;
    EXPECT_TRUE(plain.RespondsTo(kMainDisplayInited));
    EXPECT_FALSE(plain.RespondsTo(kOnFrameResolved));
    // Just the address is compared, so any object will do as the surface.
    int surface = 0;
    SendMainDisplayInited(&plain, reinterpret_cast<QuarnDisplaySurfaceBase*>(&surface));
    EXPECT_EQ(plain.mainDisplaySurface, reinterpret_cast<QuarnDisplaySurfaceBase*>(&surface));
    // Neither of these two sends has a check of its own: the test passes if a message the delegate
    // does not answer simply returns.
    SendPlainMessage(&plain, kOnFrameResolved);
    SendBeforeMainDisplaySurfaceRecreate(&plain, nullptr);
    for (const char* name : kApplicationLifecycleNotifications)
        EXPECT_EQ(NotificationCenter::Default().GetObserverCount(name), 0u) << name;
}

TEST(RenderPluginDelegate, AnArrayDelegatePassesEachMessageToItsElementsInOrder)
{
    gHeard.clear();
    {
        // The inner block ends the array's life before the last check, which shows that its
        // observer leaves the notification centre with it. The centre is shared, so one left
        // behind would reach later tests.
        RenderPluginArrayDelegate array;
        array.SetDelegateArray({std::make_shared<Recorder>(RecorderClass(), "first"), std::make_shared<RenderPluginDelegate>(),
                                std::make_shared<Recorder>(RecorderClass(), "second")});
        SendMainDisplayInited(&array, nullptr);
        NotificationCenter::Default().Post(kTerminate, nullptr);
        SendPlainMessage(&array, kOnFrameResolved);
        // The order is by message first and by element second. The plain delegate in the middle
        // adds nothing and does not stop the message from reaching "second".
        EXPECT_EQ(gHeard, (std::vector<std::string>{"first willTerminate", "second willTerminate",
                                                    "first onFrameResolved", "second onFrameResolved"}));
        // The plain element listens for itself once it knows the surface: it answers no lifecycle message.
        EXPECT_EQ(NotificationCenter::Default().GetObserverCount(kTerminate), 1u);
    }
    EXPECT_EQ(NotificationCenter::Default().GetObserverCount(kTerminate), 0u);
}

// A message implementation is a bare function pointer and can capture nothing, so the array it
// changes has to be reached through a global.
RenderPluginArrayDelegate* gArray = nullptr;
void ReplacesTheArray(ShellObject*, const void*)
{
    gHeard.push_back("replacer");
    // This drops the array's hold on its elements while one of them is still handling the message,
    // so the sender must keep the old list alive until it is through.
    gArray->SetDelegateArray({});
}

TEST(RenderPluginDelegate, AnElementThatSetsANewArrayLetsTheMessageFinishOnTheOldOne)
{
    static ShellClass s_Replacer("Replacer", nullptr);
    // Static, because the element holds a pointer to the class; replacing the method sets the same
    // entry again if the test is repeated in one process.
    s_Replacer.ReplaceMethod("willTerminate:", reinterpret_cast<ShellImplementation>(&ReplacesTheArray), "v12@0:4@8");
    gHeard.clear();
    RenderPluginArrayDelegate array;
    gArray = &array;
    array.SetDelegateArray({std::make_shared<ShellObject>(&s_Replacer), std::make_shared<Recorder>(RecorderClass(), "after")});
    SendNotificationMessage(&array, "willTerminate:", nullptr);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"replacer", "after willTerminate"}));
    // The empty array is already in place here, so the old elements were reached through the list
    // the message started with.
    EXPECT_TRUE(array.GetDelegateArray()->empty());
    gArray = nullptr;
}

TEST(ViewNotifications, ARemovedListenerHearsNoMoreLayoutNotices)
{
    gHeard.clear();
    Recorder listener(RecorderClass(), "listener");
    QuarnAddViewNotificationListener(&listener);
    // A listener is registered just for the notices its class answers, and Recorder has no method
    // for this one.
    EXPECT_EQ(NotificationCenter::Default().GetObserverCount(kQuarnViewDidAppear), 0u);
    QuarnPostViewNotification(kQuarnViewDidLayoutSubviews, nullptr);
    QuarnRemoveViewNotificationListener(&listener);
    QuarnPostViewNotification(kQuarnViewDidLayoutSubviews, nullptr);
    // Two posts and one entry: the second came after the removal.
    EXPECT_EQ(gHeard, std::vector<std::string>{"listener layout"});
}
} // namespace
